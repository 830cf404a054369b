// Undo and redo through the buttons, across a restart, and auto-complete with its win.
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "storage/preferences.h"

using namespace sol;
using namespace flow;

namespace {
// Turns the stock n times (draw one), through the stock's top card as a player taps it.
void drawCards(Game& g, eng::Driver& d, int n) {
    for (int i = 0; i < n; ++i) {
        ASSERT_FALSE(g.model().table.stock.empty());
        ASSERT_TRUE(d.tap(cardName(g.model().table.stock.back())));
        d.advance(250);
    }
}
}  // namespace

TEST_F(GameTest, FlowUndoRedoButtonsStepByHold) {
    struct Case {
        const char* button;
        double holdMs;
        int steps;
    } cases[] = {
        {"undoButton", 50, 1},  {"undoButton", 199, 1},  {"undoButton", 200, 1},
        {"undoButton", 400, 2}, {"undoButton", 1100, 5}, {"redoButton", 50, 1},
        {"redoButton", 1100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " held " + std::to_string(c.holdMs) + " ms");
        restartApp();
        preferences::set("cardsToDraw", 1);
        preferences::set("enableReferee", false);  // its frame timer would come and go in the count below
        Game& g = openTable();
        advance(500);
        drawCards(g, driver(), 8);
        const bool redo = std::string(c.button) == "redoButton";
        if (redo) {
            for (int i = 0; i < 8; ++i) g.undoMove();
        }
        const int before = history().historyIndex;
        const std::size_t wasteBefore = g.model().table.waste.size();
        const std::size_t timersBefore = engine().timers().activeCount();

        ASSERT_TRUE(driver().press(c.button));
        advance(c.holdMs);
        ASSERT_TRUE(driver().release(c.button));
        advance(1000);  // nothing more once released

        const int sign = redo ? 1 : -1;
        EXPECT_EQ(history().historyIndex, before + sign * c.steps);
        EXPECT_EQ(g.model().table.waste.size(), wasteBefore + static_cast<std::size_t>(sign * c.steps));
        EXPECT_EQ(engine().timers().activeCount(), timersBefore) << "the hold's repeat ended with the release";
    }
}

TEST_F(GameTest, FlowUndoButtonsDimWithTheHistory) {
    Game& g = openTable();
    advance(500);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 0.5f);
    EXPECT_FLOAT_EQ(object("redoButton")->alpha, 0.5f);
    drawCards(g, driver(), 1);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 1);
    EXPECT_FLOAT_EQ(object("redoButton")->alpha, 0.5f);
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(300);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 0.5f);
    EXPECT_FLOAT_EQ(object("redoButton")->alpha, 1);
    EXPECT_EQ(object("historyText")->text, "0/1");
}

TEST_F(GameTest, FlowRestartedGameUndoesEarlierMoves) {
    preferences::set("cardsToDraw", 1);
    Game& g = openTable();
    advance(500);
    drawCards(g, driver(), 3);
    const auto waste = g.model().table.waste;
    engine().dispatchSystem(eng::SystemEvent::Suspend);

    restartApp();
    Game& again = openTable();
    advance(500);
    ASSERT_TRUE(again.gameLoaded());
    EXPECT_EQ(again.model().table.waste, waste);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver().tap("undoButton"));
        advance(250);
    }
    EXPECT_TRUE(again.model().table.waste.empty());
    EXPECT_EQ(again.model().table.stock.size(), 24u);
    EXPECT_EQ(history().historyIndex, 0);
}

TEST_F(GameTest, FlowAutoCompleteWinsInTwoSecondsAndUndoesStepByStep) {
    writeLayout(solvedLayout());
    Game& g = openTable();
    advance(500);
    // A resumed solved game offers the button at once.
    ASSERT_FLOAT_EQ(object("autoCompleteButton")->alpha, 1);
    ASSERT_EQ(g.autoCompleteMoves().size(), 20u);
    const int won = preferences::getInt("gamesWon");

    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    EXPECT_FALSE(g.touchable("newButton"));
    EXPECT_FALSE(g.touchable("stock"));
    EXPECT_FALSE(g.touchable(cardName(clubs(9))));
    advance(1999);
    EXPECT_EQ(g.model().table.foundationCardCount(), 51);
    EXPECT_FALSE(g.model().gameWon);
    advance(1);
    EXPECT_EQ(g.model().table.foundationCardCount(), 52);
    EXPECT_TRUE(g.model().gameWon);
    EXPECT_EQ(preferences::getInt("gamesWon"), won + 1);
    advance(300);
    // Unlocked: the buttons are back, the Auto-Complete button stays hidden.
    EXPECT_TRUE(g.touchable("newButton"));
    EXPECT_TRUE(g.touchable(cardName(clubs(9))));
    EXPECT_FLOAT_EQ(object("newButton")->alpha, 1);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 1);
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);
    EXPECT_EQ(history().historyIndex, 20);
    advance(4000);  // the win's cascade plays out (a touch before its end would only end it)
    ASSERT_TRUE(driver().tap("winCloseButton"));  // and its result panel is closed
    advance(400);

    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(driver().tap("undoButton"));
        advance(250);
        EXPECT_EQ(g.model().table.foundationCardCount(), 51 - i);
    }
    EXPECT_TRUE(g.model().gameWon);  // the win stays
    for (int i = 0; i < 20; ++i) g.reapplyMove();
    EXPECT_EQ(g.model().table.foundationCardCount(), 52);
    EXPECT_EQ(preferences::getInt("gamesWon"), won + 1);  // recorded once
}

TEST_F(GameTest, FlowAutoCompleteIsOfferedAfterTheMoveThatSolves) {
    Layout l = solvedLayout();
    // The 9 of spades still lies in the stock: not solved until it is turned.
    l.columns[3].pop_back();
    l.draw = 1;
    writeLayout(l);
    Game& g = openTable();
    advance(500);
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);
    ASSERT_TRUE(driver().tap(cardName(spades(9))));
    advance(300);
    EXPECT_TRUE(g.touchable("autoCompleteButton"));
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 1);
    EXPECT_FLOAT_EQ(object("autoCompleteButton text")->alpha, 1);
    // Undone, the position is no longer solved and the offer goes.
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(300);
    EXPECT_FALSE(g.touchable("autoCompleteButton"));
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);
}
