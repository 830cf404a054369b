// What the offscreen renderer draws, checked by pixels: tinted images, group transforms and
// alpha, shapes, texts with the real fonts, the fallback font and the colour emoji font (also
// the build's shipped copy, and a damaged one), the bleed bands, missing files, change
// detection and the text texture cache.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/log.h"
#include "engine/scrollView.h"
#include "platform/shell.h"
#include "tests/support/childProcess.h"
#include "tests/support/engineFixture.h"

namespace {

using testsupport::EngineTest;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSymbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

eng::Color rgb(float r, float g, float b) { return {r, g, b, 1}; }

// Resources of our own in a temporary folder: a white 8×8 PNG and a font.
class RenderTest : public EngineTest {
protected:
    RenderTest() : EngineTest(Resources::Fresh) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        IMG_SavePNG(s, res.file("white.png").c_str());
        SDL_FreeSurface(s);
        haveFont = std::filesystem::exists(kDejaVu);
        if (haveFont) std::filesystem::copy_file(kDejaVu, res.file("Sans.ttf"));
    }
    void attach(int w, int h) {
        off = std::make_unique<plat::Offscreen>(w, h);
        ASSERT_TRUE(off->ok());
        off->attach(e());
    }
    SDL_Color at(int x, int y) { return off->pixel(x, y); }
    static bool near(SDL_Color c, int r, int g, int b, int tol = 6) {
        return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
    }
    // Pixels within a device rectangle whose colour is close to (r, g, b).
    int countNear(int x0, int y0, int x1, int y1, int r, int g, int b, int tol) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(at(x, y), r, g, b, tol);
        return n;
    }

    // A text in the test's font at the middle of the content area.
    eng::ObjPtr addText(const char* utf8, float size) {
        eng::TextOptions t;
        t.text = utf8;
        t.x = 160;
        t.y = 240;
        t.font = "Sans.ttf";
        t.fontSize = size;
        return eng::addText(&e().sceneLayer(), t);
    }
    // Pixels of the stop sign's red within a text's bounds (the device is twice the content).
    int countRed(const eng::Bounds& b) {
        int red = 0;
        for (int y = int(b.yMin * 2); y < int(b.yMax * 2); ++y)
            for (int x = int(b.xMin * 2); x < int(b.xMax * 2); ++x) {
                const SDL_Color c = at(x, y);
                red += c.r > 180 && c.g < 110 && c.b < 110;
            }
        return red;
    }

    bool haveFont = false;
    std::unique_ptr<plat::Offscreen> off;
};

TEST_F(RenderTest, ObjectsLandWhereTheirTransformsPutThem) {
    struct Case {
        const char* what;
        std::function<void(eng::Group&)> build;
        int px, py;          // device pixel to look at
        int r, g, b;         // expected colour there
    } cases[] = {
        {"image tinted by its fill",
         [](eng::Group& s) { auto o = eng::addImage(&s, "white.png", 40, 40); o->x = 160; o->y = 240; o->fill = rgb(1, 0, 0); },
         160, 240, 255, 0, 0},
        {"group alpha multiplies the child's",
         [](eng::Group& s) {
             auto g = eng::addGroup(&s); g->alpha = 0.5f;
             auto o = eng::addImage(g.get(), "white.png", 40, 40); o->x = 160; o->y = 240; o->fill = rgb(0, 1, 0);
         },
         160, 240, 0, 128, 0},
        {"group offset and scale carry to the child",
         [](eng::Group& s) {
             auto g = eng::addGroup(&s); g->x = 100; g->y = 100; g->xScale = g->yScale = 2;
             auto o = eng::addRect(g.get(), 10, 0, 10, 10); o->fill = rgb(0, 0, 1);  // device 110..130
         },
         126, 100, 0, 0, 255},
        {"nothing beyond the scaled child",
         [](eng::Group& s) {
             auto g = eng::addGroup(&s); g->x = 100; g->y = 100; g->xScale = g->yScale = 2;
             auto o = eng::addRect(g.get(), 10, 0, 10, 10); o->fill = rgb(0, 0, 1);
         },
         134, 100, 0, 0, 0},
        {"a group's rotation turns its children about its origin",
         [](eng::Group& s) {
             auto g = eng::addGroup(&s); g->x = 160; g->y = 240; g->rotation = 90;
             auto o = eng::addRect(g.get(), 50, 0, 20, 20); o->fill = rgb(1, 1, 0);  // ends up below
         },
         160, 290, 255, 255, 0},
        {"an invisible object draws nothing",
         [](eng::Group& s) { auto o = eng::addRect(&s, 160, 240, 40, 40); o->isVisible = false; },
         160, 240, 0, 0, 0},
        {"rounded rect outline takes the stroke colour",
         [](eng::Group& s) {
             auto o = eng::addRoundedRect(&s, 160, 240, 100, 60, 10);
             o->fill = rgb(0, 0, 1); o->stroke = rgb(1, 0, 0); o->strokeWidth = 6;
         },
         160, 210, 255, 0, 0},
        {"rounded rect inside takes the fill colour",
         [](eng::Group& s) {
             auto o = eng::addRoundedRect(&s, 160, 240, 100, 60, 10);
             o->fill = rgb(0, 0, 1); o->stroke = rgb(1, 0, 0); o->strokeWidth = 6;
         },
         160, 240, 0, 0, 255},
        {"rounded corner is cut off",
         [](eng::Group& s) { auto o = eng::addRoundedRect(&s, 160, 240, 100, 60, 20); o->fill = rgb(0, 1, 0); },
         111, 211, 0, 0, 0},
        {"a rounded rect far larger than the screen still fills it",
         [](eng::Group& s) {
             auto g = eng::addGroup(&s); g->x = 160; g->y = 240; g->xScale = g->yScale = 40;
             auto o = eng::addRoundedRect(g.get(), 0, 0, 200, 200, 20); o->fill = rgb(0, 1, 0);
         },
         10, 10, 0, 255, 0},
        {"circle fills its centre",
         [](eng::Group& s) { auto o = eng::addCircle(&s, 160, 240, 30); o->fill = rgb(1, 0, 1); },
         160, 240, 255, 0, 255},
        {"circle leaves its bounding box corner empty",
         [](eng::Group& s) { auto o = eng::addCircle(&s, 160, 240, 30); o->fill = rgb(1, 0, 1); },
         133, 213, 0, 0, 0},
        {"line drawn in its stroke colour",
         [](eng::Group& s) { auto o = eng::addLine(&s, 100, 100, 200, 100); o->stroke = rgb(0, 1, 1); o->strokeWidth = 4; },
         150, 100, 0, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = eng::addGroup(&e().sceneLayer());
        c.build(*g);
        attach(320, 480);
        off->render(e());
        const SDL_Color got = at(c.px, c.py);
        EXPECT_TRUE(near(got, c.r, c.g, c.b)) << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
        g->remove();
    }
}

TEST_F(RenderTest, BackgroundCoversTheBleedBandsOfATallScreen) {
    attach(320, 693);  // 13 : 6, as a tall phone
    const auto& sm = e().screen();
    ASSERT_GT(sm.windowSize.height, 480.0f);
    auto bg = eng::addRect(&e().backgroundLayer(), 160, 240, sm.windowSize.width, sm.windowSize.height);
    bg->fill = rgb(0, 0, 1);
    auto content = eng::addRect(&e().sceneLayer(), 160, 240, 320, 480);
    content->fill = rgb(0, 1, 0);
    off->render(e());
    EXPECT_TRUE(near(at(160, 3), 0, 0, 255)) << "top band";
    EXPECT_TRUE(near(at(160, 689), 0, 0, 255)) << "bottom band";
    EXPECT_TRUE(near(at(160, 346), 0, 255, 0)) << "content area";
}

TEST_F(RenderTest, TextIsDrawnInsideItsMeasuredBounds) {
    if (!haveFont) GTEST_SKIP() << "no DejaVu font on this machine";
    attach(640, 960);  // two device pixels per content unit
    eng::TextOptions t;
    t.text = "HHHH";
    t.x = 160;
    t.y = 240;
    t.font = "Sans.ttf";
    t.fontSize = 30;
    auto text = eng::addText(&e().sceneLayer(), t);
    text->fill = rgb(0, 1, 0);
    off->render(e());

    const eng::Bounds b = text->contentBounds();
    const int x0 = int(b.xMin * 2), x1 = int(b.xMax * 2), y0 = int(b.yMin * 2), y1 = int(b.yMax * 2);
    const int inside = countNear(x0, y0, x1, y1, 0, 255, 0, 40);
    EXPECT_GT(inside, 500) << "the text's colour inside its bounds";
    // No ink of the text outside its bounds (a few pixels of margin for edge smoothing).
    const int all = countNear(0, 0, 640, 960, 0, 255, 0, 200);
    const int padded = countNear(x0 - 3, y0 - 3, x1 + 3, y1 + 3, 0, 255, 0, 200);
    EXPECT_EQ(all, padded);
    // The real font, not the 0.55 × size estimate.
    EXPECT_NE(b.xMax - b.xMin, 0.55f * 30 * 4);
}

TEST_F(RenderTest, TextIsDrawnPixelForPixelAtAnyScale) {
    if (!haveFont) GTEST_SKIP() << "no DejaVu font on this machine";
    attach(640, 480);
    // Font size 12 at scale 1 and at 1.0333 both rasterise at 12 px; the second must not be
    // stretched by the 3 % its rounding lost, which drops or doubles columns of the letters.
    auto ink = [&](float scale, int y) {
        auto g = eng::addGroup(&e().sceneLayer());
        g->x = 320;
        g->y = static_cast<float>(y);
        g->xScale = g->yScale = scale;
        eng::TextOptions t;
        t.text = "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmm";
        t.font = "Sans.ttf";
        t.fontSize = 12;
        eng::addText(g.get(), t)->fill = rgb(1, 1, 1);
        off->render(e());
        int x0 = 640, x1 = -1;
        for (int yy = y - 10; yy < y + 10; ++yy)
            for (int x = 0; x < 640; ++x)
                if (at(x, yy).r > 128) { x0 = std::min(x0, x); x1 = std::max(x1, x); }
        g->remove();
        return x1 - x0;
    };
    const int plain = ink(1.0f, 100), scaled = ink(12.4f / 12, 300);
    ASSERT_GT(plain, 200);
    EXPECT_NEAR(scaled, plain, 1);
}

TEST_F(RenderTest, WrappedTextBreaksIntoSeveralLines) {
    if (!haveFont) GTEST_SKIP() << "no DejaVu font on this machine";
    attach(320, 480);
    eng::TextOptions t;
    t.text = "one two three four five six seven";
    t.font = "Sans.ttf";
    t.fontSize = 16;
    auto single = eng::addText(&e().sceneLayer(), t);
    t.width = 80;
    auto wrapped = eng::addText(&e().sceneLayer(), t);
    EXPECT_FLOAT_EQ(wrapped->measuredWidth(), 80);
    EXPECT_GE(wrapped->measuredHeight(), 3 * single->measuredHeight());
}

TEST_F(RenderTest, SymbolsTheFontLacksComeFromTheFallbackFont) {
    if (!haveFont || !std::filesystem::exists(kSymbola)) GTEST_SKIP() << "no DejaVu or Symbola font";
    attach(320, 480);
    eng::TextOptions t;
    t.text = "\xF0\x9F\x9B\x91";  // the stop sign of the no-moves message; DejaVu has none
    t.x = 160;
    t.y = 240;
    t.font = "Sans.ttf";
    t.fontSize = 40;
    auto text = eng::addText(&e().sceneLayer(), t);
    text->fill = rgb(1, 0, 0);
    off->render(e());
    std::vector<bool> sign;
    for (int y = 200; y < 280; ++y)
        for (int x = 120; x < 200; ++x) sign.push_back(near(at(x, y), 255, 0, 0, 120));
    // A private-use character no font has: the game font's missing-glyph box.
    text->setText("\xEE\x80\x80");
    off->render(e());
    int ink = 0, differ = 0;
    std::size_t i = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 120; x < 200; ++x, ++i) {
            ink += sign[i];
            differ += sign[i] != near(at(x, y), 255, 0, 0, 120);
        }
    EXPECT_GT(ink, 150) << "the sign is drawn";
    EXPECT_GT(differ, ink / 2) << "and it is not the missing-glyph box";
}

TEST_F(RenderTest, MissingImageAndFontAreLoggedOnceAndDrawNothing) {
    attach(320, 480);
    eng::log::Capture cap;
    auto img = eng::addImage(&e().sceneLayer(), "nothere.png", 40, 40);
    img->x = 160;
    img->y = 240;
    eng::TextOptions t;
    t.text = "hello";
    t.font = "NoFont.ttf";
    t.x = 160;
    t.y = 100;
    eng::addText(&e().sceneLayer(), t);
    off->render(e());
    off->render(e());
    int imageLines = 0, fontLines = 0;
    for (const auto& l : cap.lines()) {
        imageLines += l.find("nothere.png") != std::string::npos;
        fontLines += l.find("NoFont.ttf") != std::string::npos;
    }
    EXPECT_EQ(imageLines, 1);
    EXPECT_EQ(fontLines, 1);
    EXPECT_TRUE(near(at(160, 240), 0, 0, 0));
}

TEST_F(RenderTest, AFifoOrADeviceStandingInForAnImageOrAFontIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(res.file("fifo.png").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", res.file("zero.ttf"));
    attach(320, 480);
    auto draw = [this] {
        eng::addImage(&e().sceneLayer(), "fifo.png", 40, 40);
        eng::TextOptions t;
        t.text = "hello";
        t.font = "zero.ttf";
        eng::addText(&e().sceneLayer(), t);
        off->render(e());
    };
    // In a child first: a loader waiting for the FIFO's writer would hang the test.
    ASSERT_TRUE(testsupport::finishesWithin(5000, draw)) << "the renderer blocks on a FIFO";
    eng::log::Capture cap;
    draw();
    EXPECT_TRUE(cap.contains("Image error: fifo.png: not a regular file"));
    EXPECT_TRUE(cap.contains("Font error: zero.ttf: not a regular file"));
}

TEST_F(RenderTest, StageHashChangesWithWhatIsDrawnOnly) {
    attach(320, 480);
    auto g = eng::addGroup(&e().sceneLayer());
    auto r = eng::addRect(g.get(), 100, 100, 20, 20);
    eng::TextOptions t;
    t.text = "a";
    auto text = eng::addText(g.get(), t);
    auto& rend = off->renderer();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    } cases[] = {
        {"nothing", [] {}, false},
        {"position", [&] { r->x += 1; }, true},
        {"fill colour", [&] { r->fill.g = 0.5f; }, true},
        {"group alpha", [&] { g->alpha = 0.5f; }, true},
        {"text", [&] { text->setText("b"); }, true},
        {"a child added", [&] { eng::addRect(g.get(), 0, 0, 1, 1); }, true},
        {"order within the group", [&] { r->bringToFront(); }, true},
        {"hidden", [&] { g->isVisible = false; }, true},
        {"a property of a hidden object", [&] { r->x += 5; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = rend.stageHash(e());
        c.change();
        EXPECT_EQ(rend.stageHash(e()) != before, c.redraw);
    }
}

// The screen is 320 × 480 pixels. What lies wholly outside it, by its drawn bounds after every
// group's transform, changes nothing visible; what pokes in by a pixel or two does.
TEST_F(RenderTest, StageHashIgnoresWhatLiesWhollyOutsideTheScreen) {
    attach(320, 480);
    eng::Group* layer = &e().sceneLayer();
    auto out = eng::addRect(layer, -50, 100, 20, 20);    // x -60..-40
    auto edge = eng::addRect(layer, -5, 200, 20, 20);    // x -15..5
    auto far = eng::addGroup(layer);
    far->x = -500;
    auto inFar = eng::addRect(far.get(), 100, 100, 20, 20);  // x -410..-390
    auto turned = eng::addRect(layer, -19, 300, 30, 30);   // x -34..-4; turned by 45°, its corner reaches 2.2
    auto outlined = eng::addRect(layer, 340, 400, 20, 20);  // x 330..350
    auto scaled = eng::addGroup(layer);
    scaled->x = 400;
    auto inScaled = eng::addRect(scaled.get(), -20, 0, 10, 10);  // x 375..385
    auto area = eng::addGroup(layer);  // a scrolling area's clip: x 110..210, y 190..290
    area->clipsChildren = true;
    area->x = 160;
    area->y = 240;
    area->width = area->height = 100;
    auto scrolled = eng::addRect(area.get(), 0, 120, 20, 20);  // y 350..370: below the area
    eng::TextOptions t;
    t.font = "Sans.ttf";
    t.fontSize = 20;
    t.text = "a line long enough to reach in";
    t.x = -60;
    auto longText = eng::addText(layer, t);
    t.text = "far";
    t.x = -1000;
    auto farText = eng::addText(layer, t);
    t.text = "Mmmmmmmmmmmm";  // one word, far wider than its wrapping box of 20
    t.width = 20;
    t.x = -40;
    t.y = 450;
    auto wideWord = eng::addText(layer, t);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    };
    std::vector<Case> cases = {
        {"moved, wholly outside", [&] { out->x -= 5; }, false},
        {"recoloured and turned, wholly outside", [&] { out->fill.r = 0.3f; out->rotation = 30; }, false},
        {"moved onto the screen", [&] { out->x = 30; }, true},
        {"moved off it again", [&] { out->x = -50; }, true},
        {"partly on the screen, moved", [&] { edge->x -= 1; }, true},
        {"in a group outside, moved", [&] { inFar->x += 50; }, false},
        {"the group outside, moved and scaled", [&] { far->y += 30; far->xScale = 2; }, false},
        {"the group brought onto the screen", [&] { far->x = 0; far->xScale = 1; }, true},
        {"turned so that a corner pokes in", [&] { turned->rotation = 45; }, true},
        {"turned, moved wholly outside", [&] { turned->x = -40; }, true},
        {"turned and wholly outside, moved", [&] { turned->y += 10; }, false},
        {"beyond the right edge, moved", [&] { outlined->y -= 10; }, false},
        {"its outline made wide enough to reach in", [&] { outlined->strokeWidth = 30; }, true},
        {"in a scaled group, outside, moved", [&] { inScaled->y += 10; scaled->yScale = 3; }, false},
        {"its group's scale brings it in", [&] { scaled->xScale = 5; }, true},  // x 275..325
        {"below the scrolling area, moved", [&] { scrolled->x += 10; }, false},
        {"scrolled into the area", [&] { scrolled->y = 40; }, true},
        {"the area moved off the screen, its content with it", [&] { area->x = -300; }, true},
        {"the content of an area outside, moved", [&] { scrolled->x -= 5; }, false},
    };
    if (haveFont) {
        cases.push_back({"a long text whose centre is outside, moved", [&] { longText->y += 1; }, true});
        cases.push_back({"a text wholly outside, moved", [&] { farText->y += 1; }, false});
        cases.push_back({"a word wider than its wrapping box, reaching in, moved", [&] { wideWord->y -= 1; }, true});
    }
    auto& rend = off->renderer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = rend.stageHash(e());
        c.change();
        EXPECT_EQ(rend.stageHash(e()) != before, c.redraw);
    }
}

TEST_F(RenderTest, TextTexturesAreMadeOnceAndFollowTheText) {
    if (!haveFont) GTEST_SKIP() << "no DejaVu font on this machine";
    attach(320, 480);
    eng::TextOptions t;
    t.text = "Score: 0";
    t.font = "Sans.ttf";
    t.x = 160;
    t.y = 240;
    auto text = eng::addText(&e().sceneLayer(), t);
    auto& rend = off->renderer();
    off->render(e());
    const auto first = rend.textRasterCount();
    text->fill = rgb(1, 0, 0);  // colour is a tint of the same texture
    text->alpha = 0.5f;
    off->render(e());
    EXPECT_EQ(rend.textRasterCount(), first);
    text->setText("Score: 5");
    off->render(e());
    EXPECT_EQ(rend.textRasterCount(), first + 1);
    // A clock text changing every second must not keep one texture per value for ever.
    for (int i = 0; i < 300; ++i) {
        text->setText("Time " + std::to_string(i));
        off->render(e());
    }
    EXPECT_LT(rend.cachedTextCount(), 200u);
    // Nor one laid out for the stage's hash, ticking off the screen while no frame is drawn.
    text->x = -500;
    for (int i = 0; i < 1000; ++i) {
        text->setText("Time " + std::to_string(i));
        rend.stageHash(e());
    }
    EXPECT_LT(rend.cachedTextCount(), 400u);
}

// The dialog panel as drawn on a 1080 × 1920 phone: 256 × 180 content units, corners of 12,
// an outline of 2 (3.375 device pixels a unit).
TEST_F(RenderTest, RoundedCornersAreSmoothAndMeetTheEdgesWithoutASeam) {
    attach(1080, 1920);
    const float s = e().screen().scale;
    auto panel = eng::addRoundedRect(&e().sceneLayer(), 160, 240, 256, 180, 12);
    panel->fill = rgb(0, 0, 1);
    panel->stroke = rgb(1, 0, 0);
    panel->strokeWidth = 2;
    off->render(e());
    float left = 0, top = 0, bottom = 0, dummy = 0;
    e().screen().contentToScreen(160 - 128, 240 - 90, left, top);
    e().screen().contentToScreen(160, 240 + 90, dummy, bottom);
    const int x0 = int(left) - 8, x1 = int(left + 12 * s) + 8;
    // Every row of the left side, arcs included, shows the outline: no row of the edge is missing.
    int rowsWithout = 0;
    for (int y = int(top) + 4; y < int(bottom) - 4; ++y) {
        int strongest = 0;
        for (int x = x0; x < x1; ++x) strongest = std::max(strongest, int(at(x, y).r));
        rowsWithout += strongest < 250;
    }
    EXPECT_EQ(rowsWithout, 0) << "a seam where the straight edge meets the arc";
    // The arcs are smoothed: pixels part outline, part outside or part fill along them.
    const int r = int(12 * s);
    int partial = 0;
    for (int y = int(top) - 4; y < int(top) + r; ++y)
        for (int x = int(left) - 4; x < int(left) + r; ++x) {
            const SDL_Color c = at(x, y);
            partial += (c.r > 30 && c.r < 225) || (c.b > 30 && c.b < 225);
        }
    EXPECT_GT(partial, 2 * r) << "the top-left arc is not antialiased";
    EXPECT_TRUE(near(at(int(left) - 3, int(top) - 3), 0, 0, 0)) << "outside the corner";
    EXPECT_TRUE(near(at(540, 960), 0, 0, 255)) << "the fill";
}

TEST_F(RenderTest, AShapeOfChangingSizeKeepsNoTexturePerStep) {
    attach(320, 480);
    auto panel = eng::addRoundedRect(&e().sceneLayer(), 160, 240, 100, 60, 10);
    panel->fill = rgb(0, 1, 0);
    for (int i = 0; i < 60; ++i) {
        panel->width = 100.0f + i;
        off->render(e());
    }
    EXPECT_LE(off->renderer().cachedShapeCount(), 2u);
    EXPECT_TRUE(near(at(160, 240), 0, 255, 0));
}

// An image drawn at a tenth of its size and less: each pixel should show the mean of the
// source pixels it covers, as a phone's filtered drawing does, not one sample of them.
TEST_F(RenderTest, ImagesShrunkFarStaySmooth) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> white;  // the source pixel (x, y) of a 192 × 192 image
        float drawn;                          // content units = device pixels here
        int maxError, meanError;              // per pixel, of 255 (one sample a pixel: 125 or more, and 10 to 127)
    } cases[] = {
        {"a disc, as the icons' round shapes", [](int x, int y) { return (x - 95.5) * (x - 95.5) + (y - 95.5) * (y - 95.5) < 80 * 80; }, 18, 48, 6},
        {"stripes one source pixel wide", [](int x, int) { return x % 2 == 0; }, 16, 16, 8},
        {"a thin ring, as a stroked icon", [](int x, int y) {
             const double d = std::hypot(x - 95.5, y - 95.5);
             return d > 70 && d < 82; }, 20, 80, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 192, 192, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x)
                static_cast<Uint32*>(src->pixels)[y * src->pitch / 4 + x] = c.white(x, y) ? 0xFFFFFFFFu : 0x00000000u;
        const std::string name = std::string("shape") + std::to_string(&c - cases) + ".png";
        IMG_SavePNG(src, res.file(name).c_str());
        SDL_FreeSurface(src);
        attach(320, 480);
        auto img = eng::addImage(&e().sceneLayer(), name, c.drawn, c.drawn);
        img->x = 160;
        img->y = 240;
        off->render(e());
        // The exact share of white under each device pixel.
        const int n = int(c.drawn), left = 160 - n / 2, top = 240 - n / 2;
        const double k = 192.0 / c.drawn;
        int worst = 0;
        double sum = 0;
        for (int py = 0; py < n; ++py)
            for (int px = 0; px < n; ++px) {
                double white = 0;
                for (int sy = int(py * k); sy < int(std::ceil((py + 1) * k)); ++sy)
                    for (int sx = int(px * k); sx < int(std::ceil((px + 1) * k)); ++sx) {
                        const double wx = std::min((px + 1) * k, sx + 1.0) - std::max(px * k, double(sx));
                        const double wy = std::min((py + 1) * k, sy + 1.0) - std::max(py * k, double(sy));
                        if (wx > 0 && wy > 0 && c.white(sx, sy)) white += wx * wy;
                    }
                const int want = int(std::lround(255 * white / (k * k)));
                const int err = std::abs(int(at(left + px, top + py).r) - want);
                worst = std::max(worst, err);
                sum += err;
            }
        EXPECT_LE(worst, c.maxError);
        EXPECT_LE(sum / (n * n), c.meanError);
        img->remove();
    }
}

TEST_F(RenderTest, ColourEmojiKeepTheirColoursWhateverTheTextColour) {
    if (!haveFont || !std::filesystem::exists(kEmoji)) GTEST_SKIP() << "no DejaVu or colour emoji font (fonts-noto-color-emoji)";
    // The system's whole font, and the copy the build ships (cut to the code's signs when the
    // build subsets its fonts, as the browser build does).
    for (const std::string& font : {std::string(kEmoji), std::string(SOL_RES_DIR "/emoji.ttf")}) {
        SCOPED_TRACE(font);
        if (!std::filesystem::exists(font)) continue;  // a build without the colour font
        std::filesystem::copy_file(font, res.file("emoji.ttf"), std::filesystem::copy_options::overwrite_existing);
        attach(640, 960);  // a new renderer, which looks for the font again
        auto bg = eng::addRect(&e().backgroundLayer(), 160, 240, 320, 480);
        bg->fill = rgb(1, 1, 1);
        auto text = addText("\xF0\x9F\x9B\x91 No", 20);  // the stop sign of the no-moves message
        const eng::Bounds b = text->contentBounds();
        for (const eng::Color ink : {rgb(0, 0, 0), rgb(1, 1, 1), rgb(0.2f, 0.4f, 0.9f)}) {
            text->fill = ink;
            off->render(e());
            EXPECT_GT(countRed(b), 300) << "a red stop sign, text colour " << ink.r << "," << ink.g << "," << ink.b;
        }
        // The sign is as tall as the line, not the font's fixed 128-pixel bitmap.
        EXPECT_LT(b.yMax - b.yMin, 40);
        // The text's own opacity still applies to the sign.
        text->fill = rgb(0, 0, 0);
        text->alpha = 0;
        off->render(e());
        EXPECT_TRUE(near(at(int(b.xMin * 2) + 12, 480), 255, 255, 255));
        text->remove();
        bg->remove();
    }
}

// The sign fonts may come after the first frames (the browser fetches them then): a text drawn
// without them is drawn again as each comes, the stage's hash says so once, and nothing is
// made again while nothing comes.
TEST_F(RenderTest, SignFontsThatComeLateAreUsedByTheTextsThatWaitedForThem) {
    if (!haveFont || !std::filesystem::exists(kEmoji) || !std::filesystem::exists(kSymbola))
        GTEST_SKIP() << "no DejaVu, colour emoji or Symbola font";
    attach(640, 960);
    plat::Renderer& r = off->renderer();
    r.setSystemSignFonts("", "");  // as in the browser: the shipped copies or none
    eng::log::Capture cap;
    auto bg = eng::addRect(&e().backgroundLayer(), 160, 240, 320, 480);
    bg->fill = rgb(1, 1, 1);
    auto text = addText("\xF0\x9F\x9B\x91 No", 20);  // the stop sign of the no-moves message
    text->fill = rgb(0, 0, 1);
    const eng::Bounds b = text->contentBounds();
    // The text's pixels in the text colour, to tell what draws the sign.
    auto blue = [&] {
        std::vector<bool> ink;
        for (int y = int(b.yMin * 2); y < int(b.yMax * 2); ++y)
            for (int x = int(b.xMin * 2); x < int(b.xMax * 2); ++x) ink.push_back(near(at(x, y), 0, 0, 255, 60));
        return ink;
    };
    off->render(e());
    const std::vector<bool> box = blue();  // the game font's missing-glyph box, and the letters
    EXPECT_EQ(countRed(b), 0);
    const std::uint64_t waiting = r.stageHash(e());
    EXPECT_EQ(r.stageHash(e()), waiting) << "no change while no font comes";

    struct Step {
        const char* font;
        const char* from;
        bool red;  // the sign in its own colours, else in the text colour
    } steps[] = {{"fallback.ttf", kSymbola, false}, {"emoji.ttf", kEmoji, true}};
    std::uint64_t before = waiting;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.font);
        std::filesystem::copy_file(s.from, res.file(s.font));
        const std::uint64_t came = r.stageHash(e());
        EXPECT_NE(came, before) << "a frame is drawn for the font that came";
        off->render(e());
        if (s.red) {
            EXPECT_GT(countRed(b), 300);
        } else {
            const std::vector<bool> sign = blue();
            EXPECT_GT(std::inner_product(box.begin(), box.end(), sign.begin(), 0, std::plus<>(), std::not_equal_to<>()), 200)
                << "the sign from the fallback font, in the text colour, not the box";
            EXPECT_EQ(countRed(b), 0);
        }
        before = r.stageHash(e());
    }
    const std::uint64_t rasters = r.textRasterCount();
    off->render(e());
    EXPECT_EQ(r.textRasterCount(), rasters) << "the text is made once the last font has come, then kept";
    EXPECT_EQ(r.stageHash(e()), before);
    int missing = 0, came = 0;
    for (const auto& l : cap.lines()) {
        missing += l.find("Font error: no") != std::string::npos;
        came += l.find("has come") != std::string::npos;
    }
    EXPECT_EQ(missing, 2) << "each missing font said once";
    EXPECT_EQ(came, 2);
}

// A colour font whose glyphs cannot be drawn (damaged here; a FreeType without PNG does the
// same to a sound one) is logged once and gives way to the fallback font, in the text colour.
TEST_F(RenderTest, AColourFontThatCannotDrawGivesWayToTheFallbackFont) {
    if (!haveFont || !std::filesystem::exists(kEmoji) || !std::filesystem::exists(kSymbola))
        GTEST_SKIP() << "no DejaVu, colour emoji or Symbola font";
    // The font's glyph images (its CBDT table) zeroed: the font opens, its glyphs do not load.
    std::ifstream in(kEmoji, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) { return (std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1]); };
    auto u32 = [&](std::size_t at) { return (std::uint32_t(u16(at)) << 16) | std::uint32_t(u16(at + 2)); };
    bool damaged = false;
    for (std::size_t i = 0, n = u16(4); i < n; ++i) {
        const std::size_t rec = 12 + 16 * i;
        if (bytes.compare(rec, 4, "CBDT") != 0) continue;
        std::fill_n(bytes.begin() + u32(rec + 8), u32(rec + 12), '\0');
        damaged = true;
    }
    ASSERT_TRUE(damaged) << "the colour font has no CBDT table";
    std::ofstream(res.file("emoji.ttf"), std::ios::binary) << bytes;

    attach(640, 960);
    eng::log::Capture cap;
    auto text = addText("\xF0\x9F\x9B\x91", 40);
    text->fill = rgb(0, 0, 1);
    off->render(e());
    off->render(e());
    const eng::Bounds b = text->contentBounds();
    int blue = 0;
    for (int y = int(b.yMin * 2); y < int(b.yMax * 2); ++y)
        for (int x = int(b.xMin * 2); x < int(b.xMax * 2); ++x) blue += near(at(x, y), 0, 0, 255, 60);
    EXPECT_GT(blue, 300) << "the sign comes from the fallback font, in the text colour";
    EXPECT_EQ(countRed(b), 0);
    int lines = 0;
    for (const auto& l : cap.lines()) lines += l.find("colour emoji cannot be drawn") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::vector<char32_t> out;
    } cases[] = {
        {"A\xE2\x99\xA0", {U'A', 0x2660}},
        {"\xF0\x9F\x9B\x91", {0x1F6D1}},
        {"\xFF" "b", {0xFFFD, U'b'}},
        {"\xE2\x99", {0xFFFD, 0xFFFD}},    // cut short
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a lone surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::decodeUtf8(c.in), c.out);
        std::string back;
        for (char32_t cp : c.out) plat::appendUtf8(back, cp);
        EXPECT_EQ(plat::decodeUtf8(back), c.out);
    }
}

}  // namespace

// A scrolling area draws its content only inside its own rectangle, also when it lies inside
// another one; what is scrolled out of it is not drawn at all, images, shapes and texts alike.
TEST_F(RenderTest, AScrollingAreaClipsItsContent) {
    attach(320, 480);
    auto area = eng::addScrollView(&stage(), 160, 240, 200, 100);  // device 60..260 × 190..290
    auto inTop = eng::addRect(&area->content(), 100, 20, 180, 40);   // device 70..250 × 190..230
    inTop->fill = rgb(1, 0, 0);
    auto below = eng::addImage(&area->content(), "white.png", 180, 40);  // lies at 290..330: outside
    below->x = 100;
    below->y = 120;
    below->fill = rgb(0, 1, 0);
    auto across = eng::addRect(&area->content(), 100, 90, 260, 20);  // wider than the area, across its bottom
    across->fill = rgb(0, 0, 1);
    off->render(e());
    EXPECT_TRUE(near(at(160, 200), 255, 0, 0));
    EXPECT_EQ(countNear(0, 290, 320, 340, 0, 255, 0, 10), 0) << "content below the area is drawn";
    EXPECT_TRUE(near(at(160, 285), 0, 0, 255)) << "the part inside is drawn";
    EXPECT_EQ(countNear(30, 270, 60, 300, 0, 0, 255, 10), 0) << "the part beside the area is drawn";
    EXPECT_EQ(countNear(260, 270, 290, 300, 0, 0, 255, 10), 0);

    area->scrollTo(40);  // to the end: the image moves up into view, the red rectangle out of it
    off->render(e());
    EXPECT_TRUE(near(at(160, 270), 0, 255, 0));
    EXPECT_EQ(countNear(0, 150, 320, 190, 255, 0, 0, 10), 0) << "content above the area is drawn";

    // An area inside an area: the inner one is cut by the outer one too.
    auto inner = eng::addScrollView(&area->content(), 100, 150, 100, 200);  // reaches far below the outer
    auto tall = eng::addRect(&inner->content(), 50, 100, 100, 200);
    tall->fill = rgb(1, 1, 0);
    off->render(e());
    EXPECT_GT(countNear(110, 250, 210, 290, 255, 255, 0, 10), 0);
    EXPECT_EQ(countNear(0, 291, 320, 480, 255, 255, 0, 10), 0) << "the inner area overflows the outer";

    // After the areas, the rest of the stage is drawn without any clip.
    auto after = eng::addRect(&stage(), 160, 400, 40, 40);
    after->fill = rgb(1, 0, 1);
    off->render(e());
    EXPECT_TRUE(near(at(160, 400), 255, 0, 255));
}

// A scrolling area with soft edges: a text well inside is drawn whole; one nearing the top or
// the bottom edge fades; one the edge would cut through is not drawn at all.
TEST_F(RenderTest, TextNearASoftEdgeOfAScrollingAreaFades) {
    if (!haveFont) GTEST_SKIP() << "no DejaVu Sans";
    attach(320, 480);  // one device pixel per content unit
    auto area = eng::addScrollView(&stage(), 160, 240, 200, 200);  // device 60..260 × 140..340
    area->edgeFade = 6;
    eng::TextOptions t;
    t.text = "MMMM";
    t.font = "Sans.ttf";
    t.fontSize = 12;
    t.x = 100;
    auto text = eng::addText(&area->content(), t);
    text->fill = rgb(1, 1, 1);
    const float h = text->measuredHeight();
    // The brightest pixel of the text, wherever it lies in the area.
    auto brightest = [&] {
        off->render(e());
        int most = 0;
        for (int y = 130; y < 350; ++y)
            for (int x = 60; x < 260; ++x) most = std::max(most, int(at(x, y).r));
        return most;
    };
    text->y = 100;
    EXPECT_GT(brightest(), 240) << "well inside";
    text->y = h / 2 + 3;  // its top 3 units below the top edge: halfway through the fade
    const int fading = brightest();
    EXPECT_LT(fading, 200);
    EXPECT_GT(fading, 60);
    text->y = h / 2 - 2;  // the edge would cut it
    EXPECT_LT(brightest(), 8);
    text->y = 200 - h / 2 - 3;  // the same at the bottom edge
    EXPECT_LT(brightest(), 200);
    area->edgeFade = 0;
    EXPECT_GT(brightest(), 240) << "an area without soft edges draws it whole";
}
