// The table's geometry as a value: card size and fan step by sizing ratio, the columns mirrored
// by the layout side, the rows from the top of the table area, on phone, tall and tablet shapes.
#include "table/scene/tableGeometry.h"

#include <string>

#include <gtest/gtest.h>

#include "app/md.h"
#include "engine/screen.h"

using namespace sol;

namespace {

// Checks computed table positions against fixed numbers, with no scene built. screenOf turns a
// pixel size into screen fields, TableGeometry::compute turns those and a side into a geometry,
// and the tests read its fields and accessors. The expected numbers are rounded to two decimals,
// as 43.5556 to 43.56, so the tolerance has to be wider than that rounding.
constexpr float kTol = 0.01f;

// The status bar is given in the table's units, not in pixels: on the tall phone its 24 goes
// straight into the rows' heights.
Md screenOf(int pixelWidth, int pixelHeight, float statusBar) {
    const eng::ScreenMetrics s = eng::letterbox(pixelWidth, pixelHeight);
    Md m;
    fillScreenFields(m, s.windowSize.width, s.windowSize.height, statusBar);
    return m;
}

}  // namespace

TEST(TableGeometry, FromScreenAndSide) {
    struct Case {
        const char* what;
        int pw, ph;
        float statusBar;
        TableSide side;
        // At S = 1 the area is 313.6 wide: the slot is 313.6 / 7 = 44.80, W is 313.6 / 7.2 =
        // 43.56, H is 1.3 W = 56.62 and F is 0.33 H = 18.69.
        float S, W, H, F, slot;
        // Columns 1 and 7 lie three slots either side of the centre at 160: 160 - 3 * 44.8 = 25.60
        // and 160 + 3 * 44.8 = 294.40.
        float column1X, column7X, foundation1X;
        float topRowY, columnY, tableShiftY, bottomRowY;
        float wasteTopX;  // fan slot 3: 0.8 W from the waste, away from the stock
    } cases[] = {
        {"16:9 phone, left", 1080, 1920, 0, TableSide::Left, 1.0f, 43.56f, 56.62f, 18.69f, 44.80f, 25.60f, 294.40f,
         160.00f, 29.38f, 100.16f, 24.00f, 472.00f, 105.24f},
        {"16:9 phone, right", 1080, 1920, 0, TableSide::Right, 1.0f, 43.56f, 56.62f, 18.69f, 44.80f, 294.40f, 25.60f,
         160.00f, 29.38f, 100.16f, 24.00f, 472.00f, 214.76f},
        {"8:5 phone, left", 1000, 1600, 0, TableSide::Left, 0.9f, 39.20f, 50.96f, 16.82f, 40.32f, 39.04f, 280.96f,
         160.00f, 50.44f, 114.14f, 21.60f, 446.40f, 110.72f},
        {"tall phone with a status bar, right", 1080, 2340, 24, TableSide::Right, 1.0f, 43.56f, 56.62f, 18.69f, 44.80f,
         294.40f, 25.60f, 160.00f, 1.11f, 71.89f, 24.00f, 528.00f, 214.76f},
        {"3:4 tablet, left", 1536, 2048, 0, TableSide::Left, 0.75f, 32.67f, 42.47f, 14.01f, 33.60f, 59.20f, 260.80f,
         160.00f, 59.63f, 112.72f, 18.00f, 432.00f, 118.93f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Md m = screenOf(c.pw, c.ph, c.statusBar);
        // The expected sizes scale with this ratio, so a wrong one ends the test here instead of
        // failing line after line below.
        ASSERT_FLOAT_EQ(m.sizingRatio, c.S);
        const TableGeometry g = TableGeometry::compute(m, c.side);
        EXPECT_NEAR(g.areaWidth, 313.6f * c.S, kTol);
        EXPECT_NEAR(g.areaHeight, 480.f * c.S, kTol);
        EXPECT_NEAR(g.cardWidth, c.W, kTol);
        EXPECT_NEAR(g.cardHeight, c.H, kTol);
        EXPECT_NEAR(g.fanOffset, c.F, kTol);
        EXPECT_NEAR(g.slotWidth, c.slot, kTol);
        EXPECT_NEAR(g.columnXOf(1), c.column1X, kTol);
        EXPECT_NEAR(g.columnXOf(7), c.column7X, kTol);
        EXPECT_NEAR(g.foundationXOf(1), c.foundation1X, kTol) << "foundation 1 stands over the middle column";
        EXPECT_NEAR(g.topRowY, c.topRowY, kTol);
        EXPECT_NEAR(g.columnY, c.columnY, kTol);
        EXPECT_NEAR(g.tableShiftY, c.tableShiftY, kTol);
        EXPECT_NEAR(g.bottomRowY, c.bottomRowY, kTol);
        EXPECT_NEAR(g.wasteFanX(3), c.wasteTopX, kTol);
        EXPECT_FLOAT_EQ(g.dir, c.side == TableSide::Left ? 1.f : -1.f);
        // The piles above the columns, and the columns one slot apart.
        EXPECT_FLOAT_EQ(g.stockX, g.columnXOf(1));
        EXPECT_FLOAT_EQ(g.wasteX, g.columnXOf(2));
        for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(g.foundationXOf(i), g.columnXOf(i + 3)) << "foundation " << i;
        // The step is signed: on the right side dir is -1 and column 2 minus column 1 is 249.6 -
        // 294.4 = -44.8.
        for (int i = 2; i <= 7; ++i)
            EXPECT_NEAR(g.columnXOf(i) - g.columnXOf(i - 1), c.slot * g.dir, kTol) << "column " << i;
        EXPECT_FLOAT_EQ(g.wasteFanX(0), g.wasteX);
        EXPECT_FLOAT_EQ(g.wasteFanX(1), g.wasteX);
        EXPECT_NEAR(g.wasteFanX(2), g.wasteX + c.W * 0.4f * g.dir, kTol);
    }
}

// A number below 1 gives the first pile's place and one past the end the last pile's, so column 9
// lands on column 7.
TEST(TableGeometry, PileNumbersOutOfRangeStayOnTheTable) {
    const TableGeometry g = TableGeometry::compute(screenOf(1080, 1920, 0), TableSide::Left);
    EXPECT_FLOAT_EQ(g.columnXOf(0), g.columnXOf(1));
    EXPECT_FLOAT_EQ(g.columnXOf(9), g.columnXOf(7));
    EXPECT_FLOAT_EQ(g.foundationXOf(-3), g.foundationXOf(1));
    EXPECT_FLOAT_EQ(g.foundationXOf(5), g.foundationXOf(4));
}
