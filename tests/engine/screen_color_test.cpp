// Letterbox metrics for real window shapes, and the colour kit.
#include <gtest/gtest.h>

#include "engine/color.h"
#include "engine/log.h"
#include "engine/screen.h"

using namespace eng;

namespace {

// The scale expected is the smaller of w / 320 and h / 480, and the spare pixels on the other axis
// are halved to give the origin. For 1080 x 1920 that is min(3.375, 4) = 3.375; the content is
// then 480 x 3.375 = 1620 pixels high, which leaves (1920 - 1620) / 2 = 150 above it.
TEST(Letterbox, WindowShapes) {
    struct Case { int w, h; float scale, acw, ach, originX, originY; } cases[] = {
        {1080, 1920, 3.375f, 320, 568.889f, 0, 150},
        {1080, 2340, 3.375f, 320, 693.333f, 0, 360},
        {1536, 2048, 4.26667f, 360, 480, 85.333f, 0},
        {1440, 1440, 3, 480, 480, 240, 0},
        {320, 480, 1, 320, 480, 0, 0},
    };
    for (const Case& c : cases) {
        ScreenMetrics m = letterbox(c.w, c.h);
        EXPECT_NEAR(m.scale, c.scale, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.windowSize.width, c.acw, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.windowSize.height, c.ach, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.originX, c.originX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.originY, c.originY, 1e-3) << c.w << "x" << c.h;
        // The window's top-left corner is the content point (-bleedWidthHalf, -bleedHeightHalf).
        float cx, cy, px, py;
        m.screenToContent(0, 0, cx, cy);
        EXPECT_NEAR(cx, -(c.acw - 320) / 2, 1e-3);
        EXPECT_NEAR(cy, -(c.ach - 480) / 2, 1e-3);
        // The middle of the content has to land on the middle of the window: for 1080 x 1920, y is
        // 240 x 3.375 + 150 = 960.
        m.contentToScreen(160, 240, px, py);
        EXPECT_NEAR(px, c.w / 2.0f, 1e-2);
        EXPECT_NEAR(py, c.h / 2.0f, 1e-2);
    }
}

// The complaint has to reach the capture even though the log is set to quiet.
TEST(Letterbox, AnImpossibleWindowFallsBackToTheContentArea) {
    log::setQuiet(true);
    log::Capture cap;
    ScreenMetrics m = letterbox(0, -5);
    EXPECT_EQ(m.scale, 1);
    EXPECT_EQ(m.windowSize.width, 320);
    EXPECT_TRUE(cap.contains("letterbox"));
}

// Six digits leave alpha at 1, while a seventh and eighth set it: 80 is 128, so 128 / 255. Refused
// texts carry an empty colour that is not compared.
TEST(Color, ParseAcceptsOnlyHashAndSixOrEightHexDigits) {
    struct Case { const char* text; bool ok; Color want; } cases[] = {
        {"#ffffff", true, {1, 1, 1, 1}},
        {"#000000", true, {0, 0, 0, 1}},
        {"#FF000080", true, {1, 0, 0, 128 / 255.0f}},
        {"#ffffffA0", true, {1, 1, 1, 160 / 255.0f}},
        {"ffffff", false, {}}, {"#fff", false, {}}, {"#fffffff", false, {}},
        {"#gg0000", false, {}}, {"", false, {}}, {"#ffffff ", false, {}},
    };
    for (const Case& c : cases) {
        auto got = parseColor(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (got) {
            EXPECT_NEAR(got->r, c.want.r, 1e-6) << c.text;
            EXPECT_NEAR(got->g, c.want.g, 1e-6) << c.text;
            EXPECT_NEAR(got->b, c.want.b, 1e-6) << c.text;
            EXPECT_NEAR(got->a, c.want.a, 1e-6) << c.text;
        }
    }
}

TEST(Color, LightnessAndContrast) {
    Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    EXPECT_NEAR(lightness(white), 1, 1e-5);
    EXPECT_NEAR(lightness(black), 0, 1e-5);
    EXPECT_GT(lightness(*parseColor("#00ff00")), lightness(*parseColor("#ff0000")));  // green reads lighter
    // (1 + 0.05) / (0 + 0.05) = 21, and swapping the two colours must not turn it into 1 / 21.
    EXPECT_NEAR(contrastRatio(white, black), 21, 1e-3);
    EXPECT_NEAR(contrastRatio(black, white), 21, 1e-3);
    EXPECT_NEAR(contrastRatio(*parseColor("#777777"), white), 4.48, 0.01);  // the well-known near miss of 4.5
    EXPECT_NEAR(contrastRatio(white, white), 1, 1e-6);
}

}  // namespace
