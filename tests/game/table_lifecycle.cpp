// The table's lifecycle: a restored game laid out and offering Auto-Complete, the developer
// keys, the theme selector pausing the clock, the settings passage, and what a hide detaches.
#include "app/md.h"
#include "engine/log.h"
#include "storage/preferences.h"
#include "tests/game/table_fixture.h"

using namespace sol;
using namespace tabletest;

namespace {

constexpr float kTol = 0.01f;

// Every card on a foundation but the four Kings, which lie face up in columns 1 to 4.
Layout solvedLayout() {
    Layout l;
    for (int s = 0; s < 4; ++s) {
        std::vector<int> f;
        for (int v = 1; v <= 12; ++v) f.push_back(s * 13 + v);
        l.foundations.push_back({s + 1, f});
        l.columns.push_back({s + 1, {{s * 13 + 13}}});
    }
    return l;
}

}  // namespace

class TableLifecycle : public TableTest {
protected:
    // Lays out `l`, saves it as the game in progress and builds the table anew from the file.
    Game& restored(const Layout& l) {
        saveLayout(l);
        Game& again = openTable();
        EXPECT_TRUE(again.gameLoaded());
        return again;
    }
    // A stand-in for a screen that is not part of this test.
    void registerDummy(const std::string& name) {
        engine().scenes().registerScene(name, [] { return std::make_unique<eng::Scene>(); });
    }
};

TEST_F(TableLifecycle, RestoredGameOffersAutoCompleteAtOnceWhenSolved) {
    struct Case {
        const char* what;
        bool stockCard;
        float alpha;
    } cases[] = {{"solved", false, 1.f}, {"a card left in the stock", true, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartApp();
        Layout l = solvedLayout();
        if (c.stockCard) l.foundations[0].second.pop_back();  // the Queen of clubs stays in the stock
        Game& g = restored(l);
        EXPECT_EQ(object("autoCompleteButton")->alpha, c.alpha) << "no fade: shown as the table appears";
        EXPECT_EQ(object("autoCompleteButton text")->alpha, c.alpha);
        EXPECT_EQ(g.autoCompleteMoves().empty(), c.alpha == 0.f);
    }
}

TEST_F(TableLifecycle, RestoredGameIsLaidOutFromTheFile) {
    Game& g = restored({.columns = {{3, {{clubs(4), false}, {clubs(9), false}, {hearts(8)}, {spades(7)}}}},
                        .foundations = {{2, {diamonds(1), diamonds(2)}}},
                        .waste = {clubs(2), clubs(3), hearts(3), spades(2), spades(5)}});
    advance(300);
    const auto& t = g.model().table;
    ASSERT_EQ(t.column(3).size(), 4u);
    const float F = g.geometry().fanOffset;
    const float ys[] = {g.geometry().columnY, g.geometry().columnY + F * 0.5f, g.geometry().columnY + F, g.geometry().columnY + F * 2};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(object(cardName(t.column(3)[k]))->y, ys[k], kTol) << k;
        EXPECT_NEAR(object(cardName(t.column(3)[k]))->x, g.geometry().columnX[2], kTol) << k;
    }
    EXPECT_EQ(t.card(hearts(8)).columnDisplay, sol::FaceLayout::Top);
    EXPECT_EQ(t.card(spades(7)).columnDisplay, sol::FaceLayout::Center);
    EXPECT_EQ(object(cardName(clubs(9)) + " rank")->alpha, 0.f);
    // The fan: the top three on slots 3, 2, 1, the two below under slot 1 without outline.
    const float W = g.geometry().cardWidth;
    const float xs[] = {g.geometry().wasteX, g.geometry().wasteX, g.geometry().wasteX, g.geometry().wasteX + W * 0.4f, g.geometry().wasteX + W * 0.8f};
    const float strokes[] = {0, 0, 1, 1, 1};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(object(cardName(t.waste[k]))->x, xs[k], kTol) << k;
        EXPECT_EQ(object(cardName(t.waste[k]) + " stroke")->alpha, strokes[k]) << k;
    }
    EXPECT_NEAR(object(cardName(diamonds(2)))->x, g.geometry().foundationX[1], kTol);
    EXPECT_EQ(object(cardName(diamonds(2)) + " stroke")->alpha, 1.f) << "a foundation card shows its edge";
    EXPECT_EQ(object("stockCard")->alpha, 1.f);
    EXPECT_EQ(object("tableGroup")->alpha, 1.f);
}

// The desktop's shortcuts do what their buttons and the stock do; with Ctrl, Alt or Super held
// a developer letter is no developer key (Ctrl+Z used to hide the HUD, Ctrl+Q to re-colour).
TEST_F(TableLifecycle, DesktopShortcutsActAsTheirButtonsAndDeveloperLettersStayPlain) {
    eng::KeyModifiers ctrl, ctrlShift, alt, super;
    ctrl.ctrl = ctrlShift.ctrl = ctrlShift.shift = alt.alt = super.super = true;
    struct Case {
        const char* what;
        const char* key;
        eng::KeyModifiers mods;
        bool undoneFirst;  // the drawn card taken back before the key, so that redo has work
        int historyIndex;  // after the key
        bool dialog;
    } cases[] = {
        {"Ctrl+Z undoes", "z", ctrl, false, 0, false},
        {"Ctrl+Shift+Z redoes", "z", ctrlShift, true, 1, false},
        {"Ctrl+Y redoes", "y", ctrl, true, 1, false},
        {"Space draws from the stock", "space", {}, false, 2, false},
        {"Ctrl+N opens the new game dialog", "n", ctrl, false, 1, true},
        {"F2 opens the new game dialog", "f2", {}, false, 1, true},
        {"Alt+Z is nothing", "z", alt, false, 1, false},
        {"Super+Z is nothing", "z", super, false, 1, false},
        {"Ctrl+U is no developer undo", "u", ctrl, false, 1, false},
        {"Ctrl+R is no developer redo", "r", ctrl, true, 0, false},
        {"Ctrl+Q is no re-colouring", "q", ctrl, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeDoc("gameState.json");  // a fresh deal each time: the dialog saved the last one
        restartApp();
        Game& g = openTable();
        advance(300);
        g.stockPileTouch();
        if (c.undoneFirst) g.undoMove();
        advance(300);
        const int theme = md().currentTheme;
        engine().dispatchKey({c.key, eng::KeyPhase::Down, c.mods});
        engine().dispatchKey({c.key, eng::KeyPhase::Up, c.mods});
        advance(400);
        EXPECT_EQ(history().historyIndex, c.historyIndex);
        EXPECT_EQ(engine().scenes().overlayName(), c.dialog ? "newGame" : "");
        EXPECT_EQ(object("movesLabel")->alpha, 1.f) << "the HUD stays";
        EXPECT_EQ(md().currentTheme, theme);
    }
}

// A shortcut waits for the table: not under the dialog, not while auto-complete plays.
TEST_F(TableLifecycle, ShortcutsRestUnderTheDialogAndDuringAutoComplete) {
    eng::KeyModifiers ctrl;
    ctrl.ctrl = true;
    Game& g = openTable();
    advance(300);
    g.stockPileTouch();
    ASSERT_TRUE(driver().tap("newButton"));
    advance(400);
    engine().dispatchKey({"z", eng::KeyPhase::Down, ctrl});
    engine().dispatchKey({"space", eng::KeyPhase::Down});
    EXPECT_EQ(history().historyIndex, 1) << "nothing happens beneath the dialog";
    ASSERT_TRUE(driver().tap("cancelButton"));
    advance(400);

    flow::writeLayout(flow::solvedLayout());
    restartApp();
    openTable();
    advance(500);
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    advance(250);
    const int index = history().historyIndex;
    engine().dispatchKey({"z", eng::KeyPhase::Down, ctrl});
    engine().dispatchKey({"n", eng::KeyPhase::Down, ctrl});
    EXPECT_EQ(history().historyIndex, index) << "the undo button is locked";
    EXPECT_EQ(engine().scenes().overlayName(), "") << "and so is New";
}

// A player's build has no developer letters: a stray Z (one slip from Ctrl+Z) used to hide
// the HUD for the session, T to cycle through the themes and leave an unsaved one. (U, R and H
// are keyboard play's undo, redo and hint in every build.)
TEST_F(TableLifecycle, DeveloperLettersDoNothingInAPlayersBuild) {
    ASSERT_EQ(md().deviceEnvironment, "device");
    Game& g = openTable();
    advance(300);
    g.stockPileTouch();
    ASSERT_EQ(history().historyIndex, 1);
    const int theme = md().currentTheme;
    for (const char* k : {"q", "w", "m", "z", "t"}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(engine().dispatchKey({k, eng::KeyPhase::Down}));
        engine().dispatchKey({k, eng::KeyPhase::Up});
        advance(1500);
        EXPECT_EQ(history().historyIndex, 1);
        EXPECT_EQ(md().currentTheme, theme);
        for (const char* o : {"settingsButton", "themeButton", "movesLabel", "scoreText"})
            EXPECT_EQ(object(o)->alpha, 1.f) << o;
    }
    advance(5000);
    EXPECT_EQ(md().currentTheme, theme) << "no theme cycle runs";
}

TEST_F(TableLifecycle, DeveloperKeysActOnPressAndPassTheEventOn) {
    phone.environment = "simulator";  // Debug builds and --env simulator
    restartApp();
    Game& g = openTable();
    advance(300);
    eng::Engine& e = engine();
    auto down = [&](const char* k) { return e.dispatchKey({k, eng::KeyPhase::Down}); };

    EXPECT_FALSE(e.dispatchKey({"z", eng::KeyPhase::Up}));
    EXPECT_EQ(object("movesLabel")->alpha, 1.f) << "a release does nothing";
    EXPECT_FALSE(down("z"));
    for (auto& o : {object("settingsButton"), object("themeButton"), object("timeLabel"), object("timeText"), object("movesLabel"), object("movesText"),
                    object("scoreLabel"), object("scoreText")})
        EXPECT_EQ(o->alpha, 0.f) << o->name;

    EXPECT_FALSE(down("q"));
    EXPECT_EQ(md().prevTheme, 1);
    EXPECT_EQ(md().currentTheme, 4);

    g.stockPileTouch();
    ASSERT_EQ(history().historyIndex, 1);
    EXPECT_TRUE(down("u")) << "keyboard play's undo, consumed";
    EXPECT_EQ(history().historyIndex, 0);
    EXPECT_TRUE(g.model().table.waste.empty());
    EXPECT_TRUE(down("r"));
    EXPECT_EQ(history().historyIndex, 1);

    // T: a theme a second, 34 times, after 35 comes 1.
    md().prevTheme = md().currentTheme = 33;
    EXPECT_FALSE(down("t"));
    advance(1000);
    EXPECT_EQ(md().currentTheme, 34);
    EXPECT_EQ(md().prevTheme, 33);
    advance(2000);
    EXPECT_EQ(md().currentTheme, 1);
    advance(31000);
    const int last = md().currentTheme;
    EXPECT_EQ(last, 32);  // 33 moved on 34 times
    advance(3000);
    EXPECT_EQ(md().currentTheme, last) << "the cycle stops after 34 changes";
}

TEST_F(TableLifecycle, ThemeSelectorPausesTheClock) {
    registerDummy("themeSelector");
    Game& g = openTable();
    advance(3500);
    const int before = g.model().elapsedSeconds;
    ASSERT_GE(before, 3);
    ASSERT_TRUE(driver().tap("themeButton"));
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "themeSelector");
    EXPECT_TRUE(docExists("gameState.json"));
    EXPECT_NE(readDoc("gameState.json")->find("\"deck\""), std::string::npos) << "the game was saved";
    advance(5000);
    EXPECT_EQ(g.model().elapsedSeconds, before);
    engine().scenes().closeOverlay(0);
    g.hideThemes();
    advance(1000);
    EXPECT_EQ(g.model().elapsedSeconds, before + 1);
}

TEST_F(TableLifecycle, NewGameDialogPausesTheTableButNotItself) {
    Game& g = openTable();
    advance(3500);
    const int before = g.model().elapsedSeconds;
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_EQ(engine().scenes().overlayName(), "newGame");
    advance(2000);
    EXPECT_EQ(g.model().elapsedSeconds, before) << "the clock waits for the answer";
    // The dialog's press look fades in over its 500 ms while the table beneath waits.
    ASSERT_TRUE(driver().press("cancelButton"));
    advance(250);
    EXPECT_NEAR(object("cancelButton icon")->alpha, 0.5f, 1e-3);
    ASSERT_TRUE(driver().release("cancelButton"));
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "");
    advance(1000);
    EXPECT_EQ(g.model().elapsedSeconds, before + 1) << "and goes on after it";
}

TEST_F(TableLifecycle, ATableGoneUnderAnOverlayLeavesNoPauseBehind) {
    // A stand-in selector never reports its close; the table lifts its pause as it goes, so
    // the next table's clock runs.
    registerDummy("themeSelector");
    registerDummy("elsewhere");
    openTable();
    advance(300);
    ASSERT_TRUE(driver().tap("themeButton"));
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "themeSelector");
    engine().scenes().changeScene("elsewhere", 0);
    advance(100);
    engine().scenes().removeScene("game");
    ASSERT_EQ(engine().scenes().find("game"), nullptr);
    Game& g = openTable();
    const int before = g.model().elapsedSeconds;
    advance(1000);
    EXPECT_EQ(g.model().elapsedSeconds, before + 1);
}

TEST_F(TableLifecycle, SettingsButtonLeavesTheTable) {
    phone.environment = "simulator";  // so that the developer keys could answer
    restartApp();
    // A bare scene stands in for the settings screen, which would remove the table.
    registerDummy("settings");
    Game& g = openTable();
    advance(300);
    ASSERT_TRUE(driver().tap("settingsButton"));
    EXPECT_EQ(object("tableGroup")->alpha, 0.f);
    advance(400);
    EXPECT_EQ(engine().scenes().currentName(), "settings");
    EXPECT_NE(readDoc("gameState.json")->find("\"deck\""), std::string::npos);
    // Hidden: nothing of the table listens any more.
    for (int id = 1; id <= 52; ++id) EXPECT_FALSE(object(cardName(id))->hasTouchListeners());
    EXPECT_FALSE(object("stock")->hasTouchListeners());
    for (const char* b : {"newButton", "undoButton", "redoButton", "hintButton", "settingsButton", "themeButton",
                          "autoCompleteButton"})
        EXPECT_FALSE(object(b)->hasTouchListeners()) << b;
    const float movesAlpha = object("movesLabel")->alpha;
    engine().dispatchKey({"z", eng::KeyPhase::Down});
    EXPECT_EQ(object("movesLabel")->alpha, movesAlpha) << "the developer keys are off";

    // Shown again without being rebuilt, the table answers touches again and the settings
    // scene it came from is gone.
    engine().scenes().changeScene("game", 0);
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "game");
    EXPECT_EQ(engine().scenes().find("settings"), nullptr);
    EXPECT_NEAR(object("tableGroup")->y, g.geometry().tableShiftY, kTol) << "shifted once, not twice";
    for (int id = 1; id <= 52; ++id) EXPECT_TRUE(object(cardName(id))->hasTouchListeners());
    EXPECT_TRUE(object("stock")->hasTouchListeners());
}
