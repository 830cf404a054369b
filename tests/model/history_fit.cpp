// A loaded history is played through on a copy of its game before it is trusted: the game's
// own histories fit, a pair out of step does not, and neither do hand-made entries that would
// turn a foundation card face down, pull a buried card out of a column, put an 8 on an empty
// foundation, score differently from their move or recycle past the Vegas limit.
#include "hints/dealPlayer.h"
#include "model_fixture.h"
#include "rules/historyCheck.h"

namespace {

using modeltest::Game;
using sol::MoveKind;
using sol::Pile;

// A shuffled deal played by the hint engine for `steps` steps with its history, then `undos`
// undone so that a redo tail remains.
struct Played {
    sol::Klondike g;
    sol::History h;
};
void play(Played& p, int steps, int undos) {
    sol::DealPlayer player(p.g);
    for (int i = 0; i < steps && player.step() == sol::DealPlayer::Status::Playing; ++i) {
    }
    for (int i = 0; i < undos; ++i) p.g.undoMove();
}
void deal(Played& p, std::uint32_t seed, int draw, const std::string& mode) {
    p.g.table.deck = hinttest::fileOrderDeck();
    eng::Random rng;
    rng.seed(seed);
    p.g.table.deck.shuffle(rng);
    p.g.resetForDeal(draw, sol::scoringModeFromName(mode), -52);
    p.g.table.distribute();
    p.g.history = &p.h;
}

TEST(HistoryFit, TheGamesOwnHistoriesFit) {
    struct Case {
        std::uint32_t seed;
        int draw;
        const char* mode;
        int steps, undos;
    } cases[] = {{1, 1, "standard", 60, 0},   {2, 3, "standard_timed", 120, 5}, {3, 1, "vegas", 80, 2},
                 {4, 3, "vegas_cumulative", 200, 0}, {5, 3, "standard", 400, 30}};
    for (const Case& c : cases) {
        Played p;
        deal(p, c.seed, c.draw, c.mode);
        play(p, c.steps, c.undos);
        ASSERT_GT(p.h.history.size(), 10u) << c.seed;
        eng::log::Capture log;
        EXPECT_TRUE(sol::historyFitsGame(p.h, p.g)) << c.seed << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        // Through the file form, as a restart reads it.
        sol::History back;
        ASSERT_TRUE(back.fromJson(nlohmann::json::parse(p.h.toJson().dump())));
        EXPECT_TRUE(sol::historyFitsGame(back, p.g)) << c.seed;
    }
    // A won game, whose score is frozen, with moves made after the win.
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        Played p;
        deal(p, seed, 1, "standard");
        play(p, 2000, 0);
        if (!p.g.gameWon) continue;
        p.g.undoMove();
        p.g.undoMove();
        EXPECT_TRUE(sol::historyFitsGame(p.h, p.g)) << seed;
        return;
    }
    ADD_FAILURE() << "no deal was won";
}

TEST(HistoryFit, APairOutOfStepDoesNotFit) {
    Played older, newer;
    deal(older, 7, 3, "standard");
    deal(newer, 7, 3, "standard");
    play(older, 30, 0);
    play(newer, 45, 0);
    ASSERT_NE(older.h.history.size(), newer.h.history.size());
    eng::log::Capture log;
    EXPECT_FALSE(sol::historyFitsGame(newer.h, older.g)) << "the history saved, the game not";
    EXPECT_FALSE(sol::historyFitsGame(older.h, newer.g)) << "the game saved, the history not";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("history.json does not belong to the saved game"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("the game goes on without undo"), std::string::npos);
}

// Writes an entry by hand: the moved cards, then the card it says it uncovered (if any).
void entry(Game& t, const char* from, int fromId, const char* to, int toId, std::initializer_list<const char*> moved,
           const char* uncovered = nullptr) {
    const int at = t.hist.getNewHistory(sol::pileFromName(from), fromId, sol::pileFromName(to), toId);
    for (const char* name : moved) t.hist.addToHistory(at, t.id(name));
    if (uncovered) t.hist.addToHistory(at, t.id(uncovered), true);
}

// A real move with its own entry: the King of hearts from the waste to the empty column 4.
void kingToColumn(Game& t) {
    t.waste("QD KH");
    t.g.applyMove(t.of({"KH"}), Pile::Column, 4, MoveKind::Move);
}

TEST(HistoryFit, HandMadeEntriesDoNotFit) {
    struct Case {
        const char* what;
        std::function<void(Game&)> build;  // a table and a history for it
        const char* why;                   // in the log line
    } cases[] = {
        {"undo would turn a foundation card face down",
         [](Game& t) {
             t.foundation(1, "AC").column(2, "6S 5H");
             entry(t, "column", 1, "column", 2, {"5H"}, "AC");
         },
         "not the one the move uncovers"},
        {"undo would pull a buried card out of a column",
         [](Game& t) {
             t.column(1, "-9C").column(2, "6S 5H 4C");
             entry(t, "column", 1, "column", 2, {"5H"}, "9C");
         },
         "cannot be undone"},
        {"redo would put the 8 of clubs on an empty foundation",
         [](Game& t) {
             t.column(3, "9D 8C");
             entry(t, "column", 3, "foundation", 1, {"8C"});
             t.hist.historyIndex = 0;
         },
         "does not fit the foundation"},
        {"an entry scores differently from its move",
         [](Game& t) {
             kingToColumn(t);
             t.hist.history[0].score.standard = 50;
         },
         "another score change"},
        {"a score change at the end of int",
         [](Game& t) {
             kingToColumn(t);
             t.hist.history[0].score.vegas = 2147483647;
         },
         "a score change no move makes"},
        {"a recycle past the Vegas limit",
         [](Game& t) {
             t.stock("3C 2C");
             t.g.recycleCount = 2;
             entry(t, "waste", 0, "stock", 0, {"3C", "2C"});
         },
         "more often than the rules allow"},
        {"a draw of three that took one card",
         [](Game& t) {
             t.stock("2C 3C").waste("4C");
             entry(t, "stock", 0, "waste", 0, {"4C"});
         },
         "not the ones that move would take"},
        {"a move the table shows no trace of",
         [](Game& t) {
             t.column(1, "KS").waste("QH");
             entry(t, "column", 2, "column", 1, {"QH"});
         },
         "cannot be undone"},
    };
    for (const Case& c : cases) {
        const bool vegas = std::string(c.what).find("Vegas") != std::string::npos;
        const bool three = std::string(c.what).find("three") != std::string::npos;
        Game t(three ? 3 : 1, vegas ? sol::ScoringMode::Vegas : sol::ScoringMode::Standard);
        c.build(t);
        eng::log::Capture log;
        EXPECT_FALSE(sol::historyFitsGame(t.hist, t.g)) << c.what;
        EXPECT_TRUE(log.contains(c.why)) << c.what << ": " << (log.lines().empty() ? "no line" : log.lines()[0]);
    }
    // The same move with its own score change fits.
    Game t;
    kingToColumn(t);
    EXPECT_TRUE(sol::historyFitsGame(t.hist, t.g));
}

}  // namespace
