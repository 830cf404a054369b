// Tweens: end values, easing, delays, tags, loops, removed objects, callbacks that change the list.
#include <gtest/gtest.h>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Runs tweens on a small rectangle against the engine's simulated clock and checks positions,
// completions and whether a handle is still active. The toX helper builds the usual parameters, a
// move along X that adds to a shared completion counter; tests adjust the returned copy, hand it
// to animate, advance the clock and compare the position with the share of time gone by. The
// progress tests do the same with a callback instead of a property. The easing curves are checked
// by themselves, without an engine.
class TweenTest : public EngineTest {
protected:
    // Made by a member initialiser, which runs after the base fixture's constructor, so the stage
    // has to exist by then.
    ObjPtr box = addRect(&stage(), 0, 0, 10, 10);
    int completed = 0;
    TweenParams toX(float x, float ms, Easing easing = Easing::Linear, std::string tag = {}) {
        TweenParams p;
        p.to = {{Prop::X, x}};
        p.timeMs = ms;
        p.easing = easing;
        p.tag = std::move(tag);
        p.onComplete = [this] { ++completed; };
        return p;
    }
};

TEST(Easing, EndsAndKnownPoints) {
    // Walks the enum by value from 0 and stops at OutQuad, so an easing declared after that one is
    // covered only if this bound moves with it.
    for (int i = 0; i <= static_cast<int>(Easing::OutQuad); ++i) {
        auto e = static_cast<Easing>(i);
        EXPECT_NEAR(ease(e, 0), 0, 1e-5) << "easing " << i;
        EXPECT_NEAR(ease(e, 1), 1, 1e-5) << "easing " << i;
    }
    // Out-quad is 1 - (1 - t)²: at 0.5 that gives 1 - 0.25 = 0.75, and at 0.25 it gives 1 - 0.5625
    // = 0.4375.
    struct Case { Easing e; float t, want; } cases[] = {
        {Easing::Linear, 0.3f, 0.3f},
        {Easing::OutQuad, 0.5f, 0.75f},    {Easing::OutQuad, 0.25f, 0.4375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-5) << static_cast<int>(c.e) << " at " << c.t;
}

TEST_F(TweenTest, FinishesMidStepExactlyOnItsEndValueAndCompletesOnce) {
    TweenId id = e().tweens().animate(box, toX(100, 250));
    e().advance(240);
    EXPECT_LT(box->x, 100);
    EXPECT_EQ(completed, 0);
    e().advance(20);  // the step that crosses 250 ms
    // Compared exactly: the clock is at 260, 10 ms past the end, and the value must be the target
    // itself, neither beyond it nor a rounding error away.
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(e().tweens().isActive(id));
    e().advance(500);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, AWholeNumberOfFramesEndsOnTheLastOfThem) {
    e().tweens().animate(box, toX(100, 200, Easing::OutQuad));
    e().advance(100);
    EXPECT_NEAR(box->x, 75, 0.01);  // out-quad at one half
    e().advance(100);
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
    auto p = toX(100, 100);
    p.delayMs = 100;
    e().tweens().animate(box, p);
    e().advance(50);
    EXPECT_EQ(box->x, 0);
    box->x = 50;  // moved by someone else while the tween waits
    e().advance(100);
    // The clock is at 150, half-way through a run from 50 to 100. Had the start value been taken
    // when the tween was made, the box would be near 50 here.
    EXPECT_NEAR(box->x, 75, 1.0);  // half-way from 50, give or take the step it began in
    e().advance(100);
    EXPECT_EQ(box->x, 100);
}

TEST_F(TweenTest, PauseAndResumeByTagKeepTheRemainingTime) {
    ObjPtr other = addRect(&stage(), 0, 0, 10, 10);
    e().tweens().animate(box, toX(100, 200, Easing::Linear, "game"));
    // Has neither tag nor completion callback, so the pause must pass it by and the counter below
    // speaks for the box alone.
    TweenParams q;
    q.to = {{Prop::X, 100}};
    q.timeMs = 200;
    e().tweens().animate(other, q);
    e().advance(100);
    e().tweens().pauseTag("game");
    e().advance(1000);
    EXPECT_NEAR(box->x, 50, 0.01);
    EXPECT_EQ(other->x, 100);  // untagged went on
    e().tweens().resumeTag("game");
    e().advance(50);
    // 150 of the 200 ms have counted; the 1000 ms of the pause have not.
    EXPECT_NEAR(box->x, 75, 0.01);
    e().advance(50);
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CancelStopsWithoutCompletion) {
    struct Case {
        const char* what;
        std::function<void(Tweens&, TweenId, const ObjPtr&)> cancel;
    } cases[] = {
        {"by id", [](Tweens& t, TweenId id, const ObjPtr&) { t.cancel(id); }},
        {"by tag", [](Tweens& t, TweenId, const ObjPtr&) { t.cancelTag("game"); }},
        {"by object", [](Tweens& t, TweenId, const ObjPtr& o) { t.cancelObject(o.get()); }},
        {"all", [](Tweens& t, TweenId, const ObjPtr&) { t.cancelAll(); }},
    };
    for (const Case& c : cases) {
        box->x = 0;
        completed = 0;
        TweenId id = e().tweens().animate(box, toX(100, 200, Easing::Linear, "game"));
        e().advance(100);
        c.cancel(e().tweens(), id, box);
        // Half-way, at about 50. A cancel must leave the box there, neither jumping to the end
        // value nor going back to the start.
        float at = box->x;
        e().advance(200);
        EXPECT_EQ(box->x, at) << c.what;
        EXPECT_EQ(completed, 0) << c.what;
        EXPECT_FALSE(e().tweens().isActive(id)) << c.what;
    }
}

TEST_F(TweenTest, PausedByIdOrObjectDoesNotCount) {
    TweenId id = e().tweens().animate(box, toX(100, 100));
    e().tweens().pause(id);
    e().advance(500);
    EXPECT_EQ(box->x, 0);
    EXPECT_TRUE(e().tweens().isActive(id));
    // A paused tween keeps its handle active but does not count as running.
    EXPECT_FALSE(e().tweens().anyRunning());
    e().tweens().resume(id);
    // Resumed by id and at once paused through its object, so either control must be able to stop
    // the same tween. No time has counted yet, and the last advance needs the full 100 ms.
    e().tweens().pauseObject(box.get());
    e().advance(500);
    EXPECT_EQ(box->x, 0);
    e().tweens().resumeObject(box.get());
    e().advance(100);
    EXPECT_EQ(box->x, 100);
}

TEST_F(TweenTest, IterationsRestartFromTheStartValues) {
    auto p = toX(100, 100);
    p.iterations = 3;
    e().tweens().animate(box, p);
    e().advance(150);
    // At 150 the second pass is half done, so the box has gone back to 0 and come up to 50 again.
    EXPECT_NEAR(box->x, 50, 0.01);
    e().advance(140);
    // At 290 two passes have ended and the third is still under way. Completion is reported once,
    // after the last pass, and not once for each.
    EXPECT_EQ(completed, 0);
    e().advance(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(box->x, 100);

    auto endless = toX(0, 100);
    endless.iterations = 0;
    TweenId id = e().tweens().animate(box, endless);
    e().advance(10000);
    EXPECT_TRUE(e().tweens().isActive(id));
    // toX gave this tween the same completion callback, and after 100 passes it still must not
    // have been called.
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ARemovedObjectEndsItsTweenQuietly) {
    GroupPtr g = addGroup(&stage());
    ObjPtr child = addRect(g.get(), 0, 0, 10, 10);
    TweenId a = e().tweens().animate(box, toX(100, 200));
    TweenId b = e().tweens().animate(child, toX(100, 200));
    e().advance(100);
    box->remove();
    g->remove();  // the child goes with its group
    float boxAt = box->x, childAt = child->x;
    e().advance(300);
    EXPECT_EQ(box->x, boxAt);
    EXPECT_EQ(child->x, childAt);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(e().tweens().isActive(a));
    EXPECT_FALSE(e().tweens().isActive(b));
    // The handle returned for a removed object tests as false.
    EXPECT_FALSE(e().tweens().animate(box, toX(5, 10)));  // nothing new starts on it either
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    ObjPtr other = addRect(&stage(), 0, 0, 10, 10);
    TweenParams slow;
    slow.to = {{Prop::Y, 100}};
    slow.timeMs = 1000;
    TweenId victim = e().tweens().animate(other, slow);
    auto first = toX(100, 100);
    // Takes the place of the callback set by toX, so it has to raise the counter itself. The tween
    // it starts has its own callback from toX, which makes the second count.
    first.onComplete = [&] {
        ++completed;
        e().tweens().cancel(victim);
        e().tweens().animate(box, toX(0, 100));  // a chained tween back
    };
    e().tweens().animate(box, first);
    e().advance(100);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(e().tweens().isActive(victim));
    e().advance(100);
    // The chained tween began at 100 and takes 100 ms, so it must be exactly home at 200, with no
    // step lost in between.
    EXPECT_EQ(box->x, 0);
    EXPECT_EQ(completed, 2);

    // A step that cancels every tween, itself included, mid-update.
    int steps = 0;
    // No object is bound here, so only the cancel from inside can end it. The slow tween is added
    // after it and must be gone as well, although the list changes while it is being updated.
    e().tweens().progress(nullptr, 100, 0, Easing::Linear, [&](float) { ++steps; e().tweens().cancelAll(); });
    e().tweens().animate(other, slow);
    e().advance(200);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(TweenTest, ProgressRunsFromZeroToOneAndEndsWithItsObject) {
    std::vector<float> seen;
    int done = 0;
    e().tweens().progress(nullptr, 100, 0, Easing::Linear, [&](float p) { seen.push_back(p); }, "", [&] { ++done; });
    e().advance(200);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(done, 1);

    int bound = 0;
    // Shares the done counter with the first run, which left it at 1. Removing the box half-way
    // must stop both the steps and the completion, so it stays at 1.
    e().tweens().progress(box, 100, 0, Easing::Linear, [&](float) { ++bound; }, "", [&] { ++done; });
    e().advance(50);
    int before = bound;
    box->remove();
    e().advance(100);
    EXPECT_EQ(bound, before);
    EXPECT_EQ(done, 1);
}

}  // namespace
