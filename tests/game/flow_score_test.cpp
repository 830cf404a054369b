// The score line, the clock and the stock icon as the table shows them.
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "app/md.h"
#include "engine/log.h"
#include "storage/preferences.h"

using namespace sol;
using namespace flow;

namespace {
// Compared whole with messageText after the refused recycle, so a change to the wording the table
// shows must be made here too.
const char* kNoRecycles =
    "In Vegas mode, you can go through the stockpile only a limited number of times. No more recycles left!";
}

// Only the two Vegas modes charge for the deal, 52 dollars. Plain Vegas starts at -$52 whatever
// was carried, while the cumulative mode subtracts it from the carried sum: 100 - 52 = 48, and 20
// - 52 = -32.
TEST_F(GameTest, FlowDealShowsTheStartScoreOfEachMode) {
    struct Case {
        const char* mode;
        int carried;        // vegasCumulativeScore before the deal
        const char* shown;  // scoreText at the deal
        int carriedAfter;   // vegasCumulativeScore after the deal
        float timeAlpha;
    } cases[] = {
        {"standard", 100, "0", 100, 0},
        {"standard_timed", 100, "0", 100, 1},
        {"vegas", 100, "-$52", 100, 0},
        {"vegas_cumulative", 100, "$48", 48, 0},
        {"vegas_cumulative", 20, "-$32", -32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " after " + std::to_string(c.carried));
        // Each case gets its own restart, and its preferences are set before the table opens,
        // because the opening itself deals and takes the stake.
        restartApp();
        preferences::set("scoreMode", c.mode);
        preferences::set("vegasCumulativeScore", c.carried);
        Game& g = openTable();
        // Guards the case: a resumed game would show its saved score, not the start score under
        // test.
        EXPECT_FALSE(g.gameLoaded());
        EXPECT_EQ(object("scoreText")->text, c.shown);
        EXPECT_EQ(object("movesText")->text, "0");
        // The cumulative stake is written to the preference at the deal, before any move; the
        // other modes leave the carried 100 untouched.
        EXPECT_EQ(preferences::getInt("vegasCumulativeScore"), c.carriedAfter);
        EXPECT_EQ(object("timeText")->alpha, c.timeAlpha);
        EXPECT_EQ(object("timeLabel")->alpha, c.timeAlpha);
    }
}

TEST_F(GameTest, FlowAbandonedCumulativeGameKeepsItsStake) {
    // Dealt at $48 (carried 100), then $30 won on the table.
    Layout l = solvedLayout();
    l.mode = ScoringMode::VegasCumulative;
    writeLayout(l);
    // writeLayout has already emptied the history. The model is built a second time to raise its
    // score, and only gameState.json is written over.
    Klondike k = model(l);
    k.scoreState.vegasCumulative = 78;
    ASSERT_TRUE(engine().files().writeTextAtomic("gameState.json", eng::Folder::Documents,
                                                 eng::jsonPretty(gameStateToJson(k))));
    preferences::set("scoreMode", "vegas_cumulative");
    // What the deal left behind, 100 - 52. The table's own 78 lives only in the saved game, so the
    // two figures differ on purpose.
    preferences::set("vegasCumulativeScore", 48);
    Game& g = openTable();
    ASSERT_TRUE(g.gameLoaded());
    EXPECT_EQ(object("scoreText")->text, "$78");

    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_TRUE(driver().tap("newGameButton"));
    advance(600);
    // The new stake is taken from the carried 48, not from the 78 of the abandoned table.
    EXPECT_EQ(preferences::getInt("vegasCumulativeScore"), -4);
    EXPECT_EQ(object("scoreText")->text, "-$4");
}

// The clock runs on from step to step, and every full ten seconds cost 2 points. At 59 s five
// penalties have fallen (10, 20, 30, 40, 50), giving -10; the sixth comes with the full minute.
TEST_F(GameTest, FlowTimedClockAndPenalty) {
    preferences::set("scoreMode", "standard_timed");
    openTable();
    struct Step {
        double advanceMs;
        const char* time;
        const char* score;
    } steps[] = {
        {9000, "9s", "0"},  {1000, "10s", "-2"},    {10000, "20s", "-4"},
        {10000, "30s", "-6"}, {29000, "59s", "-10"}, {1000, "1m 00s", "-12"},
    };
    for (const Step& s : steps) {
        advance(s.advanceMs);
        EXPECT_EQ(object("timeText")->text, s.time);
        EXPECT_EQ(object("scoreText")->text, s.score);
    }
    // The penalty is shown as a score change and fades in.
    EXPECT_EQ(object("scoreDeltaText")->text, "-2");
    advance(400);
    EXPECT_FLOAT_EQ(object("scoreDeltaText")->alpha, 1);
    // The clock stands at 63 s by now, short of the next penalty at 70 s, which would show the
    // change again.
    advance(2600);
    EXPECT_FLOAT_EQ(object("scoreDeltaText")->alpha, 0);
}

TEST_F(GameTest, FlowUntimedClockCountsWithoutPenalty) {
    Game& g = openTable();
    // In the timed mode these 60 seconds would cost 12 points. Here the clock still counts and its
    // text is kept up to date, only transparent.
    advance(60000);
    EXPECT_EQ(g.model().elapsedSeconds, 60);
    EXPECT_EQ(object("timeText")->text, "1m 00s");
    EXPECT_EQ(object("scoreText")->text, "0");
    EXPECT_EQ(object("timeText")->alpha, 0);
}

TEST_F(GameTest, FlowWonGameStopsTheClock) {
    Layout l = solvedLayout();
    l.mode = ScoringMode::StandardTimed;
    l.time = 95;
    writeLayout(l);
    Game& g = openTable();
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    // Twenty cards go home at 100 ms each, so the win falls at 2000 ms.
    advance(2100);
    ASSERT_TRUE(g.model().gameWon);
    const std::string score = object("scoreText")->text;
    const int seconds = g.model().elapsedSeconds;
    // Twenty seconds would cross two penalty marks if the clock still ran, so the score would show
    // it as well as the time.
    advance(20000);
    EXPECT_EQ(g.model().elapsedSeconds, seconds);
    EXPECT_EQ(object("scoreText")->text, score);
}

TEST_F(GameTest, FlowVegasOneCardRefusesTheRecycle) {
    Layout l;
    l.mode = ScoringMode::Vegas;
    l.draw = 1;
    l.columns[0] = {spades(13)};
    l.restInStock = false;  // everything else in the waste, stock empty
    writeLayout(l);
    eng::log::Capture log;
    Game& g = openTable();
    advance(500);  // the restored cards have flown from the stock to their places
    EXPECT_EQ(object("stockIcon")->imagePath, "assets/stockPileCross.png");
    // A copy, not a reference, so it still holds the order before the tap.
    const auto waste = g.model().table.waste;

    ASSERT_TRUE(driver().tap("stock"));
    EXPECT_EQ(g.model().table.waste, waste);
    EXPECT_TRUE(g.model().table.stock.empty());
    // A refused recycle is no move: it leaves nothing to undo.
    EXPECT_FALSE(history().hasPrevHistory());
    EXPECT_EQ(object("messageText")->text, kNoRecycles);
    EXPECT_FLOAT_EQ(object("messageText")->x, md().cwc);
    EXPECT_FLOAT_EQ(object("messageText")->y, object("newButton")->y - 3 * object("newButton")->height);
    EXPECT_FLOAT_EQ(object("messageText")->fontSize, 14 * md().sizingRatio);
    advance(400);
    EXPECT_FLOAT_EQ(object("messageText")->alpha, 1);
    // 3.1 seconds after the tap the message has faded out by itself.
    advance(2700);
    EXPECT_FLOAT_EQ(object("messageText")->alpha, 0);
}

TEST_F(GameTest, FlowVegasThreeCardsIconFollowsTheRecycles) {
    Layout l;
    l.mode = ScoringMode::Vegas;
    l.draw = 3;
    l.columns[0] = {spades(13)};
    l.waste = {clubs(2), clubs(3), clubs(4)};
    l.restInStock = false;
    writeLayout(l);
    Game& g = openTable();
    advance(500);
    auto icon = [&] { return object("stockIcon")->imagePath; };
    const std::string circle = "assets/stockPileCircle.png", cross = "assets/stockPileCross.png";
    EXPECT_EQ(icon(), circle);

    // Recycle, draw the whole stock again (in turns of three), recycle: the third pass is the last.
    ASSERT_TRUE(driver().tap("stock"));
    // The count is that of the pass now being played, so the first recycle makes it 2.
    EXPECT_EQ(g.model().recycleCount, 2);
    EXPECT_EQ(icon(), circle);
    // The stock's top card is looked up again for each tap, since every turn takes three cards
    // away. The 51 cards outside the column need 17 turns.
    while (!g.model().table.stock.empty()) {
        ASSERT_TRUE(driver().tap(cardName(g.model().table.stock.back())));
        advance(250);
    }
    ASSERT_TRUE(driver().tap("stock"));
    EXPECT_EQ(g.model().recycleCount, 3);
    // The cross appears as the last pass begins, with the stock still full: it tells that no
    // recycle will follow.
    EXPECT_EQ(icon(), cross);

    // Undoing the recycle gives the pass back, and the icon follows without any time passing.
    ASSERT_TRUE(driver().tap("undoButton"));
    EXPECT_EQ(g.model().recycleCount, 2);
    EXPECT_EQ(icon(), circle);
}
