// The win, the solved test that offers auto-complete, and the statistics of deals and wins.
#include <map>

#include "model_fixture.h"
#include "rules/statistics.h"
#include "storage/gamesave.h"

namespace {

using modeltest::EngineTest;
using modeltest::Game;
using sol::MoveKind;
using sol::Pile;

// Each string lists one suit from bottom to top, so the low cards come free first. Clubs stops at
// the 4 because the tests place the ace, 2 and 3 themselves.
const char* const kClubsDown = "KC QC JC 10C 9C 8C 7C 6C 5C 4C";
const char* const kDiamondsDown = "KD QD JD 10D 9D 8D 7D 6D 5D 4D 3D 2D AD";
const char* const kHeartsDown = "KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH";
const char* const kSpadesDown = "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS";

// The solved test plays whatever fits a foundation, pass after pass, from the column tops and the
// waste's top. With the 3 of clubs lying over the 2 it gets stuck, since the 3 waits for the 2 and
// the 2 cannot be reached.
TEST(Solved, OnlyTheWasteTopIsEverTried) {
    struct Case {
        const char* name;
        const char* waste;
        const char* stock;
        const char* column4;
        bool solved;
    } cases[] = {
        {"the 2 over the 3 of clubs", "3C 2C", "", kSpadesDown, true},
        {"the 3 over the 2 of clubs", "2C 3C", "", kSpadesDown, false},
        {"a card left in the stock", "2C", "3C", kSpadesDown, false},
        {"a face-down card", "3C 2C", "", "-KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS", false},
    };
    for (const Case& c : cases) {
        Game t;
        t.foundation(1, "AC").column(1, kClubsDown).column(2, kDiamondsDown).column(3, kHeartsDown);
        t.column(4, c.column4).waste(c.waste).stock(c.stock);
        std::vector<sol::AutoMove> moves;
        EXPECT_EQ(t.g.isGameSolved(moves), c.solved) << c.name;
        // Comparing column4 with kSpadesDown compares pointers, which works because the rows use
        // that same constant. The condition leaves only the row with the 3 over the 2, where the
        // other three suits still go home and so give moves.
        if (!c.solved && std::string(c.stock).empty() && c.column4 == kSpadesDown) {
            EXPECT_FALSE(moves.empty()) << c.name << ": the moves found are given even when not solved";
        }
        if (c.solved) {
            // All 52 cards except the ace of clubs, which is already on foundation 1.
            ASSERT_EQ(moves.size(), 51u);
            // First pass: each column's top once, in column order, then the waste's top.
            EXPECT_EQ(moves[0], (sol::AutoMove{t.id("AD"), 2}));
            // Each ace takes the first empty foundation: 1 holds clubs, so diamonds, hearts and
            // spades get 2, 3 and 4.
            EXPECT_EQ(moves[1], (sol::AutoMove{t.id("AH"), 3}));
            EXPECT_EQ(moves[2], (sol::AutoMove{t.id("AS"), 4}));
            EXPECT_EQ(moves[3], (sol::AutoMove{t.id("2C"), 1}));
            EXPECT_EQ(moves[4], (sol::AutoMove{t.id("2D"), 2}));
            // The second pass skips column 1 again. Its 4 of clubs needs the 3, which the waste
            // can give only at the end of this pass.
            EXPECT_EQ(t.pile(Pile::Waste), t.of({"3C", "2C"})) << "the test works on copies";
        }
    }
}

TEST(Solved, AWonGameIsNotOfferedAutoComplete) {
    Game t;
    t.foundation(1, "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC QC KC").column(1, kDiamondsDown);
    t.foundation(3, "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH").column(2, kSpadesDown);
    std::vector<sol::AutoMove> moves;
    EXPECT_TRUE(t.g.isGameSolved(moves));
    // The list has to be played in its order, since each card may rest on one sent home earlier in
    // it. The two missing suits make 26 moves.
    for (const auto& m : moves) t.g.applyMove({m.cardId}, Pile::Foundation, m.foundationId, MoveKind::Move, true);
    EXPECT_TRUE(t.g.isGameWon());
    EXPECT_FALSE(t.g.isGameSolved(moves));
    // The vector still held the 26 moves of the first call, so the test has to clear it even when
    // it answers no.
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(t.rec.wins, 1);
    EXPECT_EQ(t.hist.history.size(), 26u) << "each auto step enters the history";
}

TEST(Win, RecordedOnceAndTheAutoCompleteOffer) {
    Game t;
    t.foundation(1, "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC QC KC");
    t.foundation(2, "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD KD");
    t.foundation(3, "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH");
    t.foundation(4, "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS").column(2, "KS");
    t.g.applyMove(t.of({"KS"}), Pile::Foundation, 4, MoveKind::Move);
    EXPECT_EQ(t.rec.calls.back(), "won");
    EXPECT_EQ(t.rec.wins, 1);
    EXPECT_TRUE(t.g.gameWon);
    // Read after the winning move, to show below that neither the undo nor the repeated win adds
    // to it.
    const int moves = t.g.moveCount;
    t.g.undoMove();
    EXPECT_TRUE(t.g.gameWon) << "undo after the win leaves it won";
    // Only the king of spades is off the foundations after the undo, so the solved test says yes.
    // The winning move itself reported "won" instead, which leaves a single "solved" in the list.
    EXPECT_EQ(std::count(t.rec.calls.begin(), t.rec.calls.end(), "solved"), 1) << "the undone table is solved again";
    t.g.applyMove(t.of({"KS"}), Pile::Foundation, 4, MoveKind::Move);
    EXPECT_EQ(t.rec.wins, 1) << "a second win in the same game records nothing";
    EXPECT_EQ(t.g.moveCount, moves);

    sol::Klondike bare = t.g;  // no observer: the simulator's way
    // The copy shares the observer and history pointers with t.g. Both are cleared before any
    // move, or its moves would be recorded in the original game's lists.
    bare.observer = nullptr;
    bare.history = nullptr;
    // The copied flag is already true, so without this line the last check would prove nothing.
    bare.gameWon = false;
    // A king may go to an empty column, and bringing it back completes the foundations a second
    // time.
    bare.applyMove({t.id("KS")}, Pile::Column, 1, MoveKind::Move);
    bare.applyMove({t.id("KS")}, Pile::Foundation, 4, MoveKind::Move);
    EXPECT_TRUE(bare.gameWon);
}

class Statistics : public EngineTest {
protected:
    static int get(const char* key) { return sol::preferences::getInt(key); }
    // Builds just the state that the win statistics read, without playing a game. The same score
    // goes into all three counters, so whichever one the mode picks holds the row's value.
    sol::Klondike won(int draw, sol::ScoringMode mode, int score, int seconds, bool random = false) {
        sol::Klondike g;
        g.cardsToDraw = draw;
        g.scoreState = {mode, score, score, score};
        g.elapsedSeconds = seconds;
        g.isRandomShuffle = random;
        return g;
    }
};

// The random count is kept apart from the draw counts: recordRandomDeal adds to neither
// gamesPlayed nor the totals by draw.
TEST_F(Statistics, ADealCountsByDrawAndShuffle) {
    sol::recordDealStatistics(1);
    sol::recordRandomDeal();
    sol::recordDealStatistics(3);
    sol::recordDealStatistics(3);
    sol::recordRandomDeal();
    EXPECT_EQ(get("gamesPlayed"), 3);
    EXPECT_EQ(get("gamesPlayed1Card"), 1);
    EXPECT_EQ(get("gamesPlayed3Card"), 2);
    EXPECT_EQ(get("randomGamesPlayed"), 2);
}

TEST_F(Statistics, HighScoresAndBestTimesByModeAndDraw) {
    // The rows build on each other in the same preferences, so their order matters. Best times go
    // by draw alone: the 250 seconds of the timed game beat the 300 of the standard one. A Vegas
    // score of -2 sets no record, as it is not above 0.
    struct Case {
        int draw;
        sol::ScoringMode mode;
        int score, seconds;
        const char* key;  // the one high score this win may set
        int high;         // its value after the win
        int bestTime;
        bool newHigh, newBest;  // what the win reports it set, for the result panel
    } cases[] = {
        {1, sol::ScoringMode::Standard, 500, 300, "highscore1CardStandard", 500, 300, true, true},
        {1, sol::ScoringMode::Standard, 400, 400, "highscore1CardStandard", 500, 300, false, false},
        {3, sol::ScoringMode::Standard, 650, 300, "highscore3CardStandard", 650, 300, true, true},
        {3, sol::ScoringMode::StandardTimed, 320, 200, "highscore3CardStandardTimed", 320, 200, true, true},
        {1, sol::ScoringMode::StandardTimed, 90, 250, "highscore1CardStandardTimed", 90, 250, true, true},
        {1, sol::ScoringMode::Vegas, -2, 500, "highscore1CardVegas", 0, 250, false, false},
        {3, sol::ScoringMode::Vegas, 30, 100, "highscore3CardVegas", 30, 100, true, true},
        {3, sol::ScoringMode::VegasCumulative, 75, 900, "highscoreVegasCumulative", 75, 100, true, false},
        {1, sol::ScoringMode::VegasCumulative, 40, 900, "highscoreVegasCumulative", 75, 250, false, false},
    };
    const char* highs[] = {"highscore1CardStandard",      "highscore3CardStandard", "highscore1CardStandardTimed",
                           "highscore3CardStandardTimed", "highscore1CardVegas",    "highscore3CardVegas",
                           "highscoreVegasCumulative"};
    std::map<std::string, int> expectHigh;
    for (const char* h : highs) expectHigh[h] = 0;
    int wins = 0;
    for (const Case& c : cases) {
        const sol::WinRecords set = sol::recordWinStatistics(won(c.draw, c.mode, c.score, c.seconds));
        ++wins;
        // Updated before the loop over all seven keys, which shows that a win changes its own high
        // score and leaves the other six alone.
        expectHigh[c.key] = c.high;
        const std::string what = std::string(sol::scoringModeName(c.mode)) + " " + std::to_string(c.draw);
        EXPECT_EQ(set.highScore, c.newHigh) << what;
        EXPECT_EQ(set.bestTime, c.newBest) << what;
        for (const char* h : highs) EXPECT_EQ(get(h), expectHigh[h]) << what << ": " << h;
        EXPECT_EQ(get(c.draw == 1 ? "bestTime1Card" : "bestTime3Card"), c.bestTime) << what;
        EXPECT_EQ(get("gamesWon"), wins);
    }
    // The total follows the last cumulative win even when it is lower: 75 after the first, 40
    // after the second, while the high score stays 75.
    EXPECT_EQ(get("vegasCumulativeScore"), 40) << "the carried total is the last cumulative win's";
    EXPECT_EQ(get("gamesWon1Card"), 5);
    EXPECT_EQ(get("gamesWon3Card"), 4);
    auto file = sol::gamesave::load(eng::engine().files(), "config.json");
    // An assertion that stops the test here, since the next check reads through the pointer-like
    // result.
    ASSERT_TRUE(file) << "a win writes the preference file";
    EXPECT_EQ((*file)["gamesWon"], 9);
}

TEST_F(Statistics, AResetMidGameStillShowsTheWonGameAsPlayed) {
    sol::recordDealStatistics(3);
    sol::recordRandomDeal();
    // Clears the counters after the deal was counted but before the win, as a reset in the middle
    // of a game does.
    for (const char* key : {"gamesPlayed", "gamesPlayed3Card", "randomGamesPlayed", "gamesWon"})
        sol::preferences::set(key, 0);
    // The win lifts each matching played counter from 0 to 1, so the statistics never show one win
    // in no games. The counter for one card drawn stays 0, as this game drew three.
    sol::recordWinStatistics(won(3, sol::ScoringMode::Standard, 100, 60, true));
    EXPECT_EQ(get("gamesPlayed"), 1);
    EXPECT_EQ(get("gamesWon"), 1);
    EXPECT_EQ(get("gamesPlayed3Card"), 1);
    EXPECT_EQ(get("gamesWon3Card"), 1);
    EXPECT_EQ(get("randomGamesPlayed"), 1);
    EXPECT_EQ(get("randomGamesWon"), 1);
    EXPECT_EQ(get("gamesPlayed1Card"), 0);
    // A second win with no deal recorded before it: gamesPlayed is already 1, so it stays, and
    // only the wins go up.
    sol::recordWinStatistics(won(3, sol::ScoringMode::Standard, 100, 60, true));
    EXPECT_EQ(get("gamesPlayed"), 1) << "raised only from 0";
    EXPECT_EQ(get("gamesWon"), 2);
}

}  // namespace
