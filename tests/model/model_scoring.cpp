// The scoring table, the Vegas recycle limits and their icon, the clock and the score texts.
#include "model_fixture.h"
#include "rules/scoring.h"
#include "rules/statistics.h"

namespace {

using modeltest::EngineTest;
using modeltest::Game;
using sol::MoveKind;
using sol::Pile;
using sol::ScoringMode;

// A flip adds 5 to the standard score on top of the move's own row and nothing to the Vegas
// counters. The ace of spades leaving a face-down 9 therefore scores 10 + 5 = 15 in standard and 5
// in Vegas.
TEST(Scoring, EachKindOfMoveScoresItsRow) {
    struct Case {
        const char* name;
        const char* column1;
        const char* column2;
        const char* foundation1;
        const char* waste;
        std::initializer_list<const char*> cards;
        Pile to;
        int toId;
        int standard, vegas;
    } cases[] = {
        {"column to foundation", "AC", "", "", "", {"AC"}, Pile::Foundation, 2, 10, 5},
        {"waste to foundation", "", "", "", "AC", {"AC"}, Pile::Foundation, 1, 10, 5},
        {"waste to column", "", "", "", "KH", {"KH"}, Pile::Column, 2, 5, 0},
        {"foundation to column", "3C", "", "AH 2H", "", {"2H"}, Pile::Column, 1, -15, 0},
        {"column to column", "3C", "2H", "", "", {"2H"}, Pile::Column, 1, 0, 0},
        {"foundation to foundation", "", "", "AH", "", {"AH"}, Pile::Foundation, 3, 0, 0},
        {"a flip on top of a column move", "5H", "-9D 4S", "", "", {"4S"}, Pile::Column, 1, 5, 0},
        {"a flip on top of a foundation move", "-9D AS", "", "", "", {"AS"}, Pile::Foundation, 1, 15, 5},
    };
    for (const auto& c : cases) {
        for (ScoringMode mode : {ScoringMode::Standard, ScoringMode::Vegas}) {
            Game t(1, mode);
            t.column(1, c.column1).column(2, c.column2).foundation(1, c.foundation1).waste(c.waste);
            // The values are mode, standard, Vegas and cumulative Vegas. The three counters start
            // at different numbers, so a change booked to the wrong one cannot pass unnoticed.
            t.g.scoreState = {mode, 100, -52, 48};
            t.g.applyMove(t.of(c.cards), c.to, c.toId, MoveKind::Move);
            // All the counters move in both modes; the mode only picks which one is shown. A waste
            // card to a foundation gives 110, -47 and 53 whether the game is standard or Vegas.
            EXPECT_EQ(t.g.scoreState, (sol::ScoreState{mode, 100 + c.standard, -52 + c.vegas, 48 + c.vegas}))
                << c.name << " in " << sol::scoringModeName(mode);
            // The history entry keeps the change made by the move, not the total after it.
            const sol::ScoreState& s = t.hist.history.at(0).score;
            EXPECT_EQ(s.standard, c.standard) << c.name;
            EXPECT_EQ(s.vegas, c.vegas) << c.name;
            EXPECT_EQ(s.mode, mode);
            // The change shown is the mode's own counter; nothing is shown for no change.
            int shown = mode == ScoringMode::Vegas ? c.vegas : c.standard;
            // to_string writes the minus sign itself, so only a gain needs a sign put in front: 10
            // gives "+10", -15 gives "-15" and 0 gives an empty text.
            std::string text = shown > 0 ? "+" + std::to_string(shown) : shown < 0 ? std::to_string(shown) : "";
            // The text has to be reported exactly once. For an empty text this looks for a bare
            // "score " call, which must not be there.
            bool wasShown = std::count(t.rec.calls.begin(), t.rec.calls.end(), "score " + text) == 1;
            EXPECT_EQ(wasShown, !text.empty()) << c.name << " in " << sol::scoringModeName(mode);
        }
    }
}

TEST(Scoring, ModesAreStoredByTheirNames) {
    struct Case {
        const char* stored;
        ScoringMode mode;
    } cases[] = {{"standard", ScoringMode::Standard},
                 {"standard_timed", ScoringMode::StandardTimed},
                 {"vegas", ScoringMode::Vegas},
                 {"vegas_cumulative", ScoringMode::VegasCumulative}};
    for (const Case& c : cases) {
        EXPECT_EQ(sol::scoringModeFromName(c.stored), c.mode) << c.stored;
        EXPECT_EQ(sol::scoringModeName(c.mode), c.stored);
    }
    // Names are matched whole and exactly. Another case, a trailing space or a newline gives None,
    // as does the empty name.
    for (const char* unknown : {"", "x", "Vegas", "vegas ", "standard_timed\n"})
        EXPECT_EQ(sol::scoringModeFromName(unknown), ScoringMode::None) << unknown;
    EXPECT_EQ(sol::scoringModeName(ScoringMode::None), "");
}

TEST(Scoring, ChangeTextFollowsTheShownCounter) {
    struct Case {
        // Mode, then the changes of standard, Vegas and cumulative Vegas. The cumulative row with
        // -100 in standard gives an empty text, because the counter that mode shows did not
        // change.
        sol::ScoreState delta;
        const char* text;
    } cases[] = {
        {{ScoringMode::Standard, 10, 5, 5}, "+10"},        {{ScoringMode::StandardTimed, -15, 0, 0}, "-15"},
        {{ScoringMode::Vegas, 10, 5, 5}, "+5"},            {{ScoringMode::VegasCumulative, -100, 0, 0}, ""},
        {{ScoringMode::VegasCumulative, 0, 0, 5}, "+5"},   {{ScoringMode::Standard, 0, 5, 5}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sol::Klondike::scoreChangeText(c.delta), c.text) << sol::scoringModeName(c.delta.mode);
}

// The count starts at 1 and is raised before the penalty is read, so the first recycle is judged
// as 2. Drawing three, counts 2 and 3 are free and 4 and above cost 20; drawing one, each recycle
// tested here costs 100.
TEST(Scoring, RecyclePenaltiesReadTheRaisedCount) {
    struct Case {
        int draw;
        std::vector<int> penalties;  // of the 1st, 2nd, 3rd, 4th recycle
    } cases[] = {{1, {-100, -100, -100, -100}}, {3, {0, 0, -20, -20}}};
    for (const Case& c : cases) {
        Game t(c.draw);
        t.waste("2C 3C");
        for (std::size_t i = 0; i < c.penalties.size(); ++i) {
            // Read again in each round, right before the recycle, so the draws in between cannot
            // enter the difference.
            int before = t.g.scoreState.standard;
            t.g.stockPileTouch();  // recycle
            EXPECT_EQ(t.g.scoreState.standard - before, c.penalties[i]) << "draw " << c.draw << ", recycle " << i + 1;
            t.g.stockPileTouch();  // turn the cards again
            // The next recycle needs an empty stock. Two cards take two touches when one is drawn,
            // but a single touch when three are.
            if (c.draw == 1) t.g.stockPileTouch();
        }
    }
}

TEST(Scoring, VegasRecycleLimitsAndTheStockIcon) {
    Game one(1, ScoringMode::Vegas);
    EXPECT_TRUE(one.g.stockIconIsCross()) << "one card drawn: the cross from the deal";
    EXPECT_FALSE(one.g.canRecycle());

    for (ScoringMode mode : {ScoringMode::Vegas, ScoringMode::VegasCumulative}) {
        Game t(3, mode);
        // Three cards with three drawn make each pass one touch, so the touches below alternate
        // between recycle and draw.
        t.waste("2C 3C 4C");
        EXPECT_FALSE(t.g.stockIconIsCross()) << sol::scoringModeName(mode);
        t.g.stockPileTouch();  // first recycle
        t.g.stockPileTouch();
        EXPECT_FALSE(t.g.stockIconIsCross()) << sol::scoringModeName(mode);
        t.g.stockPileTouch();  // second recycle: no more
        // The cross appears with the recycle that uses up the limit, not when the next one is
        // refused. The count has gone from 1 to 3 by then.
        EXPECT_TRUE(t.g.stockIconIsCross()) << sol::scoringModeName(mode);
        EXPECT_FALSE(t.g.canRecycle());
        t.g.stockPileTouch();
        // Emptied so that the next check sees the refused touch alone, and the count at the end
        // only the two undos.
        t.rec.calls.clear();
        t.g.stockPileTouch();
        EXPECT_EQ(t.rec.calls, std::vector<std::string>{"refused"}) << sol::scoringModeName(mode);
        // The refused touch left no history entry, so the newest one is still the draw before it.
        t.g.undoMove();  // the draw
        t.g.undoMove();  // the second recycle
        EXPECT_FALSE(t.g.stockIconIsCross()) << sol::scoringModeName(mode) << ": the circle is back";
        EXPECT_EQ(t.g.recycleCount, 2);
        // Of the two undos, only one reports the icon.
        EXPECT_EQ(std::count(t.rec.calls.begin(), t.rec.calls.end(), "icon"), 1);
    }

    // Drawing one card bars all recycling in Vegas but not in the timed standard mode.
    Game standard(1, ScoringMode::StandardTimed, 9);
    EXPECT_TRUE(standard.g.canRecycle());
    EXPECT_FALSE(standard.g.stockIconIsCross());
}

TEST(Scoring, FoundationCardToAColumnAndBackGainsFiveDollarsEachTime) {
    Game t(1, ScoringMode::Vegas);
    t.column(1, "3C").foundation(1, "AH 2H");
    t.g.scoreState = {ScoringMode::Vegas, 0, -52, -52};
    for (int i = 0; i < 2; ++i) {
        t.g.applyMove(t.of({"2H"}), Pile::Column, 1, MoveKind::Move);
        t.g.applyMove(t.of({"2H"}), Pile::Foundation, 1, MoveKind::Move);
    }
    // Each round trip gives 0 + 5 in Vegas and -15 + 10 in standard, so two rounds lead from -52
    // to -42 and from 0 to -10.
    EXPECT_EQ(t.g.scoreState.vegas, -42);
    EXPECT_EQ(t.g.scoreState.standard, -10);
}

TEST(Scoring, TheTimedPenaltyFallsEveryTenthSecond) {
    Game timed(1, ScoringMode::StandardTimed);
    std::vector<int> changedAt;
    // clockTick counts one second and returns true only when the score changed with it. In 35
    // ticks that happens three times at 2 points each, which gives -6; the last five seconds cost
    // nothing.
    for (int s = 1; s <= 35; ++s)
        if (timed.g.clockTick()) changedAt.push_back(timed.g.elapsedSeconds);
    EXPECT_EQ(changedAt, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(timed.g.scoreState.standard, -6);
    EXPECT_EQ(timed.g.elapsedSeconds, 35);

    Game plain(1, ScoringMode::Standard);
    for (int s = 1; s <= 10; ++s) EXPECT_FALSE(plain.g.clockTick());
    EXPECT_EQ(plain.g.elapsedSeconds, 10) << "the clock runs in every mode";
    EXPECT_EQ(plain.g.scoreState.standard, 0);
}

TEST(Scoring, AfterTheWinScoreAndClockStandStill) {
    Game t(1, ScoringMode::StandardTimed);
    t.column(1, "3C").foundation(1, "AH 2H");
    // One second short of a penalty, so a clock that still ran after the win would show in both
    // the time and the score.
    t.g.elapsedSeconds = 9;
    t.g.gameWon = true;
    t.g.applyMove(t.of({"2H"}), Pile::Column, 1, MoveKind::Move);
    EXPECT_FALSE(t.g.clockTick());
    EXPECT_EQ(t.g.elapsedSeconds, 9);
    t.g.undoMove();
    t.g.reapplyMove();
    EXPECT_EQ(t.g.scoreState.standard, 0);
    EXPECT_EQ(t.g.moveCount, 0);
}

TEST(Scoring, Texts) {
    struct Case {
        // A smaller unit gets two digits only when a larger one stands before it, so 7 is "7s" but
        // 3725 = 3600 + 2 * 60 + 5 is "1h 02m 05s". Negative times show as "0s".
        int seconds;
        const char* text;
    } times[] = {{0, "0s"}, {7, "7s"}, {59, "59s"}, {60, "1m 00s"}, {61, "1m 01s"}, {3599, "59m 59s"},
                 {3600, "1h 00m 00s"}, {3725, "1h 02m 05s"}, {-4, "0s"}};
    for (const auto& c : times) EXPECT_EQ(sol::formatTime(c.seconds), c.text) << c.seconds;
    struct Money {
        int amount;
        const char* text;
    } money[] = {{-52, "-$52"}, {0, "$0"}, {15, "$15"}, {-1, "-$1"}};
    for (const auto& c : money) EXPECT_EQ(sol::formatVegasScore(c.amount), c.text) << c.amount;
}

TEST(Scoring, ANewDealStartsEveryCounter) {
    modeltest::Table t;
    t.g.recycleCount = 4;
    t.g.moveCount = 30;
    t.g.elapsedSeconds = 70;
    t.g.gameWon = true;
    // The last argument is the cumulative total with the stake already paid, so it is taken over
    // unchanged, while the plain Vegas counter starts at its own -52.
    t.g.resetForDeal(1, ScoringMode::Vegas, 48);
    EXPECT_EQ(t.g.scoreState, (sol::ScoreState{ScoringMode::Vegas, 0, -52, 48}));
    EXPECT_EQ(t.g.cardsToDraw, 1);
    EXPECT_EQ(t.g.recycleCount, 1);
    EXPECT_EQ(t.g.moveCount, 0);
    EXPECT_EQ(t.g.elapsedSeconds, 0);
    EXPECT_FALSE(t.g.gameWon);
    // A reset leaves the whole pack in the stock; laying out the columns is not part of it.
    EXPECT_EQ(t.g.table.stock.size(), 52u);
    EXPECT_EQ(sol::formatVegasScore(t.g.scoreState.vegas), "-$52");

    eng::log::Capture log;
    // Neither a draw of 2 nor the mode None is playable. They fall back to three cards and
    // standard scoring, and two log lines are written.
    t.g.resetForDeal(2, ScoringMode::None, 0);
    EXPECT_EQ(t.g.cardsToDraw, 3);
    EXPECT_EQ(t.g.scoreState.mode, ScoringMode::Standard);
    EXPECT_EQ(log.lines().size(), 2u);
}

class VegasCarry : public EngineTest {};

TEST_F(VegasCarry, TheStakeIsPaidAtTheDealOfACumulativeGame) {
    sol::preferences::set("vegasCumulativeScore", 100);
    // 100 less the stake of 52. Plain Vegas gets the same number back, but the stored total is not
    // touched.
    EXPECT_EQ(sol::dealVegasCumulativeStart(ScoringMode::Vegas), 48);
    EXPECT_EQ(sol::preferences::getInt("vegasCumulativeScore"), 100) << "only the cumulative mode carries";
    int start = sol::dealVegasCumulativeStart(ScoringMode::VegasCumulative);
    EXPECT_EQ(start, 48);
    EXPECT_EQ(sol::preferences::getInt("vegasCumulativeScore"), 48) << "paid even if the game is abandoned";
    modeltest::Table t;
    t.g.resetForDeal(3, ScoringMode::VegasCumulative, start);
    // The stake was paid when start was worked out; taking it off again in the reset would show
    // "-$4".
    EXPECT_EQ(sol::formatVegasScore(t.g.scoreState.vegasCumulative), "$48");
}

}  // namespace
