/*
 * Checks the screen measures and the shared state that start-up leaves in md(). The MdMetrics
 * tests need no running app: they pass window sizes through letterbox and fillScreenFields and
 * compare the numbers. The GameTest ones prepare the simulated phone or config.json first, start
 * the app again and then read md(), because a change made after the start would come too late.
 */
#include "app/md.h"

#include "engine/screen.h"
#include "tests/game/fixture.h"

using sol::md;

TEST(MdMetrics, ScreenShapes) {
    // The content is 320 x 480 and is scaled to fit; the longer direction shows extra. For 1080 x
    // 1920 the scale is 1080 / 320 = 3.375, so ach = 1920 / 3.375 = 568.89 and the half bleed is
    // (568.89 - 480) / 2 = 44.44. For 1536 x 2048 the height decides: acw = 1536 / (2048 / 480) =
    // 360, leaving 20 on each side.
    struct Case {
        int w, h;
        float ratio, sizingRatio, acw, ach, bleedHeightHalf, bleedWidthHalf;
    } cases[] = {
        {1080, 1920, 1.7778f, 1.0f, 320, 568.89f, 44.44f, 0},   // 16 : 9
        {1000, 1600, 1.6f, 0.9f, 320, 512, 16, 0},              // exactly 1.6
        {1080, 1700, 1.5741f, 0.9f, 320, 503.70f, 11.85f, 0},   // inside the 0.9 band
        {1080, 1620, 1.5f, 0.75f, 320, 480, 0, 0},              // exactly 1.5: the content shape
        {1536, 2048, 1.3333f, 0.75f, 360, 480, 0, 20},          // 3 : 4 tablet, side bands
        {1080, 2340, 2.1667f, 1.0f, 320, 693.33f, 106.67f, 0},  // 13 : 6
    };
    for (const auto& c : cases) {
        const eng::ScreenMetrics s = eng::letterbox(c.w, c.h);
        sol::Md m;
        sol::fillScreenFields(m, s.windowSize.width, s.windowSize.height, 8);
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Despite its name this is height over width: 1920 / 1080 = 1.7778.
        EXPECT_NEAR(m.widthToHeightRatio, c.ratio, 1e-3);
        EXPECT_FLOAT_EQ(m.sizingRatio, c.sizingRatio);
        EXPECT_NEAR(m.acw, c.acw, 0.01);
        EXPECT_NEAR(m.ach, c.ach, 0.01);
        EXPECT_NEAR(m.bleedHeightHalf, c.bleedHeightHalf, 0.01);
        EXPECT_NEAR(m.bleedWidthHalf, c.bleedWidthHalf, 0.01);
        EXPECT_NEAR(m.bleedHeight, m.ach - 480, 1e-3);
        // The centre of the content, the same on every screen shape.
        EXPECT_FLOAT_EQ(m.cwc, 160);
        EXPECT_FLOAT_EQ(m.chc, 240);
        EXPECT_FLOAT_EQ(m.statusBarHeight, 8);
    }
}

TEST(MdMetrics, SizingRatioBandsInTheirOrder) {
    // The step from 0.75 to 0.9 lies a little above 1.5, somewhere between 1.5001 and 1.51, so a
    // ratio off by rounding stays in the lower band. 1.6 itself still belongs to the 0.9 band.
    struct Case {
        float r, expected;
    } cases[] = {{1.2f, 0.75f}, {1.5f, 0.75f}, {1.5001f, 0.75f}, {1.51f, 0.9f}, {1.6f, 0.9f},
                 {1.61f, 1.0f}, {2.1667f, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(sol::sizingRatioFor(c.r), c.expected) << c.r;
}

TEST_F(GameTest, StartUpPublishesTheScreenAndSharedState) {
    phone.statusBarHeight = 6;
    setScreen(1080, 2340);
    EXPECT_NEAR(md().acw, 320, 0.01);
    EXPECT_NEAR(md().ach, 693.33, 0.01);
    // Content y starts at 0 at the top of the 480 units, so the screen begins (693.33 - 480) / 2
    // units above it.
    EXPECT_NEAR(-md().bleedHeightHalf, -106.67, 0.01) << "the top screen edge in content units";
    EXPECT_FLOAT_EQ(md().sizingRatio, 1);
    EXPECT_FLOAT_EQ(md().statusBarHeight, 6);
    EXPECT_EQ(md().deviceEnvironment, "device");
    EXPECT_EQ(md().font, "Figtree-Bold.ttf");
    EXPECT_EQ(md().font2, "Figtree-Medium.ttf");
    EXPECT_EQ(md().gameVersion, 5);
    EXPECT_EQ(md().currentTheme, 2);
    EXPECT_EQ(md().prevTheme, 2);
    EXPECT_EQ(md().lastAdPlayedTime, 1'700'000'000);
    EXPECT_FALSE(md().adPlayable);
    EXPECT_FALSE(md().music.has_value());
    EXPECT_FALSE(md().interstitialAdID.empty());
    EXPECT_EQ(md().splashScreenBGColor, "#1a1b20");
    ASSERT_FALSE(services().systemBarModes.empty());
    EXPECT_EQ(services().systemBarModes.front(), eng::SystemBarMode::ImmersiveSticky);
    EXPECT_TRUE(services().statusBarHidden);

    ASSERT_TRUE(md().background);
    EXPECT_EQ(md().background->parent(), &engine().backgroundLayer());
    EXPECT_FLOAT_EQ(md().background->width, md().acw);
    EXPECT_FLOAT_EQ(md().background->height, md().ach);
    EXPECT_FLOAT_EQ(md().background->x, 160);
    EXPECT_FLOAT_EQ(md().background->y, 240);
    // Hidden at first by the object's alpha; its fill is a separate value and reaches the theme
    // colour meanwhile.
    EXPECT_FLOAT_EQ(md().background->alpha, 0);
    advance(300);
    EXPECT_EQ(md().background->fill, *eng::parseColor("#000000")) << "theme 2's bg";
}

TEST_F(GameTest, StoredPreferencesReachMd) {
    writeDoc("config.json", R"({"currentTheme": 7, "adsEnabled": false, "music": "calm", "sound": false})");
    restartApp();
    EXPECT_EQ(md().currentTheme, 7);
    EXPECT_EQ(md().prevTheme, 7);
    EXPECT_FALSE(md().adsEnabled);
    EXPECT_FALSE(md().sound);
    EXPECT_EQ(md().music, nlohmann::json("calm"));

    writeDoc("config.json", R"({"currentTheme": 99})");
    restartApp();
    EXPECT_EQ(md().currentTheme, 2) << "a theme that does not exist falls back to the default";
}

TEST_F(GameTest, TheRandomGeneratorIsSeededFromTheWallClock) {
    // The range is wide so that two different seeds are unlikely to give the same first draw.
    const int first = engine().random().between(1, 1'000'000);
    restartApp();
    EXPECT_EQ(engine().random().between(1, 1'000'000), first) << "same wall clock, same seed";
    phone.wallSeconds += 1;
    restartApp();
    EXPECT_NE(engine().random().between(1, 1'000'000), first) << "another second, another seed";
}
