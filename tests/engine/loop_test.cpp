// The main loop: step length, input drained before time moves, and errors from any callback
// reaching the handler while the loop goes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Drives the engine's clock by hand and watches what happens at each step. Time moves through
// advance(), or through frame(), which hands over queued input first. Callbacks run behind a guard
// that passes an error's text to the handler, and logs and counts it when the handler does not
// take it. The last test covers which engine the global accessor returns as engines come and go.
TEST_F(EngineTest, AdvanceStepsAtMostOneFrame) {
    std::vector<double> steps;
    e().tweens().progress(nullptr, 1000, 0, Easing::Linear, [&](float) { steps.push_back(e().now()); });
    e().advance(1000);
    // At no more than 1000/60 ms a step, about 16.67, covering 1000 ms takes at least 60 steps.
    ASSERT_GE(steps.size(), 60u);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i] - steps[i - 1], 1000.0 / 60 + 1e-9);
    EXPECT_DOUBLE_EQ(e().now(), 1000);
}

TEST_F(EngineTest, FrameDeliversQueuedInputBeforeTheClockMoves) {
    ObjPtr pad = addRect(&stage(), 50, 50, 20, 20);
    // The clock starts at 0, so -1 tells a listener that was not called from one called before
    // time moved.
    double touchedAt = -1;
    pad->addTouchListener([&](const TouchEvent&) { touchedAt = e().now(); return true; });
    TouchEvent t;
    t.x = t.y = 50;
    e().queueTouch(t);
    e().frame(16);
    EXPECT_EQ(touchedAt, 0);
    EXPECT_DOUBLE_EQ(e().now(), 16);
}

TEST_F(EngineTest, ErrorsFromEveryKindOfCallbackReachTheHandler) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> arm;  // sets up something that throws "boom" within 100 ms
    } cases[] = {
        {"timer", [](Engine& e) { e.timers().after(10, [](const TimerEvent&) { throw std::runtime_error("boom"); }); }},
        {"tween completion", [](Engine& e) {
             TweenParams p;
             p.timeMs = 10;
             p.onComplete = [] { throw std::runtime_error("boom"); };
             e.tweens().animate(addRect(&e.stage(), 0, 0, 1, 1), p);
         }},
        {"progress step", [](Engine& e) { e.tweens().progress(nullptr, 50, 0, Easing::Linear, [](float) { throw std::runtime_error("boom"); }); }},
        {"touch listener", [](Engine& e) {
             ObjPtr o = addRect(&e.stage(), 5, 5, 10, 10);
             o->addTouchListener([](const TouchEvent&) -> bool { throw std::runtime_error("boom"); });
             TouchEvent t;
             t.x = t.y = 5;
             e.queueTouch(t);
         }},
        {"key listener", [](Engine& e) {
             e.addKeyListener([](const KeyEvent&) -> bool { throw std::runtime_error("boom"); });
             e.queueKey({"back", KeyPhase::Up});
         }},
        {"scene creation", [](Engine& e) {
             struct Bad : Scene { void create() override { throw std::runtime_error("boom"); } };
             e.scenes().registerScene("bad", [] { return std::make_unique<Bad>(); });
             e.scenes().changeScene("bad", 0);
         }},
    };
    for (const Case& c : cases) {
        // A new engine for each row keeps one row's errors and timers out of the next row's
        // counts.
        Engine fresh;
        std::vector<std::string> handled;
        fresh.setUnhandledErrorHandler([&](const std::string& m) { handled.push_back(m); return true; });
        int later = 0;
        // Due at 200 ms, after every error above has been thrown, so it fires only if the loop
        // survived.
        fresh.timers().after(200, [&](const TimerEvent&) { ++later; });
        c.arm(fresh);
        fresh.frame(16);
        fresh.advance(300);
        // Exactly one entry also means that a progress step that throws is not called again: its
        // 50 ms would otherwise bring several errors.
        EXPECT_EQ(handled, (std::vector<std::string>{"boom"})) << c.what;
        EXPECT_EQ(later, 1) << c.what << ": the loop went on";
        EXPECT_EQ(fresh.unreportedErrors(), 0) << c.what;
    }
}

TEST_F(EngineTest, UnhandledErrorsAreLoggedAndCounted) {
    log::Capture cap;
    e().guard([] { throw std::runtime_error("first"); });
    e().setUnhandledErrorHandler([](const std::string&) { return false; });  // declines
    // An int is not a std::exception, so the guard has to catch more than that type.
    e().guard([] { throw 42; });
    e().setUnhandledErrorHandler([](const std::string&) -> bool { throw std::logic_error("handler broke"); });
    e().guard([] { throw std::runtime_error("third"); });
    EXPECT_EQ(e().unreportedErrors(), 3);
    EXPECT_TRUE(cap.contains("Runtime error: first"));
    // The original error is what gets logged even though the handler itself threw another one.
    EXPECT_TRUE(cap.contains("Runtime error: third"));
}

// Uses no fixture, whose own engine would make the first check fail.
TEST(EngineCurrent, TheLastConstructedEngineIsCurrent) {
    EXPECT_FALSE(hasEngine());
    {
        Engine a;
        EXPECT_EQ(&engine(), &a);
        {
            Engine b;
            EXPECT_EQ(&engine(), &b);
        }
        EXPECT_EQ(&engine(), &a);
    }
    EXPECT_FALSE(hasEngine());
    EXPECT_THROW(engine(), std::logic_error);
}

}  // namespace
