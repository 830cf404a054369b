// Undo and redo through the model, and the history's file form.
#include "model_fixture.h"
#include "storage/gamesave.h"

namespace {

using modeltest::EngineTest;
using modeltest::Game;
using sol::MoveKind;
using sol::Pile;
using Json = nlohmann::json;

TEST(Undo, DrawOfThreeComesBackInItsOrder) {
    Game t(3);
    t.stock("2C 3C 4C 5C 6C").waste("KH");
    const auto stock = t.pile(Pile::Stock);
    t.g.stockPileTouch();
    t.g.undoMove();
    EXPECT_EQ(t.pile(Pile::Stock), stock);
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"KH"}));
    t.g.reapplyMove();
    // The top of a pile is its last card: the draw takes 6C, 5C and 4C one by one, which puts them
    // on the waste turned round. The undo has to turn them back.
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"KH", "6C", "5C", "4C"}));
    // The index counts the entries in force: 0 after the undo, 1 after the redo.
    EXPECT_EQ(t.hist.historyIndex, 1);
}

TEST(Undo, RecycleComesBackWithItsCountIconAndPenalty) {
    Game t(1);
    t.waste("2C 3C 4C");
    // The stock is empty, so the first touch already recycles: count 1 to 2, score 0 to -100.
    // Three touches then draw the cards again, and the fifth recycles once more: count 3, score
    // -200.
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    t.g.stockPileTouch();  // second recycle: -100
    EXPECT_EQ(t.g.scoreState.standard, -200);
    t.rec.calls.clear();
    t.g.undoMove();
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"2C", "3C", "4C"}));
    EXPECT_TRUE(t.g.table.stock.empty());
    EXPECT_EQ(t.g.recycleCount, 2);
    EXPECT_EQ(t.g.scoreState.standard, -100);
    EXPECT_EQ(t.rec.calls.front(), "icon");
    t.g.reapplyMove();
    EXPECT_EQ(t.pile(Pile::Stock), t.of({"4C", "3C", "2C"}));
    EXPECT_EQ(t.g.recycleCount, 3);
    EXPECT_EQ(t.g.scoreState.standard, -200) << "a redo scores the same change again";
}

TEST(Undo, AnUncoveredCardTurnsDownAndItsFlipIsGivenBack) {
    Game t;
    // A minus marks a card lying face down. Moving 8H and 7S away turns 5D up, which is what earns
    // the 5 points.
    t.column(3, "-9C -5D 8H 7S").column(5, "9S");
    t.g.applyMove(t.of({"8H", "7S"}), Pile::Column, 5, MoveKind::Move);
    ASSERT_EQ(t.g.scoreState.standard, 5);
    t.rec.calls.clear();
    t.g.undoMove();
    const int fiveD = t.id("5D");
    EXPECT_FALSE(t.g.table.card(fiveD).revealed);
    EXPECT_EQ(t.pile(Pile::Column, 3), t.of({"9C", "5D", "8H", "7S"}));
    EXPECT_EQ(t.g.scoreState.standard, 0);
    // Turning the card down has to be the first thing an observer hears of the undo, ahead of the
    // moved cards coming back.
    EXPECT_EQ(t.rec.calls.at(0), "hidden " + std::to_string(fiveD));
    EXPECT_EQ(std::count(t.rec.calls.begin(), t.rec.calls.end(), "revealed " + std::to_string(fiveD)), 0)
        << "an undo never uncovers the card it hid";
    t.g.reapplyMove();
    EXPECT_TRUE(t.g.table.card(fiveD).revealed);
    EXPECT_EQ(t.g.scoreState.standard, 5);
    // The three are 8H, 7S and the uncovered 5D. Were the redo to record its cards again, the next
    // undo would find them twice.
    EXPECT_EQ(t.hist.history.at(0).cards.size(), 3u) << "a redo adds no card records";
}

TEST(Undo, ANewMoveDropsTheRedoTail) {
    Game t;
    t.column(1, "5H").column(2, "6S").column(3, "6C").column(4, "KD");
    t.g.applyMove(t.of({"5H"}), Pile::Column, 2, MoveKind::Move);
    t.g.applyMove(t.of({"5H"}), Pile::Column, 3, MoveKind::Move);
    t.g.applyMove(t.of({"5H"}), Pile::Column, 2, MoveKind::Move);
    // The 5 went to columns 2, 3 and 2. After two undos it lies on column 2 with one entry in
    // force and two to redo. The king's move drops those two and adds its own, which leaves 2.
    t.g.undoMove();
    t.g.undoMove();
    EXPECT_TRUE(t.hist.hasNextHistory());
    t.g.applyMove(t.of({"KD"}), Pile::Column, 5, MoveKind::Move);
    EXPECT_FALSE(t.hist.hasNextHistory());
    ASSERT_EQ(t.hist.history.size(), 2u);
    EXPECT_EQ(t.hist.history[1].toPileId, 5);
    t.g.reapplyMove();
    EXPECT_EQ(t.pile(Pile::Column, 5), t.of({"KD"}));
    t.g.undoMove();
    t.g.undoMove();
    t.g.undoMove();  // nothing left: no change
    EXPECT_EQ(t.pile(Pile::Column, 1), t.of({"5H"}));
    EXPECT_FALSE(t.hist.hasPrevHistory());
}

TEST(Undo, AnEntryThatDoesNotDescribeTheTableIsNotReplayed) {
    Game t;
    t.column(1, "5H").column(2, "6S");
    t.hist.getNewHistory(Pile::Column, 2, Pile::Column, 1);
    t.hist.addToHistory(1, t.id("6S"));  // says the 6 went to column 1; it lies on column 2
    eng::log::Capture log;
    t.g.undoMove();
    EXPECT_EQ(t.pile(Pile::Column, 2), t.of({"6S"}));
    EXPECT_EQ(t.pile(Pile::Column, 1), t.of({"5H"}));
    // A refused undo must not step back, or the index would no longer match the table.
    EXPECT_EQ(t.hist.historyIndex, 1);
    EXPECT_TRUE(log.contains("undo"));
    // Puts the same entry on the redo side, as if it had been undone.
    t.hist.historyIndex = 0;
    t.g.reapplyMove();  // from the redo side the entry fits: the 6 lies on column 2
    EXPECT_EQ(t.pile(Pile::Column, 1), t.of({"5H", "6S"}));
}

TEST(HistoryModule, PositionsAndCopies) {
    sol::History h;
    EXPECT_TRUE(h.getHistory().empty());
    EXPECT_TRUE(h.getNextHistory().empty());
    // Returns the entry's number counted from 1, which addToHistory() takes; in the list the entry
    // lies one lower.
    EXPECT_EQ(h.getNewHistory(Pile::Waste, 0, Pile::Column, 4), 1);
    EXPECT_EQ(h.getNewHistory(Pile::Column, 4, Pile::Foundation, 2), 2);
    h.addToHistory(2, 17);
    h.addToHistory(9, 3);  // no such entry: ignored
    // Goes to the entry at historyIndex, here the second, since getNewHistory() moved the index on
    // to it.
    h.updateCurrentHistoryScore({sol::ScoringMode::Standard, 10, 5, 5});
    // Reading steps as well: getHistory() returns entry 2 and takes the index to 1, and
    // getNextHistory() below returns that entry again and brings the index back to 2.
    sol::HistoryEntry e = h.getHistory();
    EXPECT_EQ(e.toPile, Pile::Foundation);
    EXPECT_EQ(e.cards.size(), 1u);
    EXPECT_EQ(e.score.standard, 10);
    EXPECT_EQ(h.historyIndex, 1);
    EXPECT_TRUE(h.hasPrevHistory());
    EXPECT_TRUE(h.hasNextHistory());
    EXPECT_EQ(h.getNextHistory().toPileId, 2);
    EXPECT_FALSE(h.hasNextHistory());
}

sol::History sample() {
    sol::History h;
    h.getNewHistory(Pile::Column, 3, Pile::Column, 5);
    h.addToHistory(1, 30);
    h.addToHistory(1, 17, true);
    // Has to come before the second entry is made, since the score goes to the current one. The
    // second therefore stays without a score and is written as {}.
    h.updateCurrentHistoryScore({sol::ScoringMode::Vegas, 5, 0, 0});
    h.getNewHistory(Pile::Stock, 0, Pile::Waste, 0);
    h.addToHistory(2, 4);
    // Leaves the first entry in force and the second waiting to be redone.
    h.historyIndex = 1;
    return h;
}

TEST(HistoryFile, HasExactlyItsKeysAndRoundTrips) {
    const sol::History h = sample();
    const Json j = h.toJson();
    const Json expect = Json::parse(R"({
      "history": [
        {"fromPile": "column", "fromPileId": 3, "toPile": "column", "toPileId": 5,
         "cards": [{"cardId": 30}, {"cardId": 17, "revealed": true}],
         "score": {"mode": "vegas", "standard": 5, "vegas": 0, "vegasCumulative": 0}},
        {"fromPile": "stock", "fromPileId": 0, "toPile": "waste", "toPileId": 0,
         "cards": [{"cardId": 4}], "score": {}}
      ],
      "historyIndex": 1})");
    EXPECT_EQ(j, expect);
    sol::History back;
    ASSERT_TRUE(back.fromJson(Json::parse(j.dump())));
    EXPECT_EQ(back.toJson(), expect);
    EXPECT_EQ(back.history[1].score.mode, sol::ScoringMode::None);

    sol::History untouched = sample();
    EXPECT_TRUE(untouched.fromJson(Json::object())) << "no \"history\" key: nothing to take";
    EXPECT_EQ(untouched.toJson(), expect);
}

// Each case changes one value of a good file. Setting fromPile is enough for foundation 0, as the
// stock entry already has the id 0, and an index of 3 is one beyond the two entries.
TEST(HistoryFile, DamagedFilesAreRefusedWhole) {
    const Json good = sample().toJson();
    struct Case {
        const char* name;
        const char* pointer;
        Json value;
    } cases[] = {
        {"a card id of 0", "/history/0/cards/0/cardId", 0},
        {"a card id of 53", "/history/1/cards/0/cardId", 53},
        {"a card id as text", "/history/0/cards/0/cardId", "30"},
        {"an unknown pile", "/history/0/toPile", "table"},
        {"column 8", "/history/0/toPileId", 8},
        {"foundation 0", "/history/1/fromPile", "foundation"},
        {"the waste with an id", "/history/1/toPileId", 2},
        {"a fractional id", "/history/0/fromPileId", 2.5},
        {"revealed as text", "/history/0/cards/1/revealed", "yes"},
        {"no moved card", "/history/1/cards", Json::array({{{"cardId", 4}, {"revealed", true}}})},
        {"cards not a list", "/history/1/cards", Json::object()},
        {"an entry not an object", "/history/1", 7},
        {"history not a list", "/history", "none"},
        {"an index beyond the entries", "/historyIndex", 3},
        {"a negative index", "/historyIndex", -1},
        {"an index as text", "/historyIndex", "1"},
        {"an unknown score mode", "/history/0/score/mode", "x"},
        {"a score without its numbers", "/history/0/score", Json{{"mode", "standard"}}},
        {"a score as a number", "/history/0/score", 5},
    };
    for (const Case& c : cases) {
        Json bad = good;
        bad[Json::json_pointer(c.pointer)] = c.value;
        sol::History h = sample();
        // The file says 1, so an index of 2 shows whether anything was taken from it before the
        // refusal.
        h.historyIndex = 2;
        eng::log::Capture log;
        EXPECT_FALSE(h.fromJson(bad)) << c.name;
        EXPECT_EQ(h.historyIndex, 2) << c.name << ": unchanged";
        EXPECT_EQ(h.history.size(), 2u) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
    sol::History h;
    EXPECT_FALSE(h.fromJson(Json::array()));
}

class HistoryStore : public EngineTest {};

TEST_F(HistoryStore, SaveLoadAndReset) {
    sol::History h = sample();
    ASSERT_TRUE(h.save(eng::engine().files()));
    sol::History back;
    EXPECT_TRUE(back.load(eng::engine().files()));
    EXPECT_EQ(back.toJson(), h.toJson());

    // Clears the history in memory and also replaces the file with an empty object, so a later
    // start does not find the old entries.
    back.reset(eng::engine().files());
    EXPECT_TRUE(back.history.empty());
    EXPECT_EQ(sol::gamesave::load(eng::engine().files(), "history.json"), Json::object());
    sol::History kept = sample();
    EXPECT_TRUE(kept.load(eng::engine().files())) << "an empty object leaves the history as it is";
    EXPECT_EQ(kept.history.size(), 2u);

    Json bad = h.toJson();
    // 52 is the highest id. The file is written by the usual save, so it parses and only its
    // content is wrong.
    bad["history"][0]["cards"][0]["cardId"] = 99;
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), bad, "history.json"));
    sol::History dropped = sample();
    eng::log::Capture log;
    EXPECT_FALSE(dropped.load(eng::engine().files()));
    // load() goes further than fromJson(), which keeps what it had: after a refused file the two
    // entries from sample() must be gone too.
    EXPECT_TRUE(dropped.history.empty()) << "a damaged history is never replayed";
    EXPECT_EQ(dropped.historyIndex, 0);
    EXPECT_TRUE(log.contains("history.json"));
    // Each call must return the same object, or parts of the program would work on different
    // histories.
    EXPECT_EQ(&sol::history(), &sol::history());
}

}  // namespace
