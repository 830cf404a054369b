// The win as the table shows it: the cards thrown off the foundations, the touch that ends it,
// the New button's pulse, and a show that changes no statistic and no saved game.
#include <cmath>

#include "app/md.h"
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
    advance(300);
    EXPECT_EQ(cardsHome(g), 52) << "the cards glide home";
    EXPECT_FALSE(engine().stage().findByName("winCatcher")) << "gone once its touch was lifted";
    EXPECT_TRUE(g.celebration().pointingAtNew());
    ASSERT_TRUE(driver().tap("undoButton"));
    EXPECT_EQ(history().historyIndex, index - 1) << "the next touch is the table's again";
}

TEST_F(FlowWinTest, NewStopsThePulseAndTheNextDealStartsQuiet) {
    Game& g = won();
    advance(3500);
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
