// The hint button: marks on the table, the hint played at once, and the messages.
#include <cmath>

#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "app/md.h"
#include "storage/preferences.h"

using namespace sol;
using namespace flow;

namespace {

// A waste 6 of hearts that fits both the 7 of clubs in column 2 and the hearts at home.
Layout wasteToColumn() {
    Layout l;
    for (int v = 1; v <= 5; ++v) l.foundations[0].push_back(hearts(v));
    l.columns[0] = {spades(13)};
    l.columns[1] = {clubs(7)};
    l.waste = {hearts(6)};
    return l;
}

// A run of three on a face-down card, which fits on the 10 of spades in column 2.
Layout runOfThree() {
    Layout l;
    l.columns[0] = {diamonds(4), hearts(9), clubs(8), hearts(7)};
    l.faceDown[0] = 1;
    l.columns[1] = {spades(10)};
    return l;
}

Layout kingToEmptyColumn() {
    Layout l;
    l.columns[0] = {diamonds(4), diamonds(13)};
    l.faceDown[0] = 1;
    return l;
}

Layout aceHome() {
    Layout l;
    l.columns[2] = {clubs(1)};
    return l;
}

// Nothing anywhere fits, Vegas with one card drawn forbids the recycle.
Layout noMoves() {
    Layout l;
    l.mode = ScoringMode::Vegas;
    l.draw = 1;
    l.columns[0] = {clubs(13)};
    l.columns[1] = {spades(13)};
    l.waste = {clubs(2)};
    l.restInStock = false;
    return l;
}

Layout won() {
    Layout l = allHome();
    l.gameWon = true;
    return l;
}

}  // namespace

class FlowHintTest : public GameTest {
protected:
    Game& open(const Layout& l, const std::string& hintAction) {
        writeLayout(l);
        preferences::set("hintAction", hintAction);
        Game& g = openTable();
        advance(500);  // every card at its place
        return g;
    }
    // A fresh app on the layout, in "highlight" mode, with the hint button pressed once.
    Game& pressHintOn(const Layout& l) {
        restartApp();
        Game& g = open(l, "highlight");
        before = gameStateToJson(g.model());
        EXPECT_TRUE(driver().tap("hintButton"));
        return g;
    }
    nlohmann::json before;  // the table as it was before the press

    // Each mark in order of creation lies on the named object, in the table group, with image n.
    void expectMarks(Game& g, const std::vector<std::pair<std::string, int>>& expected) {
        ASSERT_EQ(marks().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& [name, n] = expected[i];
            SCOPED_TRACE(name);
            const auto& m = *marks()[i];
            const auto& under = obj(g, name);
            EXPECT_EQ(m.parent(), object("tableGroup").get());
            EXPECT_EQ(m.imagePath, "assets/card_highlight" + std::to_string(n) + ".png");
            EXPECT_FLOAT_EQ(m.x, under.x);
            EXPECT_FLOAT_EQ(m.y, under.y);
            EXPECT_FLOAT_EQ(m.width, under.width);
            EXPECT_FLOAT_EQ(m.height, under.height);
        }
    }
};

TEST_F(FlowHintTest, HighlightMarksTheCardsAndTheTarget) {
    using Marks = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        Layout layout;
        Marks expected;  // in the order they are made: the landing card first
    } cases[] = {
        {"waste to column", wasteToColumn(), {{cardName(hearts(6)), 1}, {cardName(clubs(7)), 1}}},
        {"run of three",
         runOfThree(),
         {{cardName(hearts(9)), 1}, {cardName(clubs(8)), 2}, {cardName(hearts(7)), 2}, {cardName(spades(10)), 1}}},
        {"king to an empty column", kingToEmptyColumn(), {{cardName(diamonds(13)), 1}, {"column 2", 1}}},
        {"ace home", aceHome(), {{cardName(clubs(1)), 1}, {"foundation 1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game& g = pressHintOn(c.layout);
        expectMarks(g, c.expected);
        EXPECT_EQ(gameStateToJson(g.model()), before);  // marked, not played
        EXPECT_EQ(object("hintButton text")->text, "9998");
        EXPECT_EQ(preferences::getInt("hintCount"), 9998);
        // The marks lie above the cards they mark.
        EXPECT_EQ(group("tableGroup").children().back(), marks().back());

        // They pulse between full and half opacity after 800 ms.
        advance(799);
        for (const auto& m : marks()) EXPECT_FLOAT_EQ(m->alpha, 1);
        advance(200);
        for (const auto& m : marks()) {
            EXPECT_LT(m->alpha, 1);
            EXPECT_GE(m->alpha, 0.5f);
        }
        // Any touch of the table clears them.
        ASSERT_TRUE(driver().press("newButton"));
        driver().cancel("newButton");
        EXPECT_TRUE(marks().empty());
    }
}

TEST_F(FlowHintTest, StockHintMarksTheStockWithoutPulse) {
    Layout l;
    l.columns[0] = {spades(13)};
    Game& g = open(l, "highlight");
    const auto stock = g.model().table.stock;
    ASSERT_TRUE(driver().tap("hintButton"));
    expectMarks(g, {{"stock", 1}});
    advance(2000);
    EXPECT_FLOAT_EQ(marks().front()->alpha, 1);
    EXPECT_EQ(g.model().table.stock, stock);
}

TEST_F(FlowHintTest, TapOnTheHintedWasteCardFollowsTheHint) {
    // Without the hint the tap sends the 6 of hearts home; after it, onto the 7 of clubs.
    struct Case {
        bool hinted;
        Pile pile;
        int pileId;
    } cases[] = {{false, Pile::Foundation, 1}, {true, Pile::Column, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hinted ? "hinted" : "not hinted");
        restartApp();
        Game& g = open(wasteToColumn(), "highlight");
        if (c.hinted) {
            ASSERT_TRUE(driver().tap("hintButton"));
        }
        ASSERT_TRUE(driver().tap(cardName(hearts(6))));
        const Card& six = g.model().table.card(hearts(6));
        EXPECT_EQ(six.pile, c.pile);
        EXPECT_EQ(c.pile == Pile::Column ? six.columnId : six.foundationId, c.pileId);
        EXPECT_TRUE(marks().empty());
        EXPECT_FALSE(g.lastHint().has_value());
    }
}

TEST_F(FlowHintTest, MoveModePlaysTheHint) {
    Game& g = open(runOfThree(), "move");
    ASSERT_TRUE(driver().tap("hintButton"));
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(g.model().table.column(2),
              (std::vector<int>{spades(10), hearts(9), clubs(8), hearts(7)}));
    EXPECT_TRUE(g.model().table.card(diamonds(4)).revealed);
    EXPECT_EQ(history().historyIndex, 1);
    EXPECT_EQ(object("movesText")->text, "1");
    EXPECT_EQ(object("hintButton text")->text, "9998");
}

TEST_F(FlowHintTest, MoveModeStockHintTurnsTheStock) {
    Layout l;
    l.columns[0] = {spades(13)};
    l.draw = 1;
    Game& g = open(l, "move");
    const int top = g.model().table.stock.back();
    ASSERT_TRUE(driver().tap("hintButton"));
    ASSERT_FALSE(g.model().table.waste.empty());
    EXPECT_EQ(g.model().table.waste.back(), top);
}

TEST_F(FlowHintTest, MessagesInsteadOfAHint) {
    struct Case {
        const char* what;
        Layout layout;
        const char* text;
    } cases[] = {
        {"no move", noMoves(), "🛑 No more moves available!"},
        {"won", won(), "Game Won!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game& g = pressHintOn(c.layout);
        EXPECT_EQ(object("messageText")->text, c.text);
        EXPECT_FLOAT_EQ(object("messageText")->x, md().cwc);
        EXPECT_FLOAT_EQ(object("messageText")->y, object("newButton")->y - 2.5f * object("newButton")->height);
        EXPECT_TRUE(marks().empty());
        EXPECT_EQ(object("hintButton text")->text, "9999");
        EXPECT_EQ(preferences::getInt("hintCount"), 9999);
        EXPECT_EQ(gameStateToJson(g.model()), before);
        // In over 400 ms, shown until 2 s, gone 1 s later.
        struct Sample {
            double atMs;
            float alpha;
        } samples[] = {{0, 0}, {400, 1}, {2000, 1}, {3000, 0}};
        double t = 0;
        for (const Sample& s : samples) {
            advance(s.atMs - t);
            t = s.atMs;
            EXPECT_NEAR(object("messageText")->alpha, s.alpha, 1e-4) << "at " << s.atMs << " ms";
        }
    }
}

TEST_F(FlowHintTest, NewMessageReplacesAShowingOne) {
    open(noMoves(), "highlight");
    ASSERT_TRUE(driver().tap("hintButton"));
    advance(1500);
    ASSERT_TRUE(driver().tap("stock"));  // the Vegas notice
    EXPECT_NE(object("messageText")->text.find("No more recycles left!"), std::string::npos);
    // The first message's timer would have faded it at 2000 ms; the new one has its full time.
    advance(1500);
    EXPECT_NEAR(object("messageText")->alpha, 1, 1e-4);
    advance(1500);
    EXPECT_NEAR(object("messageText")->alpha, 0, 1e-4);
}
