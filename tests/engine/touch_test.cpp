// Touch and keys: front-to-back hit testing, pass-through, objects that must hear nothing,
// focus, modal overlays and scene transitions swallowing touches.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Two overlapping squares in a group, `front` drawn above `back`.
class TouchTest : public EngineTest {
public:
    GroupPtr group;
    ObjPtr back, front;
    std::vector<std::string> heard;
    // Read by the front listener on each event, so a test can change it between touches without
    // registering the listener again. build() leaves it as it is.
    bool frontConsumes = true;

    TouchTest() { build(); }
    // Replaces the whole scene. The old group is taken off the stage first, or its squares would
    // go on taking touches beneath the new ones. It runs once for each test from the constructor,
    // and again wherever a test needs untouched squares.
    void build() {
        if (group) group->remove();
        heard.clear();
        group = addGroup(&stage());
        // Positions are centres: this square covers 80 to 120 on both axes and the front one 90 to
        // 130. So 115,115 lies in both, 85,85 in the back square alone and 125,125 in the front
        // one alone.
        back = addRect(group.get(), 100, 100, 40, 40);
        front = addRect(group.get(), 110, 110, 40, 40);
        back->name = "back";
        front->name = "front";
        back->addTouchListener([this](const TouchEvent& ev) { return log("back", ev); });
        front->addTouchListener([this](const TouchEvent& ev) { log("front", ev); return frontConsumes; });
    }
    bool log(const std::string& who, const TouchEvent& ev) {
        // Indexed by the phase's enum value, so the words must stay in the order in which
        // TouchPhase declares its phases.
        static const char* phases[] = {"began", "moved", "ended", "cancelled"};
        heard.push_back(who + " " + phases[static_cast<int>(ev.phase)]);
        // The back listener returns this value and so consumes what it hears; the front one
        // ignores it and returns frontConsumes.
        return true;
    }
    // Dispatches at once, without a frame. Tests that follow several fingers pass their own id;
    // the others share id 1.
    void touch(TouchPhase phase, float x, float y, int id = 1) {
        TouchEvent ev;
        ev.phase = phase;
        ev.x = x;
        ev.y = y;
        ev.id = id;
        e().dispatchTouch(ev);
    }
};

using Heard = std::vector<std::string>;

TEST_F(TouchTest, FrontMostFirstAndUnconsumedPassesBeneath) {
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"front began"}));
    heard.clear();
    frontConsumes = false;
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"front began", "back began"}));
    heard.clear();
    touch(TouchPhase::Began, 85, 85);  // only the back square is there
    EXPECT_EQ(heard, (Heard{"back began"}));
    // The front listener still lets touches through, but the back square now comes first and
    // consumes the touch, so the other one hears nothing.
    front->sendToBack();  // now the back square is in front
    heard.clear();
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"back began"}));
}

TEST_F(TouchTest, HiddenFadedAndRemovedObjectsHearNothing) {
    struct Case {
        const char* what;
        // Takes the fixture and not an object, because build() makes new squares for each case and
        // the pointers must be read after that.
        std::function<void(TouchTest&)> hide;
    } cases[] = {
        {"invisible", [](TouchTest& t) { t.front->isVisible = false; }},
        {"alpha 0", [](TouchTest& t) { t.front->alpha = 0; }},
        {"removed", [](TouchTest& t) { t.front->remove(); }},
        {"group invisible", [](TouchTest& t) { t.group->isVisible = false; }},
        {"group alpha 0", [](TouchTest& t) { t.group->alpha = 0; }},
        {"group removed", [](TouchTest& t) { t.group->remove(); }},
    };
    for (const Case& c : cases) {
        build();
        c.hide(*this);
        touch(TouchPhase::Began, 115, 115);
        // Only the front square's silence is checked: the back one still hears the touch in the
        // first three cases, but is hidden along with the group in the other three.
        bool frontHeard = std::find(heard.begin(), heard.end(), "front began") != heard.end();
        EXPECT_FALSE(frontHeard) << c.what;
    }
    // A faint object still counts: the table's button backdrops sit at 0.01.
    build();
    front->alpha = 0.01f;
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"front began"}));
}

TEST_F(TouchTest, FocusRoutesTheRestOfThatTouchUntilItEnds) {
    // The listener from build() has to go first, or each touch on the front square would be logged
    // twice.
    front->removeTouchListeners();
    front->addTouchListener([this](const TouchEvent& ev) {
        log("front", ev);
        // The capture holds for this touch id alone, which is why finger 8 below is still routed
        // by position.
        if (ev.phase == TouchPhase::Began) e().captureTouch(front.get(), ev.id);
        return true;
    });
    touch(TouchPhase::Began, 125, 125, 7);
    touch(TouchPhase::Moved, 85, 85, 7);   // over the back square only
    touch(TouchPhase::Moved, 300, 300, 7); // over nothing at all
    touch(TouchPhase::Began, 85, 85, 8);   // another finger is not captured
    touch(TouchPhase::Ended, 85, 85, 7);
    // Both moves and the end of touch 7 lie outside the front square, so only the capture can have
    // brought them to it.
    EXPECT_EQ(heard, (Heard{"front began", "front moved", "front moved", "back began", "front ended"}));
    EXPECT_EQ(e().focus(7), nullptr);  // an ended touch releases its id
    heard.clear();
    // The same id at the same place now goes to the square beneath it, as for a finger that was
    // never captured.
    touch(TouchPhase::Moved, 85, 85, 7);
    EXPECT_EQ(heard, (Heard{"back moved"}));
}

TEST_F(TouchTest, AFocusedObjectThatIsRemovedLosesTheFocus) {
    // Captured without a touch having begun, so the removal alone has to clear the focus.
    e().captureTouch(front.get(), 3);
    EXPECT_EQ(e().focus(3), front.get());
    front->remove();
    EXPECT_EQ(e().focus(3), nullptr);
    touch(TouchPhase::Moved, 85, 85, 3);
    EXPECT_EQ(heard, (Heard{"back moved"}));
}

TEST_F(TouchTest, AListenerMayRemoveObjectsDuringDispatch) {
    // An unconsumed touch would go on to the back square, as the first test shows. Here the second
    // listener removes both squares while the touch is being handed out, and the back one must
    // then be passed over.
    frontConsumes = false;
    front->addTouchListener([this](const TouchEvent&) {
        back->remove();
        front->remove();
        return false;
    });
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"front began"}));
    // The fixture's pointer keeps the removed object alive, so it can still be asked; its
    // listeners went with the removal.
    EXPECT_FALSE(front->hasTouchListeners());
}

TEST_F(TouchTest, HitTestingFollowsTheParentsTransform) {
    group->x = 200;
    group->xScale = 2;
    // The group maps a local point (x, y) to (200 - y, 2x) on the screen. The back square's 80 to
    // 120 along x becomes 160 to 240 down the screen, and its 80 to 120 along y becomes 120 down
    // to 80 across.
    group->rotation = 90;  // clockwise: the group's x axis points down the screen
    Bounds b = back->contentBounds();
    EXPECT_NEAR(b.xMin, 80, 1e-3);
    EXPECT_NEAR(b.xMax, 120, 1e-3);
    EXPECT_NEAR(b.yMin, 160, 1e-3);
    EXPECT_NEAR(b.yMax, 240, 1e-3);
    // The front square covers 70 to 110 by 180 to 260 under this transform, so 165 lies above it
    // and the back square alone is hit.
    touch(TouchPhase::Began, 85, 165);
    EXPECT_EQ(heard, (Heard{"back began"}));
    float lx, ly;
    // The way back again: 165 / 2 = 82.5 along x and 200 - 85 = 115 along y.
    back->contentToLocal(85, 165, lx, ly);
    EXPECT_NEAR(lx, 82.5f, 1e-3);
    EXPECT_NEAR(ly, 115, 1e-3);
}

TEST_F(TouchTest, AMinimumTouchSizeGrowsTheHitAreaAboutTheCentreInContentUnits) {
    group->xScale = 0.5f;  // the front square is drawn 20 wide from x = 45 to 65
    front->minTouchSize = 44;
    const Bounds t = front->touchBounds();
    EXPECT_NEAR(t.xMax - t.xMin, 44, 1e-3) << "grown to the minimum in content units";
    EXPECT_NEAR(t.yMax - t.yMin, 44, 1e-3) << "40 high: grown by 4";
    EXPECT_NEAR((t.xMin + t.xMax) * 0.5f, 55, 1e-3);
    // The area reaches 22 either side of the centre at 55, that is from 33 to 77. 76.9 is inside
    // and 77.1 outside, and the back square, drawn from 40 to 60, is out of reach of both.
    touch(TouchPhase::Began, 55 + 21.9f, 110);
    EXPECT_EQ(heard, (Heard{"front began"}));
    heard.clear();
    touch(TouchPhase::Began, 55 + 22.1f, 110);
    EXPECT_TRUE(heard.empty());
    front->alpha = 0;  // an unseen object stays untouchable however large its area
    touch(TouchPhase::Began, 55, 110);
    EXPECT_EQ(heard, (Heard{"back began"}));
}

TEST_F(TouchTest, TouchableAtAnswersAsTheHitTestWould) {
    EXPECT_TRUE(e().touchableAt(115, 115));
    EXPECT_TRUE(e().touchableAt(85, 85)) << "the back square alone";
    EXPECT_FALSE(e().touchableAt(300, 300)) << "nothing there";
    front->alpha = 0;
    back->isVisible = false;
    EXPECT_FALSE(e().touchableAt(115, 115)) << "unseen objects take no touch";
    // The square itself is visible again, so only the group's alpha can make the next answer
    // false.
    back->isVisible = true;
    group->alpha = 0;
    EXPECT_FALSE(e().touchableAt(85, 85)) << "nor do the objects of an unseen group";
    EXPECT_TRUE(heard.empty()) << "asking touches nothing";
}

TEST_F(TouchTest, AClearTouchCatcherTakesTouchesUnseen) {
    front->alpha = 0;
    // Lifts the rule that alpha 0 takes no touch, for this object only. It does not lift
    // isVisible, as the second half shows.
    front->touchableWhenClear = true;
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"front began"}));
    EXPECT_TRUE(e().touchableAt(115, 115));
    heard.clear();
    front->isVisible = false;  // not shown at all: no catcher either
    touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(heard, (Heard{"back began"}));
}

TEST_F(TouchTest, QueuedTouchesWaitForTheNextFrame) {
    TouchEvent ev;
    ev.x = ev.y = 115;
    // The phase is left at its default, which the expected text shows to be Began.
    e().queueTouch(ev);
    EXPECT_TRUE(heard.empty());
    e().frame(16);
    EXPECT_EQ(heard, (Heard{"front began"}));
}

TEST_F(EngineTest, KeysGoToListenersInOrderUntilOneConsumes) {
    std::vector<int> order;
    // This listener consumes only the back key. So "s" reaches both listeners (1, 2), while "back"
    // stops at the first (1).
    ListenerId first = e().addKeyListener([&](const KeyEvent& k) { order.push_back(1); return k.keyName == "back"; });
    e().addKeyListener([&](const KeyEvent&) { order.push_back(2); return false; });
    EXPECT_FALSE(e().dispatchKey({"s", KeyPhase::Up}));
    EXPECT_TRUE(e().dispatchKey({"back", KeyPhase::Up}));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
    e().removeKeyListener(first);
    order.clear();
    // With the consuming listener gone the same key reaches only the second, which consumes
    // nothing, so the dispatch reports false.
    EXPECT_FALSE(e().dispatchKey({"back", KeyPhase::Up}));
    EXPECT_EQ(order, (std::vector<int>{2}));
    // One added first is heard before those already there (an advert above every scene).
    e().addKeyListener([&](const KeyEvent&) { order.push_back(3); return true; }, true);
    order.clear();
    EXPECT_TRUE(e().dispatchKey({"back", KeyPhase::Up}));
    EXPECT_EQ(order, (std::vector<int>{3}));

    std::vector<SystemEvent> sys;
    e().addSystemListener([&](SystemEvent s) { sys.push_back(s); });
    // Queued before Start is dispatched but heard after it: a dispatch is immediate, while the
    // queue waits for the frame. A frame of length zero is enough to empty it.
    e().queueSystem(SystemEvent::Suspend);
    e().dispatchSystem(SystemEvent::Start);
    e().frame(0);
    EXPECT_EQ(sys, (std::vector<SystemEvent>{SystemEvent::Start, SystemEvent::Suspend}));
}

TEST_F(EngineTest, QueuedInputIsDrainedInOrderAndKeysReportWhetherTheyWereConsumed) {
    std::vector<std::string> order;
    e().addKeyListener([&](const KeyEvent& k) {
        order.push_back("key " + k.keyName);
        e().queueSystem(SystemEvent::Resume);  // queued while draining: waits for the next point
        return k.keyName == "back";
    });
    e().addSystemListener([&](SystemEvent s) { order.push_back(s == SystemEvent::Suspend ? "suspend" : "resume"); });
    std::vector<std::string> handled;
    // Returning true marks the error as handled. The report for "x" throws, and "key y" must still
    // follow, so one failing report does not end the drain.
    e().setUnhandledErrorHandler([&](const std::string& m) { handled.push_back(m); return true; });
    // The report receives whether a listener consumed the key, and runs straight after that key,
    // before the next queued item.
    e().queueKey({"back", KeyPhase::Up}, [&](bool consumed) { order.push_back(consumed ? "consumed" : "left"); });
    e().queueSystem(SystemEvent::Suspend);
    e().queueKey({"s", KeyPhase::Up}, [&](bool consumed) { order.push_back(consumed ? "consumed" : "left"); });
    e().queueKey({"x", KeyPhase::Up}, [](bool) { throw std::runtime_error("report broke"); });
    e().queueKey({"y", KeyPhase::Up});
    EXPECT_TRUE(order.empty());
    e().drainInput();
    EXPECT_EQ(order, (std::vector<std::string>{"key back", "consumed", "suspend", "key s", "left", "key x", "key y"}));
    EXPECT_EQ(handled, (std::vector<std::string>{"report broke"}));
    EXPECT_DOUBLE_EQ(e().now(), 0) << "the input point moves no time";
    order.clear();
    e().frame(16);
    // Each of the four keys queued one Resume while the queue was being drained. None was
    // delivered in that drain, and all four arrive with the next frame.
    EXPECT_EQ(order, (std::vector<std::string>(4, "resume")));
}

}  // namespace
