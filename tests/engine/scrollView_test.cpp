// The scrolling area: clipping of touches, dragging within its range, a child handing over.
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
    EXPECT_NEAR(area->scrollY(), 40, 1e-3);  // counted from the hand-over point at y 240
}

}  // namespace
