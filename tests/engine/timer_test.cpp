// Timers: exact due times, counts, order, pause that stops the count, tags, callbacks that
// add or cancel timers, results that do not depend on the frame length, and the typed handles
// that keep one kind of id out of another kind's controls.
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Checks the engine's timers by moving a simulated clock forward and noting which callbacks ran
// and what the clock read when they did. Most tests schedule through the add helper, whose
// callback appends to the shared list of firings; they then advance the clock and compare that
// list with hand-worked times. Tests that need the event's count, or whose callbacks pause, cancel
// or add timers, schedule on the engine directly. The last test uses neither the clock nor the
// fixture: it looks only at which handle types the controls accept.
class TimerTest : public EngineTest {
protected:
    std::vector<std::pair<std::string, double>> fired;  // (what, clock at the call)
    TimerId add(const std::string& what, double delay, int iterations = 1, const std::string& tag = {}) {
        return e().timers().after(
            delay, [this, what](const TimerEvent&) { fired.push_back({what, e().now()}); }, iterations, tag);
    }
};

TEST_F(TimerTest, FiresAtExactDueTimesWithItsCount) {
    // The count a callback receives starts at 1 and includes the firing in progress, so three
    // iterations give 1, 2, 3.
    std::vector<int> counts;
    TimerId id = e().timers().after(
        100, [&](const TimerEvent& ev) { counts.push_back(ev.count); fired.push_back({"t", e().now()}); }, 3);
    e().advance(1000);
    // ASSERT rather than EXPECT, because the next lines index the list and must not run on a
    // shorter one.
    ASSERT_EQ(fired.size(), 3u);
    // The whole second passes in one advance call, yet each callback sees the clock at its own due
    // time and not at 1000.
    EXPECT_DOUBLE_EQ(fired[0].second, 100);
    EXPECT_DOUBLE_EQ(fired[1].second, 200);
    EXPECT_DOUBLE_EQ(fired[2].second, 300);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(e().timers().isActive(id));
}

TEST_F(TimerTest, ScheduleDoesNotDependOnTheFrameLength) {
    struct Case { const char* what; double frameMs; } cases[] = {
        {"one call", 1000}, {"60 fps", 1000.0 / 60}, {"odd frames", 7}, {"slow frames", 95},
    };
    for (const Case& c : cases) {
        // A new engine sets the clock back to zero and drops the timers of the previous case, so
        // each frame length is held to the same absolute times.
        EngineTest::engine_ = std::make_unique<Engine>();
        fired.clear();
        add("a", 30, 0);
        add("b", 250, 2);
        // The last frame is cut to what is left of the second: frames of 95 reach 950 after ten,
        // and the eleventh is 50 long. The 1e-9 keeps a rounding remainder of the summed frames
        // from adding one more.
        for (double t = 0; t < 1000 - 1e-9; t += c.frameMs) e().frame(std::min(c.frameMs, 1000 - t));
        std::vector<double> a, b;
        for (auto& [what, at] : fired) (what == "a" ? a : b).push_back(at);
        // An iteration count of 0 repeats without end. Firing 33 falls at 990, and the next would
        // come at 1020, after the second is over.
        ASSERT_EQ(a.size(), 33u) << c.what;
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], 30.0 * (i + 1), 1e-6) << c.what;
        EXPECT_EQ(b, (std::vector<double>{250, 500})) << c.what;
    }
}

TEST_F(TimerTest, DueOrderThenCreationOrder) {
    // Added first but due last, so an engine that fired in plain creation order would fail here.
    // The two ties at 30 then show that creation order decides between equal due times.
    add("late", 50);
    add("first", 20);
    add("tie1", 30);
    add("tie2", 30);
    e().advance(100);
    std::vector<std::string> order;
    for (auto& f : fired) order.push_back(f.first);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "tie1", "tie2", "late"}));
}

TEST_F(TimerTest, APausedTimerDoesNotCount) {
    TimerId id = add("t", 100);
    e().advance(40);
    e().timers().pause(id);
    // The clock goes to 540 while the timer still has 60 of its 100 ms to run, which makes it due
    // at 600 once resumed.
    e().advance(500);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(e().timers().isActive(id));
    e().timers().resume(id);
    // Stops at 599, one short of the due time; the next advance reaches 601.
    e().advance(59);
    EXPECT_TRUE(fired.empty());
    e().advance(2);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0].second, 600, 1e-6);  // 40 before, 60 after the pause
}

TEST_F(TimerTest, TagsPauseResumeAndCancelOnlyTheirOwn) {
    add("game", 100, 0, "game");
    add("other", 100, 0, "ui");
    e().timers().pauseTag("game");
    e().advance(300);
    e().timers().resumeTag("game");
    e().advance(200);
    e().timers().cancelTag("ui");
    e().advance(100);
    int game = 0, other = 0;
    for (auto& f : fired) ++(f.first == "game" ? game : other);
    // Paused from 0 to 300 with its full 100 left, this timer fires at 400, 500 and 600.
    EXPECT_EQ(game, 3);
    // Never paused by the other tag, it fires at 100, 200, 300, 400 and 500, and is cancelled
    // before 600.
    EXPECT_EQ(other, 5);
    EXPECT_EQ(e().timers().activeCount(), 1u);
    e().timers().pauseAll();
    e().advance(500);
    EXPECT_EQ(fired.size(), 8u);
    e().timers().resumeAll();
    // Cancelled after the resume, so the silence of the last 500 ms comes from the cancel and not
    // from a pause still in force.
    e().timers().cancelAll();
    e().advance(500);
    EXPECT_EQ(fired.size(), 8u);
    EXPECT_EQ(e().timers().activeCount(), 0u);
}

TEST_F(TimerTest, CallbacksMayAddAndCancel) {
    // Both ids are declared ahead of the callback, which captures them by reference and reads them
    // when it fires; by then both have been assigned.
    TimerId victim, self;
    self = e().timers().after(100, [&](const TimerEvent& ev) {
        fired.push_back({"self", e().now()});
        e().timers().cancel(victim);  // due at the same moment, not yet fired
        add("child", 50);             // counts from this firing's due time
        // The timer repeats without end, so this is its only way to stop: no third firing at 300
        // may appear in the list. By this second firing the victim's id is already cancelled, and
        // cancelling it again must do no harm.
        if (ev.count == 2) e().timers().cancel(self);
    }, 0);
    victim = add("victim", 100);  // due with the first firing, but younger
    e().advance(1000);
    std::vector<std::pair<std::string, double>> want = {
        {"self", 100}, {"child", 150}, {"self", 200}, {"child", 250}};
    EXPECT_EQ(fired, want);
    EXPECT_FALSE(e().timers().isActive(self));
}

TEST_F(TimerTest, AZeroDelayChainWaitsForTheNextStep) {
    int n = 0;
    // A named std::function, since the callback has to schedule itself again. The lambda refers to
    // this variable, so it must outlive the timers, as it does here.
    std::function<void(const TimerEvent&)> again = [&](const TimerEvent&) {
        // The limit of 1000 ends the chain even if it did run inside one step, so a broken engine
        // fails the checks below instead of hanging the test.
        if (++n < 1000) e().timers().after(0, again);
    };
    e().timers().after(0, again);
    e().advance(1000.0 / 60 * 10);  // ten steps: the chain does not run away inside one
    EXPECT_LE(n, 11);
    EXPECT_GE(n, 10);
}

TEST_F(TimerTest, PausedInsideItsOwnCallbackKeepsTheFullInterval) {
    TimerId id;
    id = e().timers().after(100, [&](const TimerEvent&) {
        fired.push_back({"t", e().now()});
        // Paused at 100 from inside its own firing. The 50 ms until the resume must not be taken
        // off the next interval, so the clock is taken to 249, where nothing new may have fired,
        // and then to 251.
        e().timers().pause(id);
    }, 0);
    e().advance(150);
    e().timers().resume(id);  // at 150: the next firing is 100 later
    e().advance(99);
    EXPECT_EQ(fired.size(), 1u);
    e().advance(2);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[1].second, 250, 1e-6);
}

// Each control takes only its own kind of handle: a tween's id handed to cancel a timer, or a
// bare number, does not compile. Checked as traits, so a regression fails here, by name.
TEST(Handles, EachControlTakesOnlyItsOwnKindOfHandle) {
    // The traits are worked out while compiling but kept as plain bools, so a call that is wrongly
    // allowed shows up as a failed row and not as a broken build. Rows that must compile stand
    // beside those that must not; with refusals alone, a control that took no handle whatever
    // would pass.
    struct Case {
        const char* what;
        bool compiles, expected;
    } cases[] = {
        {"a timer's cancel takes a timer's id", std::is_invocable_v<decltype(&Timers::cancel), Timers&, TimerId>, true},
        {"a timer's cancel refuses a tween's id", std::is_invocable_v<decltype(&Timers::cancel), Timers&, TweenId>, false},
        {"a timer's pause refuses a sequence's id", std::is_invocable_v<decltype(&Timers::pause), Timers&, SequenceId>, false},
        {"a tween's cancel refuses a timer's id", std::is_invocable_v<decltype(&Tweens::cancel), Tweens&, TimerId>, false},
        {"a sequence's isActive refuses a tween's id", std::is_invocable_v<decltype(&Sequences::isActive), Sequences&, TweenId>, false},
        {"a sequence's resume takes a sequence's id", std::is_invocable_v<decltype(&Sequences::resume), Sequences&, SequenceId>, true},
        {"removing a key listener refuses a timer's id", std::is_invocable_v<decltype(&Engine::removeKeyListener), Engine&, TimerId>, false},
        {"removing a touch listener takes a listener's id", std::is_invocable_v<decltype(&DisplayObject::removeTouchListener), DisplayObject&, ListenerId>, true},
        {"removing a touch listener refuses a sequence's id", std::is_invocable_v<decltype(&DisplayObject::removeTouchListener), DisplayObject&, SequenceId>, false},
        {"no control takes a bare number", std::is_invocable_v<decltype(&Timers::cancel), Timers&, std::uint64_t>, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.compiles, c.expected) << c.what;
}

}  // namespace
