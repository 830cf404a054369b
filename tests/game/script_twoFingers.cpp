// Two fingers on the table, replayed from a script: one holds undo (or redo) while another taps
// Auto-Complete, then lets go while the table is locked. The run must play out on a legal table,
// the hold must not outlive its finger, and every pressed look must come back.
#include <cmath>
#include <string>

#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"
#include "tests/support/scriptReplay.h"

#include "engine/log.h"
#include "rules/gameState.h"
#include "rules/history.h"
#include "rules/moveRules.h"

using namespace sol;
using namespace flow;

namespace {

// Each foundation from the Ace up in one suit.
::testing::AssertionResult foundationsInOrder(const Klondike& k) {
    const TableModel& t = k.table;
    for (int f = 1; f <= 4; ++f) {
        const std::vector<int>& pile = t.foundation(f);
        for (std::size_t i = 0; i < pile.size(); ++i) {
            const Card& c = t.card(pile[i]);
            const bool fits = i == 0 ? moverules::fitsEmptyFoundation(c)
                                     : moverules::fitsOnFoundationCard(c, t.card(pile[i - 1]));
            if (!fits)
                return ::testing::AssertionFailure()
                       << "foundation " << f << ": " << c.rank << " of " << c.suit << " at place " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

class TwoFingerScript : public GameTest {
protected:
    // A script item for finger `id` at the centre of a named object.
    eng::Json touch(double t, const char* phase, int id, const std::string& name) {
        float x = 0, y = 0;
        EXPECT_TRUE(driver().centre(name, x, y)) << name;
        return {{"t", t}, {"touch", phase}, {"id", id}, {"x", x}, {"y", y}};
    }
};

TEST_F(TwoFingerScript, AHoldLiftedDuringAutoCompleteEndsAndTheRunStaysLegal) {
    struct Case {
        const char* held;
        const char* alsoPressed;  // a third finger on another control as the run starts
    } cases[] = {{"undoButton", "newButton"}, {"redoButton", "stock"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        restartApp();
        Layout l = solvedLayout();
        l.columns[3].pop_back();  // the 9 of spades in the stock: turning it solves the game
        l.draw = 1;
        writeLayout(l);
        Game& g = openTable();
        advance(500);
        ASSERT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);

        // Finger 1 turns the 9 of spades (and, for redo, takes it back so redo has a step).
        eng::Json script = eng::Json::array();
        script.push_back(touch(0, "began", 1, cardName(spades(9))));
        script.push_back(touch(50, "ended", 1, cardName(spades(9))));
        const bool redo = std::string(c.held) == "redoButton";
        if (redo) {
            script.push_back(touch(400, "began", 1, "undoButton"));
            script.push_back(touch(450, "ended", 1, "undoButton"));
            script.push_back(touch(800, "began", 1, "redoButton"));
            script.push_back(touch(850, "ended", 1, "redoButton"));
        }
        const double t0 = redo ? 1400 : 600;
        // Finger 1 holds, finger 3 presses, finger 2 taps Auto-Complete, then both let go locked.
        const std::string other = c.alsoPressed;
        script.push_back(touch(t0, "began", 1, c.held));
        script.push_back(touch(t0 + 10, "began", 3, other));
        script.push_back(touch(t0 + 40, "began", 2, "autoCompleteButton"));
        script.push_back(touch(t0 + 60, "ended", 2, "autoCompleteButton"));
        script.push_back(touch(t0 + 150, "ended", 1, c.held));
        script.push_back(touch(t0 + 170, "ended", 3, other));
        script.push_back({{"t", t0 + 6000}, {"quit", true}});  // the script's end: the run played out
        const auto items = eng::parseScript(script);
        ASSERT_EQ(items.size(), script.size());

        testsupport::replay(engine(), items, [&](const eng::ScriptItem&) {
            ASSERT_TRUE(foundationsInOrder(g.model()));
        });
        EXPECT_TRUE(foundationsInOrder(g.model()));
        EXPECT_EQ(g.model().table.foundationCardCount(), 52);
        EXPECT_TRUE(g.model().gameWon);
        const int index = history().historyIndex;
        advance(2000);  // no repeat left running
        EXPECT_EQ(history().historyIndex, index);
        EXPECT_EQ(g.model().table.foundationCardCount(), 52);

        // Every pressed look is back: no disc behind the buttons, the stock at full size.
        EXPECT_NEAR(object(std::string(c.held) + " icon")->alpha, 0, 0.02);
        if (other == "stock") {
            EXPECT_FLOAT_EQ(object("stock")->xScale, 1);
        } else {
            EXPECT_NEAR(object(other + " icon")->alpha, 0, 0.02);
        }
        // And the game's own save loads.
        g.saveGameState();
        Klondike again;
        again.table.deck = g.model().table.deck;
        std::string why;
        EXPECT_TRUE(gameStateFromJson(eng::jsonParse(*readDoc("gameState.json")).value(), again, why)) << why;
    }
}

// The keys of undo, redo, hint and New follow their buttons' lock exactly, in the simulator as in
// a player's build: pressed during the run they neither undo nor end it.
TEST_F(TwoFingerScript, KeysDuringAutoCompleteDoWhatItsLockedButtonsDo) {
    eng::KeyModifiers ctrl;
    ctrl.ctrl = true;
    const struct Case {
        const char* environment;
        const char* key;
        eng::KeyModifiers mods;
    } cases[] = {{"simulator", "u", {}}, {"simulator", "r", {}}, {"device", "u", {}}, {"device", "r", {}},
                 {"simulator", "h", {}}, {"simulator", "n", {}}, {"simulator", "z", ctrl}, {"device", "y", ctrl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + (c.mods.ctrl ? "Ctrl+" : "") + c.key);
        phone.environment = c.environment;
        restartApp();
        writeLayout(solvedLayout());
        Game& g = openTable();
        advance(500);
        ASSERT_EQ(g.autoCompleteMoves().size(), 20u);
        ASSERT_TRUE(driver().tap("autoCompleteButton"));
        advance(350);  // three steps played
        ASSERT_EQ(g.model().table.foundationCardCount(), 35);
        services().announcements.clear();
        EXPECT_TRUE(driver().key(c.key, c.mods)) << "the table takes the key";
        EXPECT_EQ(history().historyIndex, 3) << "nothing undone or redone";
        EXPECT_EQ(engine().scenes().overlayName(), "") << "no dialog over the run";
        if (!c.mods.ctrl) {
            ASSERT_FALSE(services().announcements.empty());
            EXPECT_EQ(services().announcements.back(), "Not available now.");
        }
        advance(2000);
        EXPECT_TRUE(foundationsInOrder(g.model()));
        EXPECT_EQ(g.model().table.foundationCardCount(), 52) << "the run played out";
        EXPECT_TRUE(g.model().gameWon);
        EXPECT_EQ(history().historyIndex, 20);
    }
}

// Should the table change under the run all the same (a call from outside its locked buttons),
// the run ends at the step that no longer fits rather than build a foundation out of order.
TEST_F(TwoFingerScript, AnUndoFromOutsideTheButtonsEndsTheRunOnALegalTable) {
    writeLayout(solvedLayout());
    Game& g = openTable();
    advance(500);
    ASSERT_EQ(g.autoCompleteMoves().size(), 20u);
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    eng::log::Capture log;
    advance(350);  // three steps played, the third taken back
    g.undoMove();
    for (int t = 0; t < 40; ++t) {
        advance(100);
        ASSERT_TRUE(foundationsInOrder(g.model()));
    }
    // The run ended at the step that no longer fitted, rather than trying each later one.
    EXPECT_LT(g.model().table.foundationCardCount(), 52);
    EXPECT_FALSE(log.contains("move refused")) << "a step of the run was tried on a changed table";
    // The table is given back, and the player finishes the game by hand.
    EXPECT_TRUE(g.touchable("newButton"));
    EXPECT_TRUE(g.touchable("undoButton"));
    EXPECT_FLOAT_EQ(object("newButton")->alpha, 1);
}

}  // namespace
