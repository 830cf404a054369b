// The scrolling area: clipping of touches, dragging within its range, a child handing over, a
// press that becomes a scroll, the flick and the wheel.
#include <gtest/gtest.h>

#include "engine/scrollView.h"
#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// A 200 × 100 area centred at (160, 240): its top-left is (60, 190). Rows of 40 down to 400,
// 100 wide on the left, so the right half of the area is the area's own.
class ScrollTest : public EngineTest {
protected:
    std::shared_ptr<ScrollView> area = addScrollView(&stage(), 160, 240, 200, 100);
    std::vector<int> hits;
    ScrollTest() {
        area->name = "area";
        for (int i = 0; i < 10; ++i) {
            ObjPtr row = addRect(&area->content(), 50, 20 + 40.0f * i, 100, 40);
            row->name = "row " + std::to_string(i);
            row->addTouchListener([this, i](const TouchEvent& e) {
                if (e.phase == TouchPhase::Began) hits.push_back(i);
                if (e.phase == TouchPhase::Moved && i == 1) area->takeFocus(e);
                return true;
            });
        }
    }
};

TEST_F(ScrollTest, OnlyWhatShowsInsideTheAreaIsTouched) {
    EXPECT_FLOAT_EQ(area->scrollRange(), 300);  // 400 of rows in a 100 high window
    Driver d(e());
    d.tapAt(110, 210);  // row 0
    d.tapAt(110, 330);  // row 3 would lie here, but outside the window
    EXPECT_EQ(hits, (std::vector<int>{0}));
}

TEST_F(ScrollTest, DraggingTheAreaScrollsWithinItsRange) {
    Driver d(e());
    d.dragFromTo(220, 228, 220, 148, 4);  // beside the rows: the area's own touch
    EXPECT_FLOAT_EQ(area->scrollY(), 80);
    d.tapAt(110, 210);  // row 2 is at the top now
    EXPECT_EQ(hits, (std::vector<int>{2}));
    d.dragFromTo(220, 228, 220, -500, 4);
    EXPECT_FLOAT_EQ(area->scrollY(), 300);
    d.dragFromTo(220, 228, 220, 900, 4);
    EXPECT_FLOAT_EQ(area->scrollY(), 0);
    area->setScrollHeight(150);
    area->scrollTo(1000);
    EXPECT_FLOAT_EQ(area->scrollY(), 50);
}

TEST_F(ScrollTest, AChildCanHandItsDragToTheArea) {
    Driver d(e());
    d.dragFromTo(110, 250, 110, 200, 5);  // pressed on row 1, which hands the finger over
    EXPECT_EQ(hits, (std::vector<int>{1}));
    // Counted from where the finger went down, so the content stays under the finger.
    EXPECT_NEAR(area->scrollY(), 50, 1e-3);
}

// A child that takes the focus on its press, as buttons and swatches do, and says what it heard.
struct Pressable {
    ObjPtr obj;
    std::vector<TouchPhase> heard;
};

class ScrollPressTest : public ScrollTest {
protected:
    Pressable button;
    ScrollPressTest() {
        button.obj = addRect(&area->content(), 150, 30, 60, 40);  // right half, top of the content
        button.obj->name = "button";
        button.obj->addTouchListener([this](const TouchEvent& e) {
            button.heard.push_back(e.phase);
            if (e.phase == TouchPhase::Began) this->e().captureTouch(button.obj.get(), e.id);
            return true;
        });
    }
    void touch(TouchPhase phase, float x, float y, float y0) { Driver(e()).send(phase, x, y, x, y0, 3); }
};

TEST_F(ScrollPressTest, ADragThatStartsOnAButtonScrollsAndPressesNothing) {
    // The button's centre is (210, 220) on the screen.
    touch(TouchPhase::Began, 210, 220, 220);
    touch(TouchPhase::Moved, 210, 216, 220);  // within the slop: still a press
    EXPECT_FLOAT_EQ(area->scrollY(), 0);
    touch(TouchPhase::Moved, 210, 180, 220);
    touch(TouchPhase::Moved, 210, 170, 220);
    touch(TouchPhase::Ended, 210, 170, 220);
    EXPECT_EQ(button.heard, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Cancelled}))
        << "the button hears a cancel, never the release";
    EXPECT_FLOAT_EQ(area->scrollY(), 50) << "the content followed the finger from where it went down";
    EXPECT_EQ(e().focus(3), nullptr);
}

TEST_F(ScrollPressTest, APressThatDoesNotMoveStaysAPress) {
    touch(TouchPhase::Began, 210, 220, 220);
    touch(TouchPhase::Moved, 212, 223, 220);
    touch(TouchPhase::Ended, 212, 223, 220);
    EXPECT_EQ(button.heard, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_FLOAT_EQ(area->scrollY(), 0);
}

TEST_F(ScrollPressTest, AFlickCarriesOnAndSlowsToAStop) {
    // A finger moving up at 0.5 units per ms, then lifted while still moving.
    touch(TouchPhase::Began, 220, 280, 280);
    for (int i = 1; i <= 4; ++i) {
        e().advance(10);
        touch(TouchPhase::Moved, 220, 280 - 5.0f * i, 280);
    }
    touch(TouchPhase::Ended, 220, 260, 280);
    EXPECT_FLOAT_EQ(area->scrollY(), 20);
    ASSERT_TRUE(area->flicking());
    // Constant deceleration: 0.5 / 0.0025 = 200 ms to stop, 0.5 × 200 / 2 = 50 units on.
    std::vector<float> steps;
    float last = area->scrollY();
    for (int i = 0; i < 5; ++i) {
        e().advance(40);
        steps.push_back(area->scrollY() - last);
        last = area->scrollY();
    }
    EXPECT_NEAR(area->scrollY(), 70, 0.01);
    EXPECT_FALSE(area->flicking());
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]) << "it slows at every step";
    EXPECT_GT(steps[0], 0);

    // A finger that rests before it is lifted throws nothing; a touch stops a flick at once.
    touch(TouchPhase::Began, 220, 280, 280);
    touch(TouchPhase::Moved, 220, 250, 280);
    e().advance(200);
    touch(TouchPhase::Ended, 220, 250, 280);
    EXPECT_FALSE(area->flicking());
    touch(TouchPhase::Began, 220, 280, 280);
    e().advance(10);
    touch(TouchPhase::Moved, 220, 240, 280);
    touch(TouchPhase::Ended, 220, 240, 280);
    ASSERT_TRUE(area->flicking());
    const float caught = area->scrollY();
    touch(TouchPhase::Began, 220, 280, 280);
    e().advance(100);
    EXPECT_FLOAT_EQ(area->scrollY(), caught);
    touch(TouchPhase::Ended, 220, 280, 280);
}

TEST_F(ScrollPressTest, AFlickStopsAtTheEndOfTheContent) {
    touch(TouchPhase::Began, 220, 280, 280);
    e().advance(10);
    touch(TouchPhase::Moved, 220, 200, 280);  // 8 units per ms: far beyond the 300 of range
    touch(TouchPhase::Ended, 220, 200, 280);
    e().advance(3000);
    EXPECT_FLOAT_EQ(area->scrollY(), 300);
    EXPECT_FALSE(area->flicking());
}

TEST_F(ScrollTest, TheWheelScrollsTheAreaUnderThePointer) {
    EXPECT_TRUE(e().dispatchWheel({110, 240, 40}));
    EXPECT_FLOAT_EQ(area->scrollY(), 40);
    EXPECT_TRUE(e().dispatchWheel({110, 240, -100}));
    EXPECT_FLOAT_EQ(area->scrollY(), 0);
    EXPECT_FALSE(e().dispatchWheel({10, 10, 40})) << "outside the area nothing scrolls";
    e().queueWheel({110, 240, 1000});
    e().frame(16);
    EXPECT_FLOAT_EQ(area->scrollY(), 300);
    area->isVisible = false;
    EXPECT_FALSE(e().dispatchWheel({110, 240, -40})) << "a hidden area is not scrolled";
}

}  // namespace
