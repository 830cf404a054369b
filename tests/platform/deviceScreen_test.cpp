// The phone's screen in a resized desktop window: the layout made for the opening window stays
// whole and in shape in every later window, with bars beside it, and nothing is drawn in the bars.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/deviceScreen.h"
#include "platform/shell.h"
#include "tests/support/engineFixture.h"

namespace {

// The corners of the screen the game laid out for, in content units, as the table places its
// top row and bottom buttons: (-bleedWidthHalf, -bleedHeightHalf) to the opposite corner.
struct Corner { float x, y; };
std::vector<Corner> screenCorners(const eng::ScreenMetrics& laidOut) {
    const float bw = (laidOut.windowSize.width - 320) / 2, bh = (laidOut.windowSize.height - 480) / 2;
    return {{-bw, -bh}, {320 + bw, -bh}, {-bw, 480 + bh}, {320 + bw, 480 + bh}};
}

TEST(DeviceScreen, TheOpeningLayoutStaysWholeInEveryWindow) {
    struct Case {
        const char* what;
        int screenW, screenH;  // the window as it opened (the phone's screen shape)
        int w, h;              // the window now, in pixels
    } cases[] = {
        {"maximised on a 1280 x 1024 desktop", 405, 720, 1280, 1005},
        {"a square window", 405, 720, 600, 600},
        {"wide and low", 405, 720, 2000, 500},
        {"narrow and tall", 405, 720, 300, 1400},
        {"twice the size at twice the density", 405, 720, 1620, 2880},
        {"a square phone in a tall window", 600, 600, 405, 720},
        {"a tablet full screen", 768, 1024, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::ScreenMetrics opened = plat::fitScreen(c.screenW, c.screenH, c.screenW, c.screenH);
        const eng::ScreenMetrics m = plat::fitScreen(c.w, c.h, c.screenW, c.screenH);
        EXPECT_NEAR(m.windowSize.width, opened.windowSize.width, 1e-3) << "the game's layout still fits";
        EXPECT_NEAR(m.windowSize.height, opened.windowSize.height, 1e-3);
        EXPECT_EQ(m.pixelWidth, c.w);
        EXPECT_EQ(m.pixelHeight, c.h);
        // Every corner of the laid-out screen is inside the window: nothing is cut off.
        for (const Corner& k : screenCorners(opened)) {
            float px = 0, py = 0;
            m.contentToScreen(k.x, k.y, px, py);
            EXPECT_GE(px, -0.5f);
            EXPECT_LE(px, c.w + 0.5f);
            EXPECT_GE(py, -0.5f);
            EXPECT_LE(py, c.h + 0.5f);
        }
        // As large as fits: the screen touches two opposite edges, and keeps its shape.
        const plat::PixelRect r = plat::screenRect(m);
        EXPECT_TRUE(r.w == c.w || r.h == c.h) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_NEAR(float(r.w) / r.h, float(c.screenW) / c.screenH, 0.01f);
        EXPECT_NEAR(r.x, c.w - (r.x + r.w), 1) << "centred";
        EXPECT_NEAR(r.y, c.h - (r.y + r.h), 1);
        // A window point still maps to content through the metrics.
        float cx = 0, cy = 0;
        m.screenToContent(c.w / 2.0f, c.h / 2.0f, cx, cy);
        EXPECT_NEAR(cx, 160, 0.01f);
        EXPECT_NEAR(cy, 240, 0.01f);
    }
}

TEST(DeviceScreen, AWindowOfTheScreensShapeIsPlainLetterbox) {
    for (auto [w, h] : {std::pair{405, 720}, {810, 1440}, {1080, 1920}, {1440, 1440}}) {
        const eng::ScreenMetrics fit = plat::fitScreen(w, h, w * 0.5f, h * 0.5f);  // the shape is what counts
        const eng::ScreenMetrics box = eng::letterbox(w, h);
        EXPECT_NEAR(fit.scale, box.scale, 1e-4) << w << "x" << h;
        EXPECT_NEAR(fit.originX, box.originX, 1e-2);
        EXPECT_NEAR(fit.originY, box.originY, 1e-2);
        EXPECT_NEAR(fit.windowSize.width, box.windowSize.width, 1e-3);
        EXPECT_NEAR(fit.windowSize.height, box.windowSize.height, 1e-3);
        const plat::PixelRect r = plat::screenRect(fit);
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    }
}

TEST(DeviceScreen, TheSmallestWindowKeepsTheContentReadable) {
    struct Case {
        float w, h;
        float minW, minH;
    } cases[] = {
        {405, 720, 240, 427},   // content drawn at 3/4 of its points: 240 x 360 of them
        {600, 600, 360, 360},
        {1080, 1920, 240, 427},  // a device profile: the same shape, the same smallest size
    };
    for (const auto& c : cases) {
        const eng::Size s = plat::minimumWindow(c.w, c.h);
        EXPECT_EQ(s.width, c.minW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.minH) << c.w << "x" << c.h;
    }
    eng::log::setQuiet(true);
    eng::log::Capture cap;
    const eng::ScreenMetrics m = plat::fitScreen(600, 600, 0, -1);
    EXPECT_TRUE(cap.contains("fitScreen"));
    EXPECT_NEAR(m.scale, eng::letterbox(600, 600).scale, 1e-5) << "an impossible shape: the whole window";
}

class DeviceScreenRender : public testsupport::EngineTest {};

TEST_F(DeviceScreenRender, NothingIsDrawnInTheBars) {
    plat::Offscreen off(600, 600);
    ASSERT_TRUE(off.ok());
    off.attach(e());
    e().setScreen(plat::fitScreen(600, 600, 405, 720));
    // A card dragged past the screen's edge, and a background larger than the screen.
    auto bg = eng::addRect(&e().backgroundLayer(), 160, 240, 2000, 2000);
    bg->fill = {0, 0, 1, 1};
    off.render(e());
    const plat::PixelRect r = plat::screenRect(e().screen());
    ASSERT_GT(r.x, 100);
    EXPECT_EQ(off.pixel(r.x / 2, 300).b, 0) << "left bar";
    EXPECT_EQ(off.pixel(r.x + r.w + r.x / 2, 300).b, 0) << "right bar";
    EXPECT_EQ(off.pixel(r.x + 1, 300).b, 255) << "the screen's left edge";
    EXPECT_EQ(off.pixel(r.x + r.w - 2, 300).b, 255) << "the screen's right edge";
}

}  // namespace
