/*
 * Follows the app from its start through the splash to the table on a simulated clock. SplashTest
 * switches the splash on and restarts the app; stepUntil then moves frame by frame and reports
 * when a state is first seen, and the tests compare those times. Other tests look at the system
 * bars, the splash objects, their removal and the fallback for an unknown first scene.
 */
#include "app/md.h"
#include "engine/log.h"
#include "tests/game/fixture.h"

using sol::md;

namespace {

class SplashTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // GameTest::SetUp has already started the app, so the option needs the restart to take
        // effect.
        startOptions.gotoSplash = true;
        restartApp();
    }
    // The name alone is not enough: the splash counts as showing only once its transition has
    // ended.
    bool splashShowing() {
        return engine().scenes().currentName() == "splashscreen" && !engine().scenes().inTransition();
    }
    // Steps one frame at a time until cond holds; the clock time then, or -1.
    template <class F>
    double stepUntil(F cond, double limitMs = 3000) {
        // cond is tested before each step, so one that already holds returns without moving the
        // clock. A change is seen up to one frame late (about 16.7 ms), which is why the time
        // checks allow that much. -1 also serves as failure in the callers' ASSERT_GE(..., 0).
        const double end = engine().now() + limitMs;
        while (engine().now() < end) {
            if (cond()) return engine().now();
            advance(1000.0 / 60);
        }
        return -1;
    }
};

}  // namespace

TEST_F(SplashTest, SystemBarsByAndroidApiLevel) {
    // The switch lies between API levels 18 and 19; 0 gets the same mode as the newer levels.
    struct Case {
        int api;
        eng::SystemBarMode mode;
    } cases[] = {
        {0, eng::SystemBarMode::ImmersiveSticky},   // not Android
        {18, eng::SystemBarMode::LowProfile},
        {19, eng::SystemBarMode::ImmersiveSticky},
        {34, eng::SystemBarMode::ImmersiveSticky},
    };
    for (const auto& c : cases) {
        phone.androidApiLevel = c.api;
        restartApp();
        advance(1000.0 / 60);
        ASSERT_NE(engine().scenes().find("splashscreen"), nullptr);
        ASSERT_FALSE(services().systemBarModes.empty());
        // The list can hold several requests; the last one is what remains in force.
        EXPECT_EQ(services().systemBarModes.back(), c.mode) << "API level " << c.api;
    }
}

TEST_F(SplashTest, LogoOnTheDarkBackground) {
    advance(1000.0 / 60);
    ASSERT_TRUE(md().splashscreen);
    auto logo = md().splashscreen->findByName("splashLogo");
    auto bg = md().splashscreen->findByName("splashBackground");
    ASSERT_TRUE(logo && bg);
    EXPECT_EQ(logo->imagePath, "quorvel.png");
    EXPECT_FLOAT_EQ(logo->width, 320);
    EXPECT_NEAR(logo->height, 320 / 3.46, 1e-3);
    EXPECT_FLOAT_EQ(logo->x, 160);
    EXPECT_FLOAT_EQ(logo->y, 240);
    EXPECT_EQ(logo->fill, (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(bg->fill, *eng::parseColor("#1a1b20"));
    EXPECT_FLOAT_EQ(bg->width, md().acw);
    EXPECT_FLOAT_EQ(bg->height, md().ach);
}

TEST_F(SplashTest, HandsOverToTheTableAfterAShortPause) {
    const double shown = stepUntil([&] { return splashShowing(); });
    ASSERT_GE(shown, 0) << "the splash never appeared";
    EXPECT_FLOAT_EQ(md().background->alpha, 0) << "the app background stays hidden under the splash";

    const double tableCreated = stepUntil([&] { return engine().scenes().find("game") != nullptr; });
    ASSERT_GE(tableCreated, 0) << "no hand-over";
    // A pause of 100 ms, plus or minus one frame for stepUntil; the 1e-6 absorbs rounding in the
    // summed frame times.
    EXPECT_NEAR(tableCreated - shown, 100, 1000.0 / 60 + 1e-6);

    const double tableShown = stepUntil([&] {
        return engine().scenes().currentName() == "game" && !engine().scenes().inTransition();
    });
    ASSERT_GE(tableShown, 0);
    // Here the table exists but is still coming in: 200 ms from its creation to the end of the
    // transition.
    EXPECT_NEAR(tableShown - tableCreated, 200, 1000.0 / 60 + 1e-6);
    EXPECT_FLOAT_EQ(md().background->alpha, 1) << "the app background shows once the table has taken over";
    EXPECT_EQ(engine().unreportedErrors(), 0);
}

TEST_F(SplashTest, DestroyRemovesItsObjectsAndClearsMd) {
    ASSERT_GE(stepUntil([&] { return engine().scenes().currentName() == "game" && !engine().scenes().inTransition(); }), 0);
    ASSERT_TRUE(md().splashscreen) << "the app does not remove the splash itself";
    // Fetched before the scene is removed, because md().splashscreen is empty afterwards and the
    // logo could no longer be found through it.
    auto logo = md().splashscreen->findByName("splashLogo");
    ASSERT_TRUE(logo);
    engine().scenes().removeScene("splashscreen");
    EXPECT_FALSE(md().splashscreen);
    EXPECT_TRUE(logo->isRemoved());
}

TEST_F(SplashTest, BackAndSuspendWhileTheSplashShowsAreHarmless) {
    ASSERT_GE(stepUntil([&] { return splashShowing(); }), 0);
    EXPECT_TRUE(engine().dispatchKey({"back", eng::KeyPhase::Up}));
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    engine().dispatchSystem(eng::SystemEvent::Resume);
    // The hand-over must still happen after the back key and a suspend; this waits for the name
    // only, not for the end of the transition.
    EXPECT_GE(stepUntil([&] { return engine().scenes().currentName() == "game"; }), 0);
    EXPECT_EQ(engine().unreportedErrors(), 0);
}

TEST_F(GameTest, AnUnknownFirstSceneOpensTheSplash) {
    startOptions = {.gotoSplash = true, .firstScene = "nowhere"};
    // Must exist before the restart, since the unknown name is logged while the app starts.
    eng::log::Capture log;
    restartApp();
    advance(1000.0 / 60);
    EXPECT_EQ(engine().scenes().currentName(), "splashscreen");
    EXPECT_TRUE(log.contains("nowhere"));
}
