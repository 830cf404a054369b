// The placing rules, applyMove's order of steps and the stock cycle.
#include "model_fixture.h"

namespace {

using modeltest::Game;
using modeltest::Table;
using sol::MoveKind;
using sol::Pile;
using sol::ScoringMode;

// Each row names one card and asks both rules about it on a fresh table. The king of hearts fits
// an empty column but not an empty foundation; for the ace of diamonds it is the other way round.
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
        // A leading minus lays a card face down. No row names the 9 of clubs, so no card is wanted
        // in two places at once, and since it is face down the tested card stays a run of one,
        // which the foundation rule needs.
        t.column(1, c.column).column(2, std::string("-9C ") + c.card).foundation(1, c.foundation);
        int id = hinttest::cardId(t.g.table.deck, c.card);
        EXPECT_EQ(t.g.fitsColumn(id, 1), c.toColumn) << c.name;
        EXPECT_EQ(t.g.fitsFoundation(id, 1), c.toFoundation) << c.name;
    }
}

TEST(Rules, RunsNeverGoHomeAndFoundationCardsMayComeBack) {
    Table t;
    // The 6 of clubs would take the 5 of diamonds by colour and rank, so only its lying face down
    // can refuse that move. Likewise foundation 2 is empty, so only the 7 of hearts on top keeps
    // the ace of spades out.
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
    // Columns are numbered 1 to 7 and foundations 1 to 4, so 8 and 0 lie just past one end of each
    // range.
    EXPECT_FALSE(t.g.fitsColumn(hinttest::cardId(d, "4D"), 8));
    EXPECT_FALSE(t.g.fitsFoundation(hinttest::cardId(d, "4D"), 0));
}

TEST(ApplyMove, StepsAndHooksInOrder) {
    Game t;
    // Piles are written bottom to top. The face-down 5 of diamonds lies right under the run, so
    // moving the 8 and the 7 uncovers it, while the 9 of clubs below it stays covered.
    t.column(3, "-9C -5D 8H 7S").column(5, "9S");
    t.g.applyMove(t.of({"8H", "7S"}), Pile::Column, 5, MoveKind::Move);
    const int fiveD = t.id("5D");
    // The whole list is compared, so the order is part of the contract: cards placed lowest first,
    // then the flip, the source column before the target, then layout, score and texts. The answer
    // of the solved test comes last, for the table as the move left it.
    std::vector<std::string> expect = {
        "started", "placed " + std::to_string(t.id("8H")), "placed " + std::to_string(t.id("7S")),
        "revealed " + std::to_string(fiveD), "column 3", "column 5", "layout", "score +5", "texts", "unsolved"};
    EXPECT_EQ(t.rec.calls, expect);
    EXPECT_EQ(t.pile(Pile::Column, 5), t.of({"9S", "8H", "7S"}));
    EXPECT_EQ(t.pile(Pile::Column, 3), t.of({"9C", "5D"}));
    EXPECT_TRUE(t.g.table.card(fiveD).revealed) << "uncovered in the same move";
    // A card's place is kept twice, in the column's list and in the card's own record, and a move
    // has to change both.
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
    // In a history entry this flag marks a card the move turned over, not a card that is face up:
    // the 7 of spades lies face up and still has false here.
    EXPECT_FALSE(e.cards[1].revealed);
    EXPECT_EQ(e.cards[2].cardId, fiveD);
    EXPECT_TRUE(e.cards[2].revealed);
    EXPECT_NE(e.score.mode, sol::ScoringMode::None);
    // The 5 points come from the flip alone, since a move from column to column scores nothing.
    EXPECT_EQ(e.score.standard, 5);
}

TEST(ApplyMove, WasteMovesTellTheFanAndAutoStepsSkipTheSolvedTest) {
    Game t;
    t.waste("QD KC AH").column(1, "2C");
    // The last argument marks an auto-complete step. It changes "layout" to "layout auto" and
    // drops the closing "solved" or "unsolved" call that an ordinary move ends with.
    t.g.applyMove(t.of({"AH"}), Pile::Foundation, 2, MoveKind::Move, true);
    // The source is the waste, so "waste" stands where a column move names its columns. No
    // "revealed" call appears, as taking a waste card turns nothing over.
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
        // Going by the row "cards of two piles", ids 13 and 26 are these two kings. Column 2 is
        // empty and would take either king alone, so that row fails only because the cards come
        // from different piles.
        t.column(1, "KC").column(3, "KD");
        auto before = t.g.table.columns;
        EXPECT_FALSE(t.g.applyMove(c.cards, c.to, c.toId, MoveKind::Move)) << c.name;
        // Not even "started" may be recorded: the arguments have to be judged before the first
        // step of the move, or an observer would hear of a move that never happens.
        EXPECT_TRUE(t.rec.calls.empty()) << c.name;
        EXPECT_EQ(t.g.table.columns, before) << c.name;
        EXPECT_EQ(t.g.moveCount, 0) << c.name;
        EXPECT_TRUE(t.hist.history.empty()) << c.name;
    }
}

// One table, three cards drawn, for the pick-up rule and for the moves applyMove must refuse.
void layRulesTable(Game& t) {
    // The face-up run 8D 7S 6H fits the 9 of spades, and the 7 of diamonds has the right rank but
    // the wrong colour for the 6 of hearts. Columns 3, 5 and 7 and foundations 2 and 4 stay empty
    // as targets.
    t.column(1, "-KC 8D 7S 6H").column(2, "9S").column(4, "-3C 2D AC").column(6, "7D");
    t.foundation(1, "AH 2H").foundation(3, "AD");
    // The last card named is the top one, so the waste offers the queen of hearts, and a draw of
    // three takes 4D, 3S and JD in that order.
    t.waste("4S 5C QH").stock("10C JD 3S 4D");
}

TEST(Rules, WhatMayBePickedUp) {
    struct Case {
        const char* card;
        bool may;
    } cases[] = {
        {"4D", false}, {"10C", false},  // the stock is touched, never picked up
        {"QH", true},  {"5C", false},   // the waste: its top card only
        {"2H", true},  {"AH", false},   // a foundation: its top card only
        {"KC", false},                  // a face-down card
        {"8D", true},  {"7S", true},  {"6H", true},  // any card of the face-up run
        {"KS", false},                  // a card no pile holds
    };
    Game t(3);
    layRulesTable(t);
    for (const Case& c : cases) EXPECT_EQ(t.g.canPickUp(t.id(c.card)), c.may) << c.card;
    // A record that names a pile which does not list the card.
    t.g.table.card(t.id("KS")).pile = Pile::Column;
    // Column 3 is empty, so the record of the king of spades now contradicts the pile's list.
    // canPickUp has to look the card up in the list and answer no when it is not there.
    t.g.table.card(t.id("KS")).columnId = 3;
    EXPECT_FALSE(t.g.canPickUp(t.id("KS")));
    // Card ids run from 1 to 52; 0 and 53 are the first values outside and have to be refused
    // before they are used to look up a card.
    EXPECT_FALSE(t.g.canPickUp(0));
    EXPECT_FALSE(t.g.canPickUp(53));
}

// A draw lists its cards in the order they land on the waste, so the stock's top card comes first:
// 4D, 3S, JD leaves the jack on top. A recycle also lists the waste top first. For the other moves
// the lowest card comes first.
TEST(ApplyMove, RefusesANewMoveTheRulesDoNotAllow) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> cards;  // pile order
        Pile to;
        int toId;
        bool allowed;
    } cases[] = {
        {"the whole face-up run onto a red nine", {"8D", "7S", "6H"}, Pile::Column, 2, true},
        {"a face-down card with the run on it", {"KC", "8D", "7S", "6H"}, Pile::Column, 3, false},
        {"part of a run without the cards on it", {"8D", "7S"}, Pile::Column, 2, false},
        {"a run out of its order", {"7S", "8D", "6H"}, Pile::Column, 3, false},
        {"a red six onto a red seven", {"6H"}, Pile::Column, 6, false},
        {"a card back onto its own column", {"6H"}, Pile::Column, 1, false},
        {"a queen to an empty column", {"QH"}, Pile::Column, 3, false},
        {"the waste's lower card", {"5C"}, Pile::Column, 1, false},
        {"a foundation's lower card", {"AH"}, Pile::Foundation, 2, false},
        {"a lone ace to an empty foundation", {"AC"}, Pile::Foundation, 2, true},
        {"a run to a foundation", {"2D", "AC"}, Pile::Foundation, 3, false},
        {"a card to the waste", {"6H"}, Pile::Waste, 0, false},
        {"a column card to the stock", {"6H"}, Pile::Stock, 0, false},
        {"three stock cards, top first", {"4D", "3S", "JD"}, Pile::Waste, 0, true},
        {"fewer stock cards than are drawn", {"4D"}, Pile::Waste, 0, false},
        {"stock cards bottom first", {"JD", "3S", "4D"}, Pile::Waste, 0, false},
        {"a stock card to a column", {"4D"}, Pile::Column, 3, false},
        {"a recycle while the stock holds cards", {"QH", "5C", "4S"}, Pile::Stock, 0, false},
    };
    for (const Case& c : cases) {
        Game t(3);
        layRulesTable(t);
        // A full copy, taken before the call, since a refused move has to leave each pile and each
        // card record as it was.
        const sol::TableModel before = t.g.table;
        eng::log::Capture log;
        EXPECT_EQ(t.g.applyMove(t.of(c.cards), c.to, c.toId, MoveKind::Move), c.allowed) << c.name;
        if (c.allowed) {
            // Checking the first card's record is enough here to tell that the move was carried
            // out; the test above covers the steps in detail.
            EXPECT_EQ(t.g.table.card(t.id(*c.cards.begin())).pile, c.to) << c.name;
            EXPECT_TRUE(log.lines().empty()) << c.name;
            continue;
        }
        // One refusal writes exactly one log line, however many cards the call named.
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.contains("breaks the rules")) << c.name;
        EXPECT_TRUE(t.rec.calls.empty()) << c.name;
        EXPECT_TRUE(t.hist.history.empty()) << c.name;
        EXPECT_EQ(t.g.moveCount, 0) << c.name;
        EXPECT_EQ(t.g.scoreState.standard, 0) << c.name;
        EXPECT_EQ(t.g.table.stock, before.stock) << c.name;
        EXPECT_EQ(t.g.table.waste, before.waste) << c.name;
        EXPECT_EQ(t.g.table.columns, before.columns) << c.name;
        EXPECT_EQ(t.g.table.foundations, before.foundations) << c.name;
        // The lists compared above hold ids only, so a record changed before the refusal, such as
        // a card already turned face up, would show up only in this loop.
        for (int id = 1; id <= 52; ++id) {
            const sol::Card &now = t.g.table.card(id), &was = before.card(id);
            EXPECT_TRUE(now.pile == was.pile && now.columnId == was.columnId && now.foundationId == was.foundationId &&
                        now.revealed == was.revealed)
                << c.name << ": card " << id;
        }
    }
}

TEST(ApplyMove, RefusesARecycleBeyondTheVegasLimitButReplaysAnUndo) {
    Game t(1, ScoringMode::Vegas);
    // The stock is empty, so nothing but the Vegas limit stands against this recycle: with one
    // card drawn, that mode allows none.
    t.waste("2C 3C");
    eng::log::Capture log;
    // Called directly, past the stock touch that would refuse it first.
    EXPECT_FALSE(t.g.applyMove(t.of({"3C", "2C"}), Pile::Stock, 0, MoveKind::Move));
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"2C", "3C"}));
    EXPECT_TRUE(log.contains("breaks the rules"));

    // An undo replays the history and is not judged: the five goes back onto the empty column,
    // where no new move could put it.
    Game h;
    h.column(1, "5H").column(2, "6S");
    ASSERT_TRUE(h.g.applyMove(h.of({"5H"}), Pile::Column, 2, MoveKind::Move));
    // Asked after the move, when column 1 is empty: the 5 is not a king, so as a new move it is
    // illegal, yet the undo below makes that very move.
    EXPECT_FALSE(h.g.isLegalMove(h.of({"5H"}), Pile::Column, 1));
    h.g.undoMove();
    EXPECT_EQ(h.pile(Pile::Column, 1), h.of({"5H"}));
    EXPECT_EQ(h.pile(Pile::Column, 2), h.of({"6S"}));
}

TEST(StockCycle, DrawThreeWithTwoLeftTurnsBoth) {
    Game t(3);
    // The 9 of diamonds is the stock's top card and is turned first, then the 4 of spades lands on
    // it. A draw of three takes what is left when fewer cards remain.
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
    // The cards are turned one at a time, 6C, 5C, 4C, so the third is the one that can be played.
    EXPECT_EQ(t.pile(Pile::Waste), t.of({"6C", "5C", "4C"}));
}

TEST(StockCycle, RecycleDealsTheStockAgainInTheOrderOfThePass) {
    Game t(1);
    t.waste("2C 3C 4C");
    t.g.stockPileTouch();
    EXPECT_TRUE(t.g.table.waste.empty());
    // The recycle reverses the waste. 2C 3C 4C becomes 4C 3C 2C, which puts the 2 of clubs back on
    // top, so the next pass turns the cards in the same order as the last.
    EXPECT_EQ(t.pile(Pile::Stock), t.of({"4C", "3C", "2C"})) << "the waste's bottom card on top of the stock";
    // The count starts at 1 for the first pass, so the first recycle raises it to 2.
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
    // The stock touch tests the limit itself and reports "refused" as its only call. The move is
    // not started, so count, score, history and recycle number all stay put.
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
    // The move, its undo and its redo each add one.
    EXPECT_EQ(t.g.moveCount, 3);
    // Set by hand to freeze the counter. The second undo still runs and still reports "started",
    // which is why four starts are counted below against three moves.
    t.g.gameWon = true;
    t.g.undoMove();
    EXPECT_EQ(t.g.moveCount, 3);
    EXPECT_EQ(t.rec.calls.front(), "started");
    EXPECT_EQ(std::count(t.rec.calls.begin(), t.rec.calls.end(), "started"), 4) << "every call starts a move";
}

}  // namespace
