// Whole games through the scene: a deal played to the win by the hint button in "move" mode,
// and the same interrupted halfway by a restart.
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "hints/shuffles.h"
#include "storage/preferences.h"

using namespace sol;
using namespace flow;

namespace {

// Plays the hint engine on the bare model; true when it wins within the step limit.
bool hintWins(Klondike k) {
    for (int step = 0; step < 2000 && !k.isGameWon(); ++step) {
        std::vector<AutoMove> home;
        if (k.isGameSolved(home)) {
            for (const AutoMove& m : home) k.applyMove({m.cardId}, Pile::Foundation, m.foundationId, MoveKind::Move);
            continue;
        }
        const Hint h = getHint(k);
        if (!h.hasMove()) return false;
        if (h.isStockMove()) {
            k.stockPileTouch();
        } else {
            k.applyMove(std::vector<int>(h.cards.rbegin(), h.cards.rend()), h.toPile, h.toPileId, MoveKind::Move);
        }
    }
    return k.isGameWon();
}

}  // namespace

class FlowPlayTest : public GameTest {
protected:
    // The next catalogue deal when the catalogue has one; otherwise a random deal the hint
    // engine wins, written as a freshly dealt saved game.
    void prepareDeal() {
        preferences::set("cardsToDraw", 3);
        preferences::set("scoreMode", "standard");
        preferences::set("hintAction", "move");
        if (!shuffles().list(false, false).empty()) return;
        eng::Random rng;
        for (std::uint32_t seed = 1; seed < 500; ++seed) {
            Klondike k;
            k.table.deck = *cards::create(eng::engine().files());
            rng.seed(seed);
            k.table.deck.shuffle(rng);
            k.resetForDeal(3, ScoringMode::Standard, -52);
            k.table.distribute();
            if (!hintWins(k)) continue;
            k.isRandomShuffle = true;
            ASSERT_TRUE(engine().files().writeTextAtomic("gameState.json", eng::Folder::Documents,
                                                         eng::jsonPretty(gameStateToJson(k))));
            writeDoc("history.json", "{}");
            history().history.clear();
            history().historyIndex = 0;
            return;
        }
        FAIL() << "no deal among 500 seeds that the hint engine wins";
    }

    // Presses the hint button (and Auto-Complete when offered) until the game is won or
    // `presses` have been made; returns the presses made.
    int play(Game& g, int presses) {
        int made = 0;
        for (; made < presses && !g.model().gameWon; ++made) {
            if (g.touchable("autoCompleteButton") && object("autoCompleteButton")->alpha == 1) {
                const auto n = g.autoCompleteMoves().size();
                EXPECT_TRUE(driver().tap("autoCompleteButton"));
                advance(static_cast<double>(n) * 100 + 400);
                continue;
            }
            EXPECT_TRUE(driver().tap("hintButton"));
            advance(250);
        }
        return made;
    }
};

TEST_F(FlowPlayTest, HintButtonPlaysADealToTheWin) {
    prepareDeal();
    const int won = preferences::getInt("gamesWon");
    Game& g = openTable();
    advance(500);
    play(g, 1500);
    ASSERT_TRUE(g.model().gameWon);
    EXPECT_EQ(g.model().table.foundationCardCount(), 52);
    EXPECT_EQ(preferences::getInt("gamesWon"), won + 1);
    EXPECT_GE(preferences::getInt("gamesPlayed"), 1);
    // Further presses say so and record nothing again.
    ASSERT_TRUE(driver().tap("hintButton"));
    EXPECT_EQ(object("messageText")->text, "Game Won!");
    EXPECT_EQ(preferences::getInt("gamesWon"), won + 1);
}

TEST_F(FlowPlayTest, DealSavedHalfwayIsFinishedAfterARestart) {
    prepareDeal();
    const int won = preferences::getInt("gamesWon");
    Game& g = openTable();
    advance(500);
    ASSERT_EQ(play(g, 40), 40);
    ASSERT_FALSE(g.model().gameWon);
    const auto table = gameStateToJson(g.model());
    engine().dispatchSystem(eng::SystemEvent::Suspend);

    restartApp();
    const int played = preferences::getInt("gamesPlayed");
    Game& again = openTable();
    ASSERT_TRUE(again.gameLoaded());
    EXPECT_EQ(preferences::getInt("gamesPlayed"), played);  // resumed, not dealt again
    EXPECT_EQ(gameStateToJson(again.model()), table);
    advance(500);
    play(again, 1500);
    ASSERT_TRUE(again.model().gameWon);
    EXPECT_EQ(preferences::getInt("gamesWon"), won + 1);
}
