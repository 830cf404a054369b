/*
 * Checks how lifecycle events, key presses and errors thrown in timers travel through the engine
 * to the scene in front and to the stored files. The tests switch to small registered scenes, feed
 * events in through dispatchSystem and dispatchKey, and move a simulated clock with advance. What
 * happened is read back from Probe's static counters, from the preferences and from the JSON
 * documents. The counters belong to the type and not to a scene, so the fixture clears them before
 * a test starts.
 */
#include <stdexcept>

#include "app/md.h"
#include "engine/log.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "tests/game/fixture.h"

namespace {

// A scene that counts the calls of the app-wide handlers.
struct Probe : eng::Scene {
    // Static, because the scene manager creates the instances through a factory and the tests
    // never hold one. "probe" and "probeOverlay" therefore add to the same counts.
    static inline int back = 0, suspend = 0, resume = 0;
    void onBackButtonEvent() override { ++back; }
    void onApplicationSuspend() override { ++suspend; }
    void onApplicationResume() override { ++resume; }
};

class HandlersTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Statics survive from one test to the next in the same process; without this reset a
        // check such as suspend == 1 would depend on the test order.
        Probe::back = Probe::suspend = Probe::resume = 0;
        engine().scenes().registerScene("probe", [] { return std::make_unique<Probe>(); });
        engine().scenes().registerScene("probeOverlay", [] { return std::make_unique<Probe>(); });
        engine().scenes().registerScene("bare", [] { return std::make_unique<eng::Scene>(); });
    }
    // The 50 ms let the change take effect before the name is checked. A failing ASSERT leaves
    // just this helper, so the calling test still runs on.
    void goTo(const std::string& name) {
        engine().scenes().changeScene(name, 0);
        advance(50);
        ASSERT_EQ(engine().scenes().currentName(), name);
    }
    double timePlayed() { return sol::preferences::getNumber("gamesPlayedTime"); }
};

}  // namespace

TEST_F(HandlersTest, TimePlayedCountsEachForegroundPeriodOnce) {
    goTo("probe");
    engine().dispatchSystem(eng::SystemEvent::Start);
    // Brings the clock to exactly 60'000 ms however much goTo used up. The expected total is the
    // full 60 s, so the time before the Start event counts too.
    advance(60'000 - engine().now());
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_DOUBLE_EQ(timePlayed(), 60);
    EXPECT_EQ(Probe::suspend, 1);
    advance(5'000);  // in the background: not counted
    engine().dispatchSystem(eng::SystemEvent::Resume);
    EXPECT_EQ(Probe::resume, 1);
    advance(30'000);
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_DOUBLE_EQ(timePlayed(), 90);

    // Reads the file itself, since timePlayed() asks the preferences and would not show that
    // anything was written.
    auto file = sol::gamesave::load(eng::engine().files(), "config.json");
    ASSERT_TRUE(file.has_value()) << "the suspend writes the preferences";
    EXPECT_DOUBLE_EQ((*file)["gamesPlayedTime"].get<double>(), 90);
}

TEST_F(HandlersTest, RepeatedLifecycleEventsDoNotCountTwice) {
    engine().dispatchSystem(eng::SystemEvent::Start);
    advance(10'000);
    engine().dispatchSystem(eng::SystemEvent::Resume);  // a resume without a suspend keeps the period
    advance(2'500);
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    engine().dispatchSystem(eng::SystemEvent::Suspend);  // a second suspend adds nothing
    // 10 s + 2.5 s; had the stray resume restarted the period, just 2.5 would be left.
    EXPECT_DOUBLE_EQ(timePlayed(), 12.5);
    advance(1'000);
    // No period is open after the suspend, so the exit must not add the second that has just
    // passed.
    engine().dispatchSystem(eng::SystemEvent::Exit);
    EXPECT_DOUBLE_EQ(timePlayed(), 12.5);
}

TEST_F(HandlersTest, KeysReachTheSceneInFront) {
    // One row is one key event: what dispatchKey returns, and by how much each counter grows.
    // "back" and "b" act on release and are consumed; "s" takes a capture on release but is
    // reported as not consumed.
    struct Case {
        const char* key;
        eng::KeyPhase phase;
        bool consumed;
        int backCalls, captures;
    } cases[] = {
        {"back", eng::KeyPhase::Down, false, 0, 0},
        {"back", eng::KeyPhase::Up, true, 1, 0},
        {"b", eng::KeyPhase::Up, true, 1, 0},
        {"b", eng::KeyPhase::Down, false, 0, 0},
        {"s", eng::KeyPhase::Up, false, 0, 1},
        {"s", eng::KeyPhase::Down, false, 0, 0},
        {"x", eng::KeyPhase::Up, false, 0, 0},
    };
    goTo("probe");
    for (const auto& c : cases) {
        // The counters add up over the rows, so each row compares against the values just before
        // its own dispatch.
        const int back = Probe::back, captures = services().captures;
        EXPECT_EQ(engine().dispatchKey({c.key, c.phase}), c.consumed) << c.key;
        EXPECT_EQ(Probe::back - back, c.backCalls) << c.key;
        EXPECT_EQ(services().captures - captures, c.captures) << c.key;
    }
}

TEST_F(HandlersTest, TheOverlayIsInFrontOfTheScene) {
    goTo("bare");
    // The scene below is "bare", which counts nothing, so the counts at the end can come from the
    // overlay alone.
    engine().scenes().openOverlay("probeOverlay", 0);
    advance(50);
    EXPECT_TRUE(engine().dispatchKey({"back", eng::KeyPhase::Up}));
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    engine().dispatchSystem(eng::SystemEvent::Resume);
    EXPECT_EQ(Probe::back, 1);
    EXPECT_EQ(Probe::suspend, 1);
    EXPECT_EQ(Probe::resume, 1);
}

TEST_F(HandlersTest, DispatchToASceneWithoutTheOperationsOrToNoSceneIsHarmless) {
    // Nothing showing at all yet, then a scene that offers none of the three operations.
    EXPECT_TRUE(engine().dispatchKey({"back", eng::KeyPhase::Up}));
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    goTo("bare");
    EXPECT_TRUE(engine().dispatchKey({"back", eng::KeyPhase::Up}));
    engine().dispatchSystem(eng::SystemEvent::Resume);
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_EQ(engine().unreportedErrors(), 0);
}

TEST_F(HandlersTest, AnErrorOnADeviceEmptiesTheSavedGameAndTheLoopGoesOn) {
    // Both documents get content first, so that an emptied one can be told from one that never had
    // any.
    writeDoc("gameState.json", R"({"cards": [1, 2, 3]})");
    writeDoc("history.json", R"({"historyIndex": 4})");
    bool later = false;
    engine().timers().after(10, [](const eng::TimerEvent&) { throw std::runtime_error("boom"); });
    // Due after the throwing timer, so it fires only if the loop survives the error.
    engine().timers().after(20, [&later](const eng::TimerEvent&) { later = true; });
    eng::log::Capture log;
    advance(30);
    EXPECT_TRUE(later) << "the loop must go on after a handled error";
    EXPECT_EQ(engine().unreportedErrors(), 0);
    for (const char* name : {"gameState.json", "history.json"}) {
        auto v = sol::gamesave::load(eng::engine().files(), name);
        ASSERT_TRUE(v.has_value()) << name;
        EXPECT_EQ(*v, nlohmann::json::object()) << name;
    }
    EXPECT_TRUE(log.contains("boom"));
}

TEST_F(HandlersTest, AnErrorInTheSimulatorIsLeftToThePlatform) {
    phone.environment = "simulator";
    restartApp();
    writeDoc("gameState.json", R"({"cards": [1, 2, 3]})");
    engine().timers().after(10, [](const eng::TimerEvent&) { throw std::runtime_error("boom"); });
    advance(30);
    EXPECT_EQ(engine().unreportedErrors(), 1);
    // Compared as raw text: the document must be untouched, not merely equal in meaning. The test
    // never writes history.json, so its absence below shows that no empty one was put in its
    // place.
    EXPECT_EQ(readDoc("gameState.json"), R"({"cards": [1, 2, 3]})");
    EXPECT_FALSE(docExists("history.json"));
}

TEST_F(GameTest, EveryScreenOfTheAppIsRegistered) {
    for (const char* name : {"splashscreen", "game", "newGame", "simulation", "simulation2"})
        EXPECT_TRUE(engine().scenes().isRegistered(name)) << name;
}
