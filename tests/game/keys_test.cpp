// Keyboard play and what the game says, through the engine's key dispatch: the sentences of a
// scripted sequence of moves, the table's focus and its ring, held cards put back, and the
// keys of the screens (a dialog's default button, the theme selector's rows of swatches,
// the statistics' Reset).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/md.h"
#include "screens/announcer.h"
#include "screens/motion.h"
#include "screens/settings.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "tests/game/table_fixture.h"

using namespace sol;
using namespace tabletest;

namespace {

// The five device shapes, in pixels.
const struct Shape {
    const char* name;
    int w, h;
} kShapes[] = {{"phone", 1080, 1920}, {"tall", 1080, 2340}, {"tablet", 1536, 2048},
               {"square", 1440, 1440}, {"small", 720, 1280}};

class KeysTest : public TableTest {
protected:
    bool key(const std::string& k, eng::KeyModifiers mods = {}) {
        const bool used = driver().key(k, mods);
        advance(300);
        return used;
    }
    static eng::KeyModifiers shift() {
        eng::KeyModifiers m;
        m.shift = true;
        return m;
    }
    std::vector<std::string>& said() { return services().announcements; }
    // The focus rings drawn now, wherever they lie: those shown inside shown groups.
    static void shownRings(const eng::Group& g, std::vector<const eng::DisplayObject*>& out) {
        for (const eng::ObjPtr& c : g.children()) {
            if (!c->isVisible) continue;
            if (c->name == "focusRing") out.push_back(c.get());
            if (c->kind() == eng::ObjKind::Group) shownRings(static_cast<const eng::Group&>(*c), out);
        }
    }
    std::vector<const eng::DisplayObject*> shownRings() {
        std::vector<const eng::DisplayObject*> out;
        shownRings(engine().stage(), out);
        return out;
    }
    // Column 1: 8♠; column 2: Q♣ face down under 7♥; column 4: 2♣; A♣ home on foundation 1.
    // The stock's top is then K♠, Q♠, J♠.
    Game& smallTable() {
        return table(Layout{.columns = {{1, {{spades(8)}}}, {2, {{clubs(12), false}, {hearts(7)}}}, {4, {{clubs(2)}}}},
                            .foundations = {{1, {clubs(1)}}}});
    }
};

TEST_F(KeysTest, AScriptedSequenceOfMovesSaysTheExpectedSentences) {
    Game& g = smallTable();
    said().clear();
    const struct Step {
        const char* key;
        bool shifted;
        const char* sentence;
    } steps[] = {
        {"2", false, "Column 2: 1 face-down, seven of hearts"},
        {"enter", false, "Picked up seven of hearts from column 2. Choose where to drop."},
        {"1", false, "Column 1: eight of spades. Holding seven of hearts"},
        {"enter", false, "Seven of hearts onto eight of spades, column 1. Revealed queen of clubs."},
        {"u", false, "Undo: Seven of hearts back to column 2. Queen of clubs turned face down."},
        {"r", false, "Redo: Seven of hearts onto eight of spades, column 1. Revealed queen of clubs."},
        {"4", true, "Column 4: two of clubs"},  // Shift with a digit is the digit
        {"enter", true, "Two of clubs to foundation 1."},
        {"space", false, "Drew 3 cards. Waste: jack of spades."},
        {"1", false, "Column 1: eight of spades, seven of hearts"},
        {"enter", false, "Picked up seven of hearts from column 1. Choose where to drop."},
        {"3", false, "Column 3: empty. Holding seven of hearts"},
        {"enter", false, "Cannot move seven of hearts to column 3."},
        {"up", false, "Foundation 1: two of clubs"},
        {"f", false, "Foundations: two of clubs; empty; empty; empty"},
        {"1", false, "Column 1: eight of spades, seven of hearts"},
        {"up", false, "Eight of spades, 2 cards"},
        {"enter", false, "Picked up eight of spades and 1 more from column 1. Choose where to drop."},
        {"back", false, "Put back eight of spades."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        said().clear();
        if (std::string(s.key) == "back") {
            engine().dispatchKey({"back", eng::KeyPhase::Up});  // the app-wide back key
            advance(300);
        } else {
            EXPECT_TRUE(key(s.key, s.shifted ? shift() : eng::KeyModifiers{}));
        }
        ASSERT_FALSE(said().empty());
        EXPECT_EQ(said().back(), s.sentence);
    }
    // The refused and the put-back cards lie home again; nothing moved but the three moves.
    expectHome(g, hearts(7));
    expectHome(g, spades(8));
    EXPECT_EQ(g.model().table.column(1), (std::vector<int>{spades(8), hearts(7)}));
}

// The ring as drawn (its outer outline's width included, centred on its edge) stays inside the
// 320-wide content area and the screen's height on every pile and button the focus reaches, at
// every device shape and with the stock on either side: column 7 and the last foundation stand
// at one edge, the stock and column 1 at the other.
TEST_F(KeysTest, TheRingStaysInsideTheContentAreaOnEveryPile) {
    for (const Shape& shape : kShapes) {
        for (const char* side : {"left", "right"}) {
            SCOPED_TRACE(std::string(shape.name) + ", stock " + side);
            setScreen(shape.w, shape.h);
            preferences::set("gamePosition", side);
            Game& g = smallTable();
            const Md& m = md();
            key("7");
            const std::size_t spots = 6 + 7 + 6;  // the top row, the columns, the HUD's buttons: once round
            for (std::size_t i = 0; i < spots; ++i) {
                const eng::ObjPtr ring = g.keys().ring().outline();
                ASSERT_TRUE(ring && g.keys().ring().shown());
                const eng::Bounds b = ring->contentBounds();
                const float half = ring->strokeWidth * 0.5f;
                const TableSpot& at = g.keys().spot();
                SCOPED_TRACE(at.button >= 0 ? "button " + std::to_string(at.button)
                                            : std::to_string(static_cast<int>(at.pile)) + " " + std::to_string(at.id));
                EXPECT_GE(b.xMin - half, 0.f);
                EXPECT_LE(b.xMax + half, m.cw);
                EXPECT_GE(b.yMin - half, -m.bleedHeightHalf);
                EXPECT_LE(b.yMax + half, m.ch + m.bleedHeightHalf);
                // Cut back at an edge, it still lies around the whole card.
                if (at.button < 0) {
                    EXPECT_GT(b.xMax - b.xMin, g.geometry().cardWidth);
                }
                key("tab");
            }
        }
    }
}

TEST_F(KeysTest, TheRingShowsAtTheFirstKeyFollowsTheFocusAndATouchHidesIt) {
    Game& g = smallTable();
    EXPECT_FALSE(engine().keyFocusShown());
    EXPECT_FALSE(g.keys().ring().shown()) << "no ring before a key";
    EXPECT_TRUE(key("right"));
    EXPECT_TRUE(g.keys().ring().shown()) << "the first key shows the focus where it is";
    EXPECT_EQ(g.keys().spot(), (TableSpot{Pile::Column, 1})) << "and does not move it";
    key("right");
    EXPECT_EQ(g.keys().spot(), (TableSpot{Pile::Column, 2}));
    const eng::ObjPtr ring = g.keys().ring().outline();
    EXPECT_NEAR(ring->x, g.geometry().columnXOf(2), 0.01f);
    key("up");  // past the only face-up card: the top row
    EXPECT_EQ(g.keys().spot().pile, Pile::Waste) << "the waste stands above column 2";
    key("tab", shift());
    EXPECT_EQ(g.keys().spot().pile, Pile::Stock);

    // Held cards lift, and a touch puts them back and hides the ring.
    key("2");
    key("enter");
    ASSERT_EQ(g.keys().heldCards(), (std::vector<int>{hearts(7)}));
    driver().tap("card " + std::to_string(spades(8)));
    advance(400);
    EXPECT_FALSE(engine().keyFocusShown());
    EXPECT_FALSE(g.keys().ring().shown());
    EXPECT_TRUE(g.keys().heldCards().empty());
    expectHome(g, hearts(7));
}

// Cards held when a new deal comes are let go: an Enter after it drops nothing of the old deal.
TEST_F(KeysTest, ANewDealLetsGoOfHeldCards) {
    Game& g = smallTable();
    key("2");
    key("enter");
    ASSERT_FALSE(g.keys().heldCards().empty());
    key("n");
    key("enter");  // the dialog's New Game
    advance(600);
    ASSERT_EQ(engine().scenes().overlayName(), "");
    EXPECT_TRUE(g.keys().heldCards().empty());
    const int moves = g.model().moveCount;
    key("1");
    key("enter");
    EXPECT_EQ(g.model().moveCount, moves) << "Enter picks up again rather than dropping old cards";
}

TEST_F(KeysTest, LettersActAsTheirButtonsAndOnlyWhileTheyAnswer) {
    Game& g = smallTable();
    EXPECT_TRUE(key("space"));
    ASSERT_EQ(history().historyIndex, 1);
    EXPECT_TRUE(key("u"));
    EXPECT_EQ(history().historyIndex, 0);
    said().clear();
    EXPECT_TRUE(key("u")) << "consumed, though there is nothing to undo";
    ASSERT_FALSE(said().empty());
    EXPECT_EQ(said().back(), "Nothing to undo.");
    EXPECT_TRUE(key("r"));
    EXPECT_EQ(history().historyIndex, 1);
    EXPECT_TRUE(key("a"));
    EXPECT_EQ(said().back(), "Auto-Complete is not offered now.");
    said().clear();
    EXPECT_TRUE(key("i"));
    EXPECT_EQ(said().back().rfind("Score: ", 0), 0u) << said().back();
    EXPECT_TRUE(key("n"));
    EXPECT_EQ(engine().scenes().overlayName(), "newGame") << said().back();
    (void)g;
}

// The dialog's default button answers Enter before any key showed the focus; Tab moves to the
// other, and Enter then presses that one.
TEST_F(KeysTest, ADialogsDefaultButtonAnswersEnterAndTabReachesTheOther) {
    openTable();
    advance(300);
    key("n");
    ASSERT_EQ(engine().scenes().overlayName(), "newGame");
    said().clear();
    engine().setKeyFocusShown(false);  // as after a touch: Enter is the default's
    key("tab");
    EXPECT_EQ(said().back(), "New Game, button") << "the first key shows the focus on the default";
    key("tab");
    EXPECT_EQ(said().back(), "Cancel, button");
    key("enter");
    advance(300);
    EXPECT_EQ(md().action, "cancel");
    EXPECT_EQ(engine().scenes().overlayName(), "");

    key("n");
    engine().setKeyFocusShown(false);
    key("enter");
    advance(300);
    EXPECT_EQ(md().action, "new") << "Enter, with no focus shown, is the default button's";
}

// One focus at a time: under a dialog or the theme selector the table's ring gives way to the
// overlay's, and comes back where it was when the table is in front again.
TEST_F(KeysTest, TheTablesRingHidesUnderAnOverlayAndComesBackAfter) {
    const struct Case {
        const char* overlay;
        const char* opener;  // the table's key that opens it ("" for the theme button by Enter)
    } cases[] = {{"newGame", "n"}, {"themeSelector", ""}};
    Game& g = smallTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        key("3");
        if (*c.opener) {
            key(c.opener);
        } else {
            while (g.keys().spot().button < 0 || g.keys().describeFocus() != "Theme, button") ASSERT_TRUE(key("tab"));
            key("enter");
        }
        ASSERT_EQ(engine().scenes().overlayName(), c.overlay);
        EXPECT_TRUE(engine().keyFocusShown());
        EXPECT_FALSE(g.keys().ring().shown()) << "the overlay's ring is the only one";
        key("tab");  // the overlay's keys stay its own
        EXPECT_FALSE(g.keys().ring().shown());
        engine().dispatchKey({"back", eng::KeyPhase::Up});
        advance(400);
        ASSERT_EQ(engine().scenes().overlayName(), "");
        EXPECT_TRUE(g.keys().ring().shown()) << "back at the table by keys, its ring shows again";
        if (*c.opener) {
            EXPECT_EQ(g.keys().spot(), (TableSpot{Pile::Column, 3}));
        }
    }
}

// The settings' ring gives way to the warning's the Draw row brings up, and comes back on that
// row when the warning is answered: one ring at a time on the screens as on the table.
TEST_F(KeysTest, TheSettingsRingHidesUnderTheWarningAndComesBackAfter) {
    smallTable();
    key("1");
    for (int i = 0; i < 7; ++i) key("tab");
    ASSERT_EQ(said().back(), "Settings, button");
    key("enter");
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "settings");
    auto* settings = dynamic_cast<Settings*>(engine().scenes().current());
    ASSERT_NE(settings, nullptr);
    for (int i = 0; i < 20 && said().back().rfind("Draw", 0) != 0; ++i) key("tab");
    ASSERT_EQ(said().back().rfind("Draw", 0), 0u) << said().back();
    const int drawRow = settings->keyFocus().focused();
    ASSERT_EQ(shownRings().size(), 1u);
    key("right");
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "warning");
    EXPECT_FALSE(settings->keyFocus().ring().shown()) << "the warning's ring is the only one";
    ASSERT_EQ(shownRings().size(), 1u);
    EXPECT_EQ(shownRings().front(), engine().scenes().overlay()->view().findByName("focusRing").get());
    key("enter");
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "");
    EXPECT_TRUE(settings->keyFocus().ring().shown()) << "back on the settings by keys, its ring shows again";
    EXPECT_EQ(settings->keyFocus().focused(), drawRow);
    EXPECT_EQ(shownRings().size(), 1u);
}

// Every screen's ring, as the table's, stays inside the 320-wide content area and the screen's
// height on every item Tab reaches, at every device shape: the statistics' and the settings'
// Back stand at the top-left corner. Once round each list, from what the first key shows.
TEST_F(KeysTest, EveryScreensRingStaysInsideTheContentArea) {
    auto onceRound = [&](const char* screen) {
        SCOPED_TRACE(screen);
        const Md& m = md();
        said().clear();
        key("tab");
        ASSERT_FALSE(said().empty());
        const std::string first = said().back();
        int items = 0;
        do {
            const auto rings = shownRings();
            ASSERT_EQ(rings.size(), 1u) << said().back();
            const eng::Bounds b = rings.front()->contentBounds();
            const float half = rings.front()->strokeWidth * 0.5f;
            SCOPED_TRACE(said().back());
            EXPECT_GE(b.xMin - half, 0.f);
            EXPECT_LE(b.xMax + half, m.cw);
            EXPECT_GE(b.yMin - half, -m.bleedHeightHalf);
            EXPECT_LE(b.yMax + half, m.ch + m.bleedHeightHalf);
            key("tab");
        } while (said().back() != first && ++items < 80);
        EXPECT_LT(items, 80) << "the list goes round";
    };
    auto tabTo = [&](const std::string& prefix) {
        for (int i = 0; i < 40 && said().back().rfind(prefix, 0) != 0; ++i) key("tab");
        ASSERT_EQ(said().back().rfind(prefix, 0), 0u) << said().back();
    };
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        setScreen(shape.w, shape.h);
        Game& g = smallTable();
        for (const char* overlay : {"newGame", "themeSelector"}) {
            if (std::string(overlay) == "newGame") key("n");
            else g.showThemes();
            advance(400);
            ASSERT_EQ(engine().scenes().overlayName(), overlay);
            onceRound(overlay);
            engine().dispatchKey({"back", eng::KeyPhase::Up});
            advance(400);
        }
        g.showSettings();
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "settings");
        onceRound("settings");
        tabTo("Draw");
        key("right");
        advance(400);
        ASSERT_EQ(engine().scenes().overlayName(), "warning");
        onceRound("warning");
        key("enter");
        advance(400);
        tabTo("Statistics, button");
        key("enter");
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "stats");
        onceRound("statistics");
    }
}

TEST_F(KeysTest, TheThemeSelectorsSwatchesGoByRowsAndEnterAppliesOne) {
    Game& g = openTable();
    advance(300);
    g.showThemes();
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "themeSelector");
    const int start = md().currentTheme;
    said().clear();
    key("right");  // shows the focus on the theme in use
    EXPECT_NE(said().back().find(": in use"), std::string::npos) << said().back();
    key("right");
    key("down");
    key("enter");
    EXPECT_EQ(md().currentTheme, (start - 1 + 1 + 7) % 35 + 1);
    // Closed, the selector leaves the table in front, and that is said as back from settings.
    engine().dispatchKey({"back", eng::KeyPhase::Up});
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "");
    EXPECT_EQ(said().back(), "Table. " + g.statusSentence());
}

// A refused drag is said as a refused key drop is; a drop back on its own pile is not.
TEST_F(KeysTest, ARefusedDragIsSaidToo) {
    Game& g = smallTable();
    said().clear();
    ASSERT_TRUE(driver().dragTo(cardName(hearts(7)), "card " + std::to_string(clubs(2))));
    advance(400);
    ASSERT_FALSE(said().empty());
    EXPECT_EQ(said().back(), "Cannot move seven of hearts to column 4.");
    said().clear();
    ASSERT_TRUE(driver().dragBy(cardName(hearts(7)), 0, 4));
    advance(400);
    EXPECT_TRUE(said().empty()) << "back on its own column: " << (said().empty() ? "" : said().back());
    expectHome(g, hearts(7));
}

TEST_F(KeysTest, TheStatisticsResetByKeys) {
    Game& g = smallTable();
    key("space");
    preferences::set("gamesPlayed", 4);
    // Tab from column 1 past the columns to the settings button; down its list to Statistics.
    key("1");
    for (int i = 0; i < 7; ++i) key("tab");
    key("enter");
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "settings");
    for (int i = 0; i < 12; ++i) key("down");
    EXPECT_EQ(said().back(), "Statistics, button");
    key("enter");
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "stats");
    key("down");
    EXPECT_EQ(said().back(), "Reset statistics, button");
    key("enter");
    EXPECT_EQ(preferences::getInt("gamesPlayed"), 0);
    EXPECT_EQ(said().back(), "Statistics reset.") << "the reset is told, not only drawn";
    (void)g;
}

// The table is built anew on coming back from the settings; the focus comes back where it
// was, on the Settings button, with its ring, whether the settings were left at once or by
// way of the statistics.
TEST_F(KeysTest, BackFromTheSettingsTheFocusIsWhereItWas) {
    smallTable();
    auto front = [&] { return dynamic_cast<Game*>(engine().scenes().current()); };
    key("1");
    for (int i = 0; i < 7; ++i) key("tab");
    ASSERT_EQ(said().back(), "Settings, button");
    const TableSpot settingsSpot = front()->keys().spot();
    for (bool byStats : {false, true}) {
        SCOPED_TRACE(byStats ? "by way of the statistics" : "at once");
        key("enter");
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "settings");
        if (byStats) {
            for (int i = 0; i < 20 && said().back() != "Statistics, button"; ++i) key("tab");
            key("enter");
            advance(400);
            ASSERT_EQ(engine().scenes().currentName(), "stats");
            key("back");  // Escape: back to the settings, their focus on Back
            advance(400);
            ASSERT_EQ(engine().scenes().currentName(), "settings");
        }
        key("back");
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "game");
        ASSERT_NE(front(), nullptr);
        EXPECT_EQ(front()->keys().spot(), settingsSpot);
        EXPECT_TRUE(front()->keys().ring().shown());
    }
    // A column held from: the spot comes back, the held card does not.
    key("2");
    key("enter");
    ASSERT_TRUE(front()->keys().holding());
    const TableSpot columnSpot = front()->keys().spot();
    front()->showSettings();
    advance(400);
    key("back");
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "game");
    EXPECT_EQ(front()->keys().spot(), columnSpot);
    EXPECT_FALSE(front()->keys().holding());
}

TEST_F(KeysTest, ReducedMotionFollowsThePreferenceOrElseTheSystem) {
    preferences::set("reducedMotion", "on");
    EXPECT_TRUE(motion::reduced());
    EXPECT_LE(motion::glideMs(200), motion::kShortGlideMs);
    EXPECT_LE(motion::colourMs(300), motion::kQuickColourMs);
    preferences::set("reducedMotion", "system");
    services().reduceMotion = true;  // the browser's prefers-reduced-motion
    EXPECT_TRUE(motion::reduced());
    preferences::set("reducedMotion", "off");
    EXPECT_FALSE(motion::reduced()) << "the player's Off wins over the system";
    EXPECT_EQ(motion::glideMs(200), 200);
}

}  // namespace
