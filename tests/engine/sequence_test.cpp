// Sequences: steps in order with the leftover time carried (the same picture at any frame
// rate), one handle to pause, resume and cancel, an end with the owner, a tween step whose
// object has gone, and calls through the guard.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Builds the parameters for a tween of a single property. The delay belongs to the tween step
// itself, so it adds to the step's length in a sequence: 60 ms with a 10 ms delay takes 70.
TweenParams moveTo(Prop prop, float value, float timeMs, float delayMs = 0) {
    TweenParams p;
    p.to = {{prop, value}};
    p.timeMs = timeMs;
    p.delayMs = delayMs;
    return p;
}

// A scene with a card; the sequence belongs to the scene and moves the card:
//   x 0 → 100 over 0..100, a pause 100..150, a call, y 0 → 60 over 160..220 (10 ms delay), a call.
class SequenceTest : public EngineTest {
public:
    GroupPtr scene;
    ObjPtr card;
    std::vector<std::string> calls;
    SequenceTest() { build(); }
    // Run again for each table case, because the samples are absolute times and need a clock that
    // starts from 0. The engine is replaced first, so that the new scene and card hang on the new
    // stage and not on the old one.
    void build() {
        engine_ = std::make_unique<Engine>();
        calls.clear();
        scene = addGroup(&stage());
        card = addRect(scene.get(), 0, 0, 10, 10);
    }
    // The owner is the scene, not the card, so removing the card ends only a tween step while
    // removing the scene ends everything. The middle call records x as it runs, which shows that
    // the first tween had reached its end value by then.
    SequenceId startStory() {
        return e().sequence(scene, "story")
            .tween(card, moveTo(Prop::X, 100, 100))
            .delay(50)
            .call([this] { calls.push_back("middle x=" + std::to_string(static_cast<int>(card->x))); })
            .tween(card, moveTo(Prop::Y, 60, 60, 10))
            .call([this] { calls.push_back("end"); })
            .start();
    }
    // Frames of frameMs (the last one shortened) until the clock reads t.
    void runTo(double t, double frameMs) {
        while (e().now() < t - 1e-9) e().frame(std::min(frameMs, t - e().now()));
    }
};

// The samples fall inside the first tween, the delay, the second tween's own delay, its run
// (twice) and after the end. At 190, y is (190 - 160) / 60 x 60 = 30.
TEST_F(SequenceTest, StepsFollowEachOtherWithTheLeftoverCarriedAtAnyFrameRate) {
    struct Sample { double t; float x, y; std::size_t calls; };
    const Sample samples[] = {
        {40, 40, 0, 0}, {130, 100, 0, 0}, {155, 100, 0, 1},
        {190, 100, 30, 1}, {205, 100, 45, 1}, {250, 100, 60, 2},
    };
    struct Case { const char* what; double frameMs; } cases[] = {
        {"60 fps", 1000.0 / 60}, {"7 ms frames", 7}, {"3 ms frames", 3}, {"slow frames", 45}, {"one call per sample", 1000},
    };
    for (const Case& c : cases) {
        build();
        SequenceId id = startStory();
        ASSERT_TRUE(id);
        for (const Sample& s : samples) {
            // With 1000 ms frames each sample is one frame. The one from 40 to 130 spends 60 ms on
            // the rest of the first tween and must pass the other 30 on to the delay; if they were
            // dropped, the middle call would come too late for the sample at 155.
            runTo(s.t, c.frameMs);
            EXPECT_NEAR(card->x, s.x, 1e-3) << c.what << " at " << s.t;
            EXPECT_NEAR(card->y, s.y, 1e-3) << c.what << " at " << s.t;
            EXPECT_EQ(calls.size(), s.calls) << c.what << " at " << s.t;
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"middle x=100", "end"})) << c.what;
        EXPECT_FALSE(e().sequences().isActive(id)) << c.what;
    }
}

// The second call reads alpha, so the tween of no time must have set its end value before the step
// after it runs. A null owner is allowed and ties the sequence to no object.
TEST_F(SequenceTest, StepsOfNoTimeAllRunInOneUpdateAndNothingRunsInsideStart) {
    e().sequence(nullptr)
        .call([this] { calls.push_back("a"); })
        .delay(0)
        .tween(card, moveTo(Prop::Alpha, 0.5f, 0))
        .call([this] { calls.push_back("b alpha=" + std::to_string(card->alpha).substr(0, 3)); })
        .start();
    EXPECT_TRUE(calls.empty());
    e().frame(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b alpha=0.5"}));
}

// An empty at500 means that nothing is done at 500 ms. A paused sequence stays active and keeps
// its place, whereas a cancelled one leaves x where it was and makes no further calls.
TEST_F(SequenceTest, OneHandleCancelsPausesAndResumes) {
    struct Case {
        const char* what;
        std::function<void(Sequences&, SequenceId)> at50;   // acts at 50 ms, inside the first tween
        std::function<void(Sequences&, SequenceId)> at500;  // and at 500 ms
        float xAt300;
        std::vector<std::string> callsAt1000;
    } cases[] = {
        {"cancel mid-tween", [](Sequences& s, SequenceId id) { s.cancel(id); }, nullptr, 50, {}},
        {"pause mid-tween, resume at 500", [](Sequences& s, SequenceId id) { s.pause(id); },
         [](Sequences& s, SequenceId id) { s.resume(id); }, 50, {"middle x=100", "end"}},
        {"pause by tag, resume by tag", [](Sequences& s, SequenceId) { s.pauseTag("story"); },
         [](Sequences& s, SequenceId) { s.resumeTag("story"); }, 50, {"middle x=100", "end"}},
        {"another tag is not touched", [](Sequences& s, SequenceId) { s.pauseTag("other"); },
         nullptr, 100, {"middle x=100", "end"}},
        {"cancel all", [](Sequences& s, SequenceId) { s.cancelAll(); }, nullptr, 50, {}},
    };
    for (const Case& c : cases) {
        build();
        SequenceId id = startStory();
        runTo(50, 1000.0 / 60);
        c.at50(e().sequences(), id);
        runTo(300, 1000.0 / 60);
        EXPECT_NEAR(card->x, c.xAt300, 1e-3) << c.what;
        runTo(500, 1000.0 / 60);
        if (c.at500) c.at500(e().sequences(), id);
        runTo(540, 1000.0 / 60);
        if (c.at500) {
            // Paused at x = 50 and resumed at 500, the tween goes on from 50 and not from where
            // the clock would have put it: 50 + 40 = 90 at 540.
            EXPECT_NEAR(card->x, 90, 1e-3) << c.what << ": 40 ms after the resume";
        }
        runTo(1000, 1000.0 / 60);
        EXPECT_EQ(calls, c.callsAt1000) << c.what;
        EXPECT_FALSE(e().sequences().isActive(id)) << c.what;
    }
}

TEST_F(SequenceTest, ACallMayPauseOrCancelItsOwnSequence) {
    // Declared ahead of the chain because the calls capture it by reference. It is filled in
    // before they read it, since start() runs no step.
    SequenceId id;
    id = e().sequence(scene)
             .call([&] { calls.push_back("first"); e().sequences().pause(id); })
             .call([&] { calls.push_back("second"); e().sequences().cancel(id); })
             .call([&] { calls.push_back("never"); })
             .start();
    // The calls take no time and would otherwise all run in the first update, so the pause has to
    // take effect between two steps of the same update.
    e().advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(e().sequences().isActive(id));
    e().sequences().resume(id);
    e().advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(e().sequences().isActive(id));
}

// The three times fall in the first tween, in the delay and 10 ms into the second tween's run.
TEST_F(SequenceTest, ItEndsQuietlyWithItsOwner) {
    struct Case {
        const char* what;
        double at;  // when the scene goes
        std::function<void(SequenceTest&)> end;
        std::vector<std::string> calls;
    } cases[] = {
        {"owner removed mid-tween", 50, [](SequenceTest& t) { t.scene->remove(); }, {}},
        {"owner removed in the delay", 120, [](SequenceTest& t) { t.scene->remove(); }, {}},
        {"ancestor removed after the middle call", 170, [](SequenceTest& t) {
             auto holder = addGroup(t.scene->parent());
             holder->insert(t.scene);  // the scene moves into a group that then goes
             holder->remove();
         }, {"middle x=100"}},
    };
    for (const Case& c : cases) {
        build();
        SequenceId id = startStory();
        runTo(c.at, 1000.0 / 60);
        float x = card->x, y = card->y;
        c.end(*this);
        // Checked before the clock moves: the sequence must count as ended as soon as its owner is
        // removed, not at the next update.
        EXPECT_FALSE(e().sequences().isActive(id)) << c.what;
        e().advance(1000);
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(card->x, x) << c.what << ": no step ran after the owner went";
        EXPECT_EQ(card->y, y) << c.what;
    }

    // A call that removes the owner stops the steps after it.
    build();
    e().sequence(card)
        .call([this] { calls.push_back("removes"); card->remove(); })
        .call([this] { calls.push_back("never"); })
        .start();
    e().advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"removes"}));

    // An owner that has already gone starts nothing.
    log::Capture cap;
    // Relies on the call above having removed the card. The handle returned tests as false.
    EXPECT_FALSE(e().sequence(card).delay(10).start());
    EXPECT_TRUE(cap.contains("sequence: its owner has gone; nothing started"));
}

// The scene owns the sequence and stays, so losing the card costs only the step that moves it.
TEST_F(SequenceTest, ATweenStepWhoseObjectHasGoneEndsAndTheSequenceGoesOn) {
    ObjPtr other = addRect(scene.get(), 0, 0, 5, 5);
    TweenParams p = moveTo(Prop::X, 100, 100);
    p.onComplete = [this] { calls.push_back("completed"); };
    double wentOnAt = -1;
    e().sequence(scene)
        .tween(card, p)
        .call([&] { wentOnAt = e().now(); })
        .tween(other, moveTo(Prop::X, 30, 30))
        .start();
    runTo(40, 1000.0 / 60);
    card->remove();
    runTo(100, 1000.0 / 60);
    EXPECT_TRUE(calls.empty()) << "a tween that ends with its object does not complete";
    // The card goes at exactly 40, so the next update is one frame later, at about 56.7. The 30 ms
    // tween is then over before 100; had the dead step kept its full 100 ms, the other object
    // would not have moved yet.
    EXPECT_NEAR(wentOnAt, 40 + 1000.0 / 60, 1e-6) << "the next update goes on at once";
    EXPECT_NEAR(other->x, 30, 1e-3);
}

TEST_F(SequenceTest, CallsRunThroughTheGuardAndTheSequenceGoesOn) {
    std::vector<std::string> handled;
    // Returning true marks the error as dealt with, which keeps the unreported count at 0.
    e().setUnhandledErrorHandler([&](const std::string& m) { handled.push_back(m); return true; });
    TweenParams p = moveTo(Prop::X, 10, 20);
    p.onComplete = [] { throw std::runtime_error("completion"); };
    e().sequence(scene)
        .call([] { throw std::runtime_error("call"); })
        .tween(card, p)
        .call([this] { calls.push_back("after"); })
        .start();
    e().advance(100);
    // Both kinds of callback are covered, a call step and a tween's onComplete, and neither
    // exception may stop the steps that follow.
    EXPECT_EQ(handled, (std::vector<std::string>{"call", "completion"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_EQ(e().unreportedErrors(), 0);
}

TEST_F(SequenceTest, ARunningSequenceKeepsTheLoopAwake) {
    e().sequence(scene).delay(200).tween(card, moveTo(Prop::X, 10, 100)).start();
    EXPECT_FALSE(e().animating()) << "a delay moves nothing";
    EXPECT_NEAR(e().nextDue(), 200, 1e-9) << "but needs the clock at its end";
    // At 210 the 200 ms delay is over and the tween is 10 ms into its 100. The next advance takes
    // the clock to 410, well past its end at 300.
    e().advance(210);
    EXPECT_TRUE(e().animating());
    e().advance(200);
    EXPECT_FALSE(e().animating());
    // A negative value means that nothing is waiting for the clock.
    EXPECT_LT(e().nextDue(), 0);
}

}  // namespace
