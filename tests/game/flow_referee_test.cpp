// The referee on the table: a deal played into a lost position shows "This deal can no longer be
// won" once, with its two choices; "Undo to Winnable" goes back to the latest winnable position,
// "New Game" deals; the settings' Referee row turns it off.
#include <algorithm>
#include <string>

#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "storage/preferences.h"

using namespace sol;
using namespace flow;

namespace {

// Vegas, one card drawn, one pass: everything home but the King of spades and the clubs from
// the Four up. The Four lies on top of the stock, the Five beneath it; the Six to the Ten each
// alone on a column, the King of spades on a face-down Jack, the Queen on the face-down King.
// Drawing the Four and playing it wins; drawing the Five over it, with no pass left, loses.
Layout lostBySecondDraw() {
    Layout l = homeUpTo(0);
    l.mode = ScoringMode::Vegas;
    l.draw = 1;
    for (int v = 1; v <= 13; ++v) {
        if (v <= 3) l.foundations[0].push_back(clubs(v));
        l.foundations[1].push_back(diamonds(v));
        l.foundations[2].push_back(hearts(v));
        if (v <= 12) l.foundations[3].push_back(spades(v));
    }
    for (int c = 0; c < 5; ++c) l.columns[static_cast<std::size_t>(c)] = {clubs(6 + c)};
    l.columns[5] = {clubs(11), spades(13)};
    l.faceDown[5] = 1;
    l.columns[6] = {clubs(13), clubs(12)};
    l.faceDown[6] = 1;
    l.stock = {clubs(5), clubs(4)};
    return l;
}

constexpr const char* kLost = "This deal can no longer be won";

}  // namespace

class FlowRefereeTest : public GameTest {
protected:
    Game& open(bool refereeOn = true) {
        preferences::set("enableReferee", refereeOn);
        writeLayout(lostBySecondDraw());
        Game& g = openTable();
        advance(500);
        return g;
    }
    void draw(Game& g) {
        ASSERT_TRUE(driver().tap(cardName(g.model().table.stock.back())));
        advance(500);
    }
    // The notice as a player sees it: the held message line and the two choices.
    bool noticeShown() {
        return object("messageText")->text == kLost && object("messageText")->alpha > 0.99f &&
               object("refereeNewButton")->alpha > 0.99f;
    }
    bool noticeGone() {
        return (object("messageText")->text != kLost || object("messageText")->alpha < 0.01f) &&
               object("refereeUndoButton")->alpha < 0.01f && object("refereeNewButton")->alpha < 0.01f;
    }
};

TEST_F(FlowRefereeTest, ALostPositionIsToldOnceAndUndoGoesBackToTheLatestWinnableOne) {
    Game& g = open();
    EXPECT_TRUE(noticeGone()) << "the deal as it lies is winnable";
    draw(g);  // the Four
    EXPECT_TRUE(noticeGone());
    draw(g);  // the Five over it
    ASSERT_TRUE(noticeShown());
    EXPECT_GT(object("refereeUndoButton")->alpha, 0.99f);
    advance(5000);
    EXPECT_TRUE(noticeShown()) << "the notice waits for an answer";

    ASSERT_TRUE(driver().tap("refereeUndoButton"));
    advance(500);
    EXPECT_EQ(history().historyIndex, 1);
    EXPECT_EQ(g.model().table.waste, std::vector<int>{clubs(4)});
    EXPECT_TRUE(noticeGone());

    // Lost again after a winnable position: a new loss, told again.
    draw(g);
    ASSERT_TRUE(noticeShown());
    // A move answers the notice too; the moves after it are lost as well, and not told again.
    ASSERT_TRUE(driver().tap(cardName(spades(13))));  // the King home
    advance(500);
    ASSERT_EQ(g.model().table.foundations[3].size(), 13u);
    EXPECT_TRUE(noticeGone());
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(500);
    EXPECT_TRUE(noticeGone()) << "told once";
}

TEST_F(FlowRefereeTest, NewGameDealsAFreshGame) {
    Game& g = open();
    draw(g);
    draw(g);
    ASSERT_TRUE(noticeShown());
    const int played = preferences::getInt("gamesPlayed");
    ASSERT_TRUE(driver().tap("refereeNewButton"));
    advance(800);
    EXPECT_EQ(g.model().table.stock.size(), 24u);
    EXPECT_EQ(g.model().moveCount, 0);
    EXPECT_EQ(history().historyIndex, 0);
    EXPECT_EQ(preferences::getInt("gamesPlayed"), played + 1);
    EXPECT_TRUE(noticeGone());
}

TEST_F(FlowRefereeTest, TurnedOffTheRefereeSaysNothing) {
    Game& g = open(false);
    draw(g);
    draw(g);
    EXPECT_TRUE(noticeGone());
    EXPECT_EQ(g.referee()->verdictNow(), SolverVerdict::Unknown) << "nothing was searched";
}

// The settings' Referee row reaches the table when it is built again.
TEST_F(FlowRefereeTest, TheSettingsRowTurnsItOffAndOn) {
    open();
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(400);
    ASSERT_TRUE(driver().tap("referee right"));
    advance(250);
    EXPECT_FALSE(preferences::getBool("enableReferee"));
    driver().key("back");
    advance(600);
    Game* g = dynamic_cast<Game*>(engine().scenes().current());
    ASSERT_NE(g, nullptr);
    draw(*g);
    draw(*g);
    EXPECT_TRUE(noticeGone()) << "off";

    // On again: the table built anew checks the game it resumes.
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(400);
    ASSERT_TRUE(driver().tap("referee right"));
    advance(250);
    EXPECT_TRUE(preferences::getBool("enableReferee"));
    driver().key("back");
    advance(800);
    EXPECT_TRUE(noticeShown());
}

// Without sight or a pointer: the notice is said with its choices, and Tab reaches them among
// the table's buttons, by their labels; Enter on one answers as its tap does.
TEST_F(FlowRefereeTest, TheNoticeIsSaidAndItsChoicesAnswerKeys) {
    Game& g = open();
    auto& said = services().announcements;
    driver().key("space");
    advance(500);
    driver().key("space");
    advance(500);
    ASSERT_TRUE(noticeShown());
    EXPECT_NE(std::find(said.begin(), said.end(), std::string(kLost) + ". Undo to Winnable or New Game."), said.end());

    for (int i = 0; i < 30 && g.keys().describeFocus() != "Undo to Winnable, button"; ++i) {
        driver().key("tab");
        advance(100);
    }
    ASSERT_EQ(g.keys().describeFocus(), "Undo to Winnable, button");
    EXPECT_TRUE(g.keys().ring().shown());
    driver().key("tab");
    advance(100);
    EXPECT_EQ(g.keys().describeFocus(), "New Game, button");
    driver().key("tab", {.shift = true});
    advance(100);
    driver().key("enter");
    advance(500);
    EXPECT_EQ(history().historyIndex, 1) << "back to the latest winnable position";
    EXPECT_TRUE(noticeGone());
    driver().key("tab");
    advance(100);
    EXPECT_NE(g.keys().describeFocus(), "New Game, button") << "gone with the notice";
}
