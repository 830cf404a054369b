// The theme selector over the table: its opening look, choosing a theme (the table, the panel
// and the rings fading to it), touches that choose nothing, closing it, and when a choice is
// kept.
#include "tests/game/screens_fixture.h"

#include "screens/theme.h"
#include "screens/themeSelector.h"
#include "tests/game/cardIds.h"

using namespace sol;
using cardids::cardName;

namespace {

constexpr float kTol = 1e-3f;

class ThemeSelectorTest : public ScreensTest {
protected:
    ThemeSelector& selector() { return *dynamic_cast<ThemeSelector*>(engine().scenes().overlay()); }
    Game& table() { return *dynamic_cast<Game*>(engine().scenes().find("game")); }
    // The five scales of a swatch: ring, body, card disc, black dot, red dot.
    std::array<float, 5> scales(int n) {
        ThemeSelector& s = selector();
        return {s.ring(n)->xScale, s.body(n)->xScale, s.cardDisc(n)->xScale, s.blackDot(n)->xScale, s.redDot(n)->xScale};
    }
    static constexpr std::array<float, 5> kSelected{1.2f, 1.2f, 1.2f, 2.5f, 1.5f};
    static constexpr std::array<float, 5> kPlain{1, 1, 1, 1, 1};
    // A red card lying face up: its suit shows the red of the theme.
    eng::ObjPtr redSuitFaceUp() {
        Game& g = table();
        for (const Card& c : g.model().table.deck.cards)
            if (c.revealed && c.color == "red") return object(cardName(c.id) + " suit");
        return nullptr;
    }
};

TEST_F(ThemeSelectorTest, OnlyTheSwatchOfTheThemeInUseGrowsOnOpening) {
    openThemes();
    for (int n = 1; n <= ThemeSelector::kThemes; ++n) {
        const auto want = n == 2 ? kSelected : kPlain;
        const auto got = scales(n);
        for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], kTol) << "swatch " << n << " circle " << k;
    }
    // Each swatch in its own theme's colours, ringed in the colour of the theme in use.
    EXPECT_EQ(hex(selector().body(31)->fill), hexOf("#FFFFFF"));
    EXPECT_EQ(hex(selector().cardDisc(10)->fill), hexOf(theme::record(10).cardBack.c_str()));
    EXPECT_EQ(hex(selector().redDot(4)->fill), hexOf("#FB814A"));
    EXPECT_EQ(hex(selector().ring(31)->fill), hexOf("#ffffff"));
    // Seven to a row, in theme order.
    float x1, y1, x7, y7, x8, y8;
    ASSERT_TRUE(driver().centre("swatch 1", x1, y1));
    ASSERT_TRUE(driver().centre("swatch 7", x7, y7));
    ASSERT_TRUE(driver().centre("swatch 8", x8, y8));
    EXPECT_NEAR(y1, y7, kTol);
    EXPECT_GT(x7, x1);
    EXPECT_NEAR(x8, x1, kTol);
    EXPECT_GT(y8, y1);
}

TEST_F(ThemeSelectorTest, ATouchThatLeavesTheSwatchChangesNothing) {
    openThemes();
    pressAndLiftAway("swatch 4", 40, 0);
    advance(400);
    EXPECT_EQ(md().currentTheme, 2);
    EXPECT_EQ(preferences::getInt("currentTheme"), 2);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector") << "a swatch is not the close area";
    EXPECT_NEAR(scales(4)[1], 1, kTol);
    // Inside the panel's area but between swatches: the area takes it, nothing closes.
    float x1, y1, x2, y2;
    ASSERT_TRUE(driver().centre("swatch 1", x1, y1));
    ASSERT_TRUE(driver().centre("swatch 2", x2, y2));
    driver().tapAt((x1 + x2) * 0.5f, y1);
    advance(400);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector");
}

TEST_F(ThemeSelectorTest, ChoosingThemeFourFadesTheTableOverThreeHundredMs) {
    openThemes();
    const eng::ObjPtr suit = redSuitFaceUp();
    ASSERT_NE(suit, nullptr);
    ASSERT_EQ(hex(suit->fill), hexOf("#F48281"));
    ASSERT_TRUE(driver().tap("swatch 4"));
    EXPECT_EQ(md().currentTheme, 4);
    EXPECT_EQ(md().prevTheme, 4) << "later colourings no longer fade";
    EXPECT_EQ(preferences::getInt("currentTheme"), 4);
    advance(150);
    // Halfway through a linear fade from #F48281 to #FB814A.
    EXPECT_NEAR(suit->fill.r, (0xF4 + 0xFB) / 2.0f / 255, 0.01f);
    EXPECT_NEAR(suit->fill.g, (0x82 + 0x81) / 2.0f / 255, 0.01f);
    EXPECT_NEAR(suit->fill.b, (0x81 + 0x4A) / 2.0f / 255, 0.01f);
    advance(160);
    EXPECT_EQ(hex(suit->fill), hexOf("#FB814A"));
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(scales(4)[k], kSelected[k], kTol) << "the new swatch grows";
        EXPECT_NEAR(scales(2)[k], 1, kTol) << "the old one shrinks";
    }

    // To a light theme: the panel's fill and every ring fade, the outline changes at once.
    const eng::ObjPtr panel = selector().panelObject();
    ASSERT_TRUE(driver().tap("swatch 31"));
    EXPECT_EQ(hex(panel->stroke), hexOf("#000000")) << "the outline at once";
    advance(150);
    EXPECT_NEAR(panel->fill.r, 0.5f, 0.02f) << "the fill fades from #000000 to #FFFFFF";
    EXPECT_NEAR(selector().ring(9)->fill.r, 0.5f, 0.02f) << "the rings fade from #ffffff to #000000";
    EXPECT_NEAR(md().background->fill.r, 0.5f, 0.02f) << "the table's background fades with them";
    advance(160);
    EXPECT_EQ(hex(panel->fill), hexOf("#FFFFFF"));
    EXPECT_EQ(hex(selector().ring(9)->fill), hexOf("#000000"));
}

TEST_F(ThemeSelectorTest, TappingTheThemeInUseKeepsItsSelectedLook) {
    openThemes();
    ASSERT_TRUE(driver().tap("swatch 2"));
    advance(400);
    EXPECT_EQ(md().currentTheme, 2);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(scales(2)[k], kSelected[k], kTol) << k;
}

TEST_F(ThemeSelectorTest, TheBackKeyAfterAChoiceKeepsTheThemeAndTheClockRunsAgain) {
    Game& g = openTable();
    advance(3500);
    ASSERT_TRUE(driver().tap("themeButton"));
    advance(400);
    const int before = g.model().elapsedSeconds;
    ASSERT_TRUE(driver().tap("swatch 4"));
    advance(2000);
    EXPECT_EQ(g.model().elapsedSeconds, before) << "the clock stands while the selector shows";
    EXPECT_TRUE(driver().key("back"));
    advance(200);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector") << "a 300 ms fade";
    advance(150);
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_EQ(md().currentTheme, 4);
    advance(1000);
    EXPECT_EQ(g.model().elapsedSeconds, before + 1);
}

TEST_F(ThemeSelectorTest, ATapOutsideThePanelCloses) {
    openThemes();
    driver().tapAt(md().cwc, 20);
    advance(350);
    EXPECT_EQ(engine().scenes().overlayName(), "");
}

TEST_F(ThemeSelectorTest, AChosenThemeIsKeptOnlyFromASavePointOn) {
    openThemes();
    ASSERT_TRUE(driver().tap("swatch 4"));
    advance(400);
    restartApp();  // killed without a suspend
    EXPECT_EQ(md().currentTheme, 2);
    EXPECT_EQ(preferences::getInt("currentTheme"), 2);

    openThemes();
    ASSERT_TRUE(driver().tap("swatch 4"));
    engine().dispatchSystem(eng::SystemEvent::Suspend);  // a save point
    restartApp();
    EXPECT_EQ(md().currentTheme, 4);
}

}  // namespace
