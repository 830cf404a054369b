// The placing rules, applyMove's order of steps and the stock cycle.
#include "model_fixture.h"

namespace {

using modeltest::Game;
using modeltest::Table;
using sol::MoveKind;
using sol::Pile;

TEST(Rules, ColumnAndFoundationPlacing) {
    struct Case {
        const char* name;
        const char* column;      // column 1; the card tested lies on top of column 2
        const char* foundation;  // foundation 1
        const char* card;
        bool toColumn, toFoundation;
    } cases[] = {
        {"a king to an empty column", "", "", "KH", true, false},
        {"a queen not to an empty column", "", "", "QH", false, false},
        {"a black 7 on a red 8", "8D", "", "7S", true, false},
        {"a black 7 not on a black 8", "8C", "", "7S", false, false},
        {"a red 7 not on a red 8", "8H", "", "7D", false, false},
        {"a 6 not on an 8", "8H", "", "6S", false, false},
        {"nothing on a face-down card", "-8D", "", "7S", false, false},
        {"an ace to an empty foundation", "", "", "AD", false, true},
        {"a 2 of hearts on the ace of hearts", "", "AH", "2H", false, true},
        {"a 2 of hearts not on the ace of diamonds", "", "AD", "2H", false, false},
        {"a 3 of hearts not on the ace of hearts", "", "AH", "3H", false, false},
        {"a 2 not to an empty foundation", "", "", "2H", false, false},
    };
    for (const Case& c : cases) {
        Table t;
        t.column(1, c.column).column(2, std::string("-9C ") + c.card).foundation(1, c.foundation);
        int id = hinttest::cardId(t.g.table.deck, c.card);
        EXPECT_EQ(t.g.fitsColumn(id, 1), c.toColumn) << c.name;
        EXPECT_EQ(t.g.fitsFoundation(id, 1), c.toFoundation) << c.name;
    }
}

TEST(Rules, RunsNeverGoHomeAndFoundationCardsMayComeBack) {
    Table t;
    t.column(1, "AS 7H").column(2, "3C").column(3, "-5D 4D").column(4, "6C");
    t.foundation(1, "AH 2H").foundation(2, "").foundation(3, "AD");
    const sol::Deck& d = t.g.table.deck;
    // The ace of spades carries the 7 of hearts: a run, so it stays out of the foundations.
    EXPECT_FALSE(t.g.fitsFoundation(hinttest::cardId(d, "AS"), 2));
    // Off a foundation back onto a column by the column rule.
    EXPECT_TRUE(t.g.fitsColumn(hinttest::cardId(d, "2H"), 2));
    // A lone ace may move from one foundation to an empty one.
    EXPECT_TRUE(t.g.fitsFoundation(hinttest::cardId(d, "AD"), 4));
    // A face-down card never moves; piles that do not exist take nothing.
    EXPECT_FALSE(t.g.fitsColumn(hinttest::cardId(d, "5D"), 4));
    EXPECT_FALSE(t.g.fitsColumn(hinttest::cardId(d, "4D"), 8));
    EXPECT_FALSE(t.g.fitsFoundation(hinttest::cardId(d, "4D"), 0));
}

TEST(ApplyMove, StepsAndHooksInOrder) {
    Game t;
    t.column(3, "-9C -5D 8H 7S").column(5, "9D");
    t.g.applyMove(t.of({"8H", "7S"}), Pile::Column, 5, MoveKind::Move);
    const int fiveD = t.id("5D");
    std::vector<std::string> expect = {
        "started", "placed " + std::to_string(t.id("8H")), "placed " + std::to_string(t.id("7S")),
        "revealed " + std::to_string(fiveD), "column 3", "column 5", "layout", "score +5", "texts", "unsolved"};
    EXPECT_EQ(t.rec.calls, expect);
    EXPECT_EQ(t.pile(Pile::Column, 5), t.of({"9D", "8H", "7S"}));
    EXPECT_EQ(t.pile(Pile::Column, 3), t.of({"9C", "5D"}));
    EXPECT_TRUE(t.g.table.card(fiveD).revealed) << "uncovered in the same move";
    EXPECT_EQ(t.g.table.card(t.id("7S")).columnId, 5);
    EXPECT_EQ(t.g.moveCount, 1);
    // The entry: the run lowest first, then the uncovered card marked, and the score change.
    ASSERT_EQ(t.hist.history.size(), 1u);
    const sol::HistoryEntry& e = t.hist.history[0];
    EXPECT_EQ(e.fromPile, Pile::Column);
    EXPECT_EQ(e.fromPileId, 3);
    EXPECT_EQ(e.toPile, Pile::Column);
    EXPECT_EQ(e.toPileId, 5);
    ASSERT_EQ(e.cards.size(), 3u);
    EXPECT_EQ(e.cards[0].cardId, t.id("8H"));
    EXPECT_FALSE(e.cards[1].revealed);
    EXPECT_EQ(e.cards[2].cardId, fiveD);
    EXPECT_TRUE(e.cards[2].revealed);
    EXPECT_NE(e.score.mode, sol::ScoringMode::None);
    EXPECT_EQ(e.score.standard, 5);
}

TEST(ApplyMove, WasteMovesTellTheFanAndAutoStepsSkipTheSolvedTest) {
    Game t;
    t.waste("QD KC AH").column(1, "2C");
    t.g.applyMove(t.of({"AH"}), Pile::Foundation, 2, MoveKind::Move, true);
    std::vector<std::string> expect = {"started", "placed " + std::to_string(t.id("AH")), "waste",
                                       "layout auto",  "score +10", "texts"};
    EXPECT_EQ(t.rec.calls, expect);
    EXPECT_EQ(t.g.table.card(t.id("AH")).foundationId, 2);
}

TEST(ApplyMove, RefusesCallsThatNameNoRealMove) {
    struct Case {
        const char* name;
        std::vector<int> cards;
        Pile to;
        int toId;
    } cases[] = {
        {"an empty list", {}, Pile::Column, 1},
        {"card 0", {0}, Pile::Column, 1},
        {"card 53", {53}, Pile::Column, 1},
        {"column 8", {13}, Pile::Column, 8},
        {"foundation 5", {13}, Pile::Foundation, 5},
        {"no pile", {13}, Pile::None, 0},
        {"cards of two piles", {13, 26}, Pile::Column, 2},
    };
    for (const Case& c : cases) {
        Game t;
        t.column(1, "KC").column(3, "KD");
        auto before = t.g.table.columns;
        t.g.applyMove(c.cards, c.to, c.toId, MoveKind::Move);
        EXPECT_TRUE(t.rec.calls.empty()) << c.name;
        EXPECT_EQ(t.g.table.columns, before) << c.name;
        EXPECT_EQ(t.g.moveCount, 0) << c.name;
        EXPECT_TRUE(t.hist.history.empty()) << c.name;
    }
}

TEST(StockCycle, DrawThreeWithTwoLeftTurnsBoth) {
    Game t(3);
    t.stock("4S 9D").waste("KH");
    t.g.stockPileTouch();
    EXPECT_TRUE(t.g.table.stock.empty());
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"KH", "9D", "4S"})) << "the lower stock card ends on top";
    EXPECT_EQ(t.hist.history.at(0).fromPile, Pile::Stock);
}

TEST(StockCycle, DrawThreeShowsTheThirdCard) {
    Game t(3);
    t.stock("2C 3C 4C 5C 6C");
    t.g.stockPileTouch();
    EXPECT_EQ(t.pile(Pile::Stock), t.of({"2C", "3C"}));
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"6C", "5C", "4C"}));
}

TEST(StockCycle, RecycleDealsTheStockAgainInTheOrderOfThePass) {
    Game t(1);
    t.waste("2C 3C 4C");
    t.g.stockPileTouch();
    EXPECT_TRUE(t.g.table.waste.empty());
    EXPECT_EQ(t.pile(Pile::Stock), t.of({"4C", "3C", "2C"})) << "the waste's bottom card on top of the stock";
    EXPECT_EQ(t.g.recycleCount, 2);
    EXPECT_EQ(t.rec.calls.back(), "icon");
    EXPECT_EQ(t.g.table.card(t.id("2C")).pile, Pile::Stock);
    t.g.stockPileTouch();
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"2C"}));
}

TEST(StockCycle, EmptyStockAndWasteDoNothingAndARefusedRecycleLeavesNoTrace) {
    Game empty;
    empty.g.stockPileTouch();
    EXPECT_TRUE(empty.rec.calls.empty());
    EXPECT_EQ(empty.g.moveCount, 0);

    Game vegas(1, sol::ScoringMode::Vegas);
    vegas.waste("2C 3C");
    vegas.g.stockPileTouch();
    EXPECT_EQ(vegas.rec.calls, std::vector<std::string>{"refused"});
    EXPECT_EQ(vegas.pile(Pile::Waste), vegas.of({"2C", "3C"}));
    EXPECT_TRUE(vegas.hist.history.empty());
    EXPECT_EQ(vegas.g.recycleCount, 1);
    EXPECT_EQ(vegas.g.scoreState.standard, 0);
    EXPECT_EQ(vegas.g.moveCount, 0);
}

TEST(ApplyMove, UndoAndRedoCountAsMovesUntilTheWin) {
    Game t;
    t.column(1, "5H").column(2, "6S");
    t.g.applyMove(t.of({"5H"}), Pile::Column, 2, MoveKind::Move);
    t.g.undoMove();
    t.g.reapplyMove();
    EXPECT_EQ(t.g.moveCount, 3);
    t.g.gameWon = true;
    t.g.undoMove();
    EXPECT_EQ(t.g.moveCount, 3);
    EXPECT_EQ(t.rec.calls.front(), "started");
    EXPECT_EQ(std::count(t.rec.calls.begin(), t.rec.calls.end(), "started"), 4) << "every call starts a move";
}

}  // namespace
