// The win as the table shows it: the cards thrown off the foundations, the touch that ends it,
// the result panel that follows, the New button's few pulses once it is closed, and a show
// that changes no statistic and no saved game.
#include <cmath>

#include "app/md.h"
#include "rules/scoring.h"
#include "storage/preferences.h"
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

using namespace sol;
using namespace flow;
using Json = nlohmann::json;

namespace {

// Everything home but the King of spades, which lies alone in column 1.
Layout oneFromTheWin() {
    Layout l = allHome();
    l.foundations[3].pop_back();
    l.columns[0] = {spades(13)};
    return l;
}

}  // namespace

class FlowWinTest : public GameTest {
protected:
    Game& won() {
        writeLayout(oneFromTheWin());
        Game& g = openTable();
        advance(500);
        EXPECT_TRUE(driver().tap(cardName(spades(13))));
        EXPECT_TRUE(g.model().gameWon);
        return g;
    }
    // Cards resting on their foundations, upright.
    int cardsHome(const Game& g) {
        int home = 0;
        for (int id = 1; id <= 52; ++id) {
            const auto& img = *object(cardName(id));
            const Card& c = g.model().table.card(id);
            home += c.pile == Pile::Foundation && std::abs(img.x - g.geometry().foundationXOf(c.foundationId)) < 0.01f &&
                    std::abs(img.y - g.geometry().topRowY) < 0.01f && img.rotation == 0;
        }
        return home;
    }
    // The result panel, up once the show is over and the cards have landed, closed by its button.
    void closeThePanel() {
        ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
        ASSERT_TRUE(driver().tap("winCloseButton"));
        advance(400);
        ASSERT_EQ(engine().scenes().overlayName(), "");
    }
    int cardsBelowTheScreen(const Game& g) {
        const float bottom = md().ch + md().bleedHeightHalf - g.geometry().tableShiftY;
        int gone = 0;
        for (int id = 1; id <= 52; ++id) gone += object(cardName(id))->y > bottom;
        return gone;
    }
};

TEST_F(FlowWinTest, TheCardsLeaveTheFoundationsThenNewIsPointedAt) {
    Game& g = won();
    EXPECT_EQ(object("messageText")->text, "Game Won!");
    advance(250);
    EXPECT_EQ(cardsHome(g), 52) << "the last card lands first";
    EXPECT_TRUE(g.celebration().cascading());

    advance(1200);  // 1.45 s: about 30 cards have left, the first ones already below the screen
    const int home = cardsHome(g), gone = cardsBelowTheScreen(g);
    EXPECT_GT(gone, 5);
    EXPECT_LT(home, 30);
    EXPECT_GT(home, 10) << "the Aces wait their turn";
    EXPECT_EQ(g.model().table.foundationCardCount(), 52) << "only the display moves";

    advance(1900);  // 3.35 s: the show is over, the cards are back home
    EXPECT_FALSE(g.celebration().cascading());
    EXPECT_EQ(cardsHome(g), 52);
    EXPECT_FALSE(engine().stage().findByName("winCatcher"));
    advance(600);  // the cards have landed: the result panel
    closeThePanel();
    ASSERT_TRUE(g.celebration().pointingAtNew());
    float largest = 0;
    for (int step = 0; step < 90; ++step) {
        advance(1000.0 / 60);
        largest = std::max(largest, object("newButton")->xScale);
    }
    EXPECT_GT(largest, 1.1f) << "New swells in its pulse";

    // A move after the win puts the New button at rest.
    ASSERT_TRUE(driver().tap("undoButton"));
    EXPECT_FALSE(g.celebration().pointingAtNew());
    EXPECT_EQ(object("newButton")->xScale, 1.f);
    advance(2000);
    EXPECT_EQ(object("newButton")->xScale, 1.f);
    EXPECT_EQ(g.model().table.column(1), std::vector<int>{spades(13)});
}

// A few pulses point at New, then it rests: a pulse for ever kept the window drawing 26 frames
// a second for as long as the won table was left.
// Reduced motion: no cascade; the last card's short glide, then the result panel at once.
TEST_F(FlowWinTest, WithReducedMotionTheCardsStayHomeAndThePanelFollowsTheLastGlide) {
    sol::preferences::set("reducedMotion", "on");
    Game& g = won();
    EXPECT_FALSE(g.celebration().cascading());
    advance(150);
    EXPECT_EQ(cardsHome(g), 52) << "the last card's glide is short";
    EXPECT_EQ(cardsBelowTheScreen(g), 0);
    EXPECT_EQ(engine().scenes().overlayName(), "winPanel");
}

TEST_F(FlowWinTest, NewPulsesAFewTimesThenRests) {
    Game& g = won();
    advance(4000);
    closeThePanel();
    ASSERT_TRUE(g.celebration().pointingAtNew());
    advance(8000);
    EXPECT_FALSE(g.celebration().pointingAtNew());
    EXPECT_EQ(object("newButton")->xScale, 1.f);
    EXPECT_FALSE(engine().tweens().anyRunning()) << "nothing moves on the won table";
}

TEST_F(FlowWinTest, ATouchEndsTheCascadeAndDoesNothingElse) {
    Game& g = won();
    advance(1000);
    ASSERT_TRUE(g.celebration().cascading());
    ASSERT_LT(cardsHome(g), 52);
    const int index = history().historyIndex;
    ASSERT_TRUE(driver().press("undoButton"));
    EXPECT_FALSE(g.celebration().cascading());
    ASSERT_TRUE(driver().release("undoButton"));
    EXPECT_EQ(history().historyIndex, index) << "the touch that ends the show is no undo";
    advance(250);
    EXPECT_EQ(cardsHome(g), 52) << "the cards glide home";
    EXPECT_FALSE(engine().stage().findByName("winCatcher")) << "gone once its touch was lifted";
    EXPECT_EQ(engine().scenes().overlayName(), "") << "the panel waits for the cards to land";
    advance(300);
    closeThePanel();
    EXPECT_TRUE(g.celebration().pointingAtNew());
    ASSERT_TRUE(driver().tap("undoButton"));
    EXPECT_EQ(history().historyIndex, index - 1) << "the next touch is the table's again";
}

TEST_F(FlowWinTest, NewStopsThePulseAndTheNextDealStartsQuiet) {
    Game& g = won();
    advance(4000);
    closeThePanel();
    ASSERT_TRUE(g.celebration().pointingAtNew());
    ASSERT_TRUE(driver().press("newButton"));
    EXPECT_FALSE(g.celebration().pointingAtNew());
    EXPECT_EQ(object("newButton")->xScale, 1.f);
    ASSERT_TRUE(driver().release("newButton"));
    advance(400);
    ASSERT_TRUE(driver().tap("newGameButton"));
    advance(1000);
    EXPECT_FALSE(g.model().gameWon);
    EXPECT_EQ(g.model().table.stock.size(), 24u) << "dealt";
    EXPECT_FALSE(g.celebration().cascading());
    EXPECT_FALSE(g.celebration().pointingAtNew());
    advance(3000);
    EXPECT_EQ(object("newButton")->xScale, 1.f);
}

TEST_F(FlowWinTest, TheNewGameKeyInTheMiddleOfTheShowPutsTheCardsBackAtOnce) {
    Game& g = won();
    advance(1000);
    ASSERT_LT(cardsHome(g), 40);
    engine().dispatchKey({"f2", eng::KeyPhase::Down});
    ASSERT_EQ(engine().scenes().overlayName(), "newGame");
    EXPECT_EQ(cardsHome(g), 52) << "home before the dialog pauses every glide";
    EXPECT_FALSE(g.celebration().cascading());
    EXPECT_FALSE(engine().stage().findByName("winCatcher"));
}

// One card to go: the run ends at 100 ms, halfway through the button's 200 ms fade-out, and
// the button must still end transparent rather than stay half drawn over the won table.
TEST_F(FlowWinTest, AOneCardAutoCompleteLeavesNoFadedButton) {
    writeLayout(oneFromTheWin());
    Game& g = openTable();
    advance(500);
    ASSERT_FLOAT_EQ(object("autoCompleteButton")->alpha, 1);
    ASSERT_EQ(g.autoCompleteMoves().size(), 1u);
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    advance(1000);
    ASSERT_TRUE(g.model().gameWon);
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);
    EXPECT_FLOAT_EQ(object("autoCompleteButton text")->alpha, 0);
    EXPECT_FLOAT_EQ(object("newButton")->alpha, 1);
}

// The show is display only: the same win, with or without it, writes the same statistics and
// the same saved game.
TEST_F(FlowWinTest, TheShowChangesNoStatisticAndNoSavedGame) {
    struct Files {
        Json config, state, history;
    };
    auto runWin = [&](bool watchTheShow) {
        removeDoc("config.json");
        restartApp();  // default preferences, from no file
        won();
        if (watchTheShow) {
            advance(1500);
            driver().tap("settingsButton");  // ends the cascade, opens nothing
            advance(5000);
            closeThePanel();
            driver().tapAt(md().cwc, 300);  // the open table
            advance(500);
        }
        engine().dispatchSystem(eng::SystemEvent::Suspend);
        Files f{eng::jsonParse(*readDoc("config.json")).value_or(Json()),
                eng::jsonParse(*readDoc("gameState.json")).value_or(Json()),
                eng::jsonParse(*readDoc("history.json")).value_or(Json())};
        f.config.erase("gamesPlayedTime");  // the time in the foreground, which the show lengthens
        return f;
    };
    const Files quick = runWin(false), watched = runWin(true);
    EXPECT_EQ(watched.config, quick.config);
    EXPECT_EQ(watched.state, quick.state);
    EXPECT_EQ(watched.history, quick.history);
    EXPECT_EQ(quick.config.value("gamesWon", 0), 1) << "the win itself is recorded";
    EXPECT_TRUE(quick.state.value("gameWon", false));
}

// ---------------------------------------------------------------- the result panel

TEST_F(FlowWinTest, TheResultPanelShowsTheGameAndItsRecords) {
    Game& g = won();
    advance(4000);
    ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
    EXPECT_EQ(object("winScore")->text, object("scoreText")->text);
    EXPECT_EQ(object("winTime")->text, formatTime(g.model().elapsedSeconds));
    EXPECT_EQ(object("winMoves")->text, std::to_string(g.model().moveCount));
    // The first win of these preferences: both records are its own.
    EXPECT_EQ(object("winMarks")->text, "New high score!   New best time!");
    driver().tap("undoButton");
    advance(300);
    EXPECT_TRUE(g.model().table.foundationCardCount() == 52) << "the table waits beneath the panel";

    // Back closes it as Close does: the won table to look at, New pointed at.
    engine().dispatchKey({"back", eng::KeyPhase::Down});
    engine().dispatchKey({"back", eng::KeyPhase::Up});
    advance(400);
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_TRUE(g.model().gameWon);
    EXPECT_TRUE(g.celebration().pointingAtNew());
}

// The win is said once, at once and in full (its marks one space apart); the panel that
// follows the show names itself and says no figure again.
TEST_F(FlowWinTest, TheWinIsSaidOnceInFull) {
    Game& g = won();
    advance(4000);
    ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
    std::vector<std::string> wins;
    for (const std::string& s : services().announcements)
        if (s.find("Score") != std::string::npos && s.rfind("Table. ", 0) != 0) wins.push_back(s);  // not the start's
    ASSERT_EQ(wins.size(), 1u) << testing::PrintToString(services().announcements);
    EXPECT_EQ(wins.front(), "Game won! Score: " + object("winScore")->text + ". Time: " + object("winTime")->text +
                                ". Moves: " + std::to_string(g.model().moveCount) + ". New high score! New best time!");
    EXPECT_EQ(services().announcements.back(), "Result");
}

TEST_F(FlowWinTest, TheResultPanelMarksOnlyTheRecordsTheWinSet) {
    preferences::set("highscore3CardStandard", 100000);
    preferences::set("bestTime3Card", 50);
    Layout l = oneFromTheWin();
    l.time = 100;
    writeLayout(l);
    openTable();
    advance(500);
    ASSERT_TRUE(driver().tap(cardName(spades(13))));
    advance(4000);
    ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
    EXPECT_EQ(object("winMarks")->text, "");
}

TEST_F(FlowWinTest, TheResultPanelsNewGameDealsWithoutTheQuestion) {
    Game& g = won();
    const int played = preferences::getInt("gamesPlayed"), wins = preferences::getInt("gamesWon");
    advance(4000);
    ASSERT_TRUE(driver().tap("winNewGameButton"));
    advance(100);
    EXPECT_NE(engine().scenes().overlayName(), "newGame") << "nothing is lost: no question";
    advance(1000);
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_FALSE(g.model().gameWon);
    EXPECT_EQ(g.model().table.stock.size(), 24u) << "dealt";
    EXPECT_EQ(preferences::getInt("gamesPlayed"), played + 1);
    EXPECT_EQ(preferences::getInt("gamesWon"), wins);
    EXPECT_FALSE(g.celebration().pointingAtNew());
}

TEST_F(FlowWinTest, ASuspendUnderThePanelSavesTheWonGame) {
    won();
    advance(4000);
    ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    const Json state = eng::jsonParse(*readDoc("gameState.json")).value_or(Json());
    EXPECT_TRUE(state.value("gameWon", false)) << "a restart must not find the game before its win";
}
