// The screens around the table drawn offscreen with the shipped images and fonts, at a phone's
// and a tablet's size: the theme selector over the table (theme 2 and a light theme), the
// settings at the top and scrolled to the bottom, the warning over them, and the statistics.
// A few pixels are checked: the texts in the screen's text colour, the selected swatch larger
// than its neighbours, the notice's panel in the theme's background over the dimmed screen.
// With SHOTS_DIR set, every picture is also saved there as a PNG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_image.h>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "screens/screenFrame.h"
#include "screens/settings.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "tests/platform/shotFixture.h"

using namespace sol;

namespace {

class ScreensShots : public testsupport::ShotTest {
protected:
    // The table of a fresh start under a theme, shown as after the splash screen; with a game
    // file of tests/shots/, that game resumed.
    void start(int w, int h, int themeNo, const std::string& game = {}) {
        stop();  // the last app first: it may still save into the folder
        std::filesystem::remove_all(docs.path());
        std::filesystem::create_directories(docs.path());
        if (!game.empty()) {
            std::filesystem::copy_file(std::string(SOL_SOURCE_DIR "/tests/shots/") + game, docs.file("gameState.json"));
            std::ofstream(docs.file("history.json")) << R"({"history":[],"historyIndex":0})";
        }
        ShotTest::start(w, h);
        preferences::set("currentTheme", themeNo);
        md().currentTheme = md().prevTheme = themeNo;
        theme::setTheme(md().background, "bg");
        openTable();
    }
    void tap(const std::string& name) {
        auto o = engine_->stage().findByName(name);
        ASSERT_NE(o, nullptr) << name;
        const eng::Bounds b = o->contentBounds();
        eng::TouchEvent t;
        t.x = t.xStart = (b.xMin + b.xMax) / 2;
        t.y = t.yStart = (b.yMin + b.yMax) / 2;
        t.id = 1;
        engine_->dispatchTouch(t);
        t.phase = eng::TouchPhase::Ended;
        engine_->dispatchTouch(t);
    }
    // Device pixels inside an object's bounds within `tol` of a colour.
    int pixelsNear(const std::string& name, const eng::Color& c, int tol) {
        auto o = engine_->stage().findByName(name);
        if (!o) return -1;
        const eng::Bounds b = o->contentBounds();
        float x0, y0, x1, y1;
        engine_->screen().contentToScreen(b.xMin, b.yMin, x0, y0);
        engine_->screen().contentToScreen(b.xMax, b.yMax, x1, y1);
        int n = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
                const SDL_Color p = off->pixel(x, y);
                n += std::abs(p.r - c.r * 255) <= tol && std::abs(p.g - c.g * 255) <= tol && std::abs(p.b - c.b * 255) <= tol;
            }
        return n;
    }
    std::string size() const { return std::to_string(off->width()) + "x" + std::to_string(off->height()); }
};

const int kSizes[][2] = {{1080, 1920}, {1536, 2048}};

TEST_F(ScreensShots, TheThemeSelectorOverTheTable) {
    for (const auto& s : kSizes)
        for (int themeNo : {2, 21}) {
            start(s[0], s[1], themeNo);
            SCOPED_TRACE(size() + " theme " + std::to_string(themeNo));
            tap("themeButton");
            engine_->advance(600);
            render("themes_" + size() + "_theme" + std::to_string(themeNo));
            // The swatch in use is drawn larger: more of its body's colour shows than of a neighbour's
            // of the same background.
            const eng::Color ring = theme::colorOf(themeNo, "ui");
            const int own = pixelsNear("swatch ring " + std::to_string(themeNo), ring, 8);
            const int other = pixelsNear("swatch ring " + std::to_string(themeNo == 2 ? 3 : 20), ring, 8);
            EXPECT_GT(own, other) << "the ring of the selected swatch shows around a larger body";
            EXPECT_GT(pixelsNear("swatch 30", theme::colorOf(30, "bg"), 4), 0);
        }
}

TEST_F(ScreensShots, SettingsWarningAndStatistics) {
    for (const auto& s : kSizes)
        for (int themeNo : {2, 21}) {
            start(s[0], s[1], themeNo);
            SCOPED_TRACE(size() + " theme " + std::to_string(themeNo));
            const std::string suffix = size() + "_theme" + std::to_string(themeNo);
            const eng::Color text = *eng::parseColor(screenTextColor(themeNo));
            tap("settingsButton");
            engine_->advance(600);
            ASSERT_EQ(engine_->scenes().currentName(), "settings");
            render("settings_top_" + suffix);
            EXPECT_GT(pixelsNear("settingsBack title", text, 24), 20) << "the title in the text colour";
            EXPECT_GT(pixelsNear("score label", text, 24), 20);

            auto* settings = dynamic_cast<Settings*>(engine_->scenes().current());
            settings->frame.scroll->scrollTo(settings->frame.scroll->scrollRange());
            engine_->advance(100);
            render("settings_bottom_" + suffix);

            settings->frame.scroll->scrollTo(0);
            engine_->advance(100);
            tap("cardsToDraw right");
            engine_->advance(400);
            ASSERT_EQ(engine_->scenes().overlayName(), "warning");
            render("warning_" + suffix);
            EXPECT_GT(pixelsNear("okayButton text", theme::colorOf(themeNo, "ui"), 24), 10);
            engine_->dispatchKey({"back", eng::KeyPhase::Up});
            engine_->advance(200);

            // A few games played.
            const std::pair<const char*, double> played[] = {
                {"gamesPlayed", 7},       {"gamesWon", 3},          {"gamesPlayed1Card", 2},   {"gamesWon1Card", 1},
                {"gamesPlayed3Card", 5},  {"gamesWon3Card", 2},     {"randomGamesPlayed", 1},  {"totalMoves", 812},
                {"highscore1CardStandard", 615}, {"highscore3CardStandard", 540}, {"highscore3CardVegas", 47},
                {"bestTime1Card", 184},   {"bestTime3Card", 251},   {"gamesPlayedTime", 5025.4}};
            for (const auto& [k, v] : played) preferences::set(k, v);
            settings->frame.scroll->scrollTo(settings->frame.scroll->scrollRange());
            tap("statsButton");
            engine_->advance(600);
            ASSERT_EQ(engine_->scenes().currentName(), "stats");
            render("stats_" + suffix);
            EXPECT_GT(pixelsNear("stat 2,3", text, 24), 10) << "the Total row's win rate";
        }
}

// Every screen a player meets at the five device shapes: the table, the new game dialog, the
// theme selector, the settings, the statistics, the advert and the result panel at the win.
// Nothing of the table's bottom row shows beside the theme selector's panel: the panel covers
// the buttons it lies over, whatever the shape.
TEST_F(ScreensShots, EveryScreenAtTheFiveShapes) {
    const char* shapes[] = {"phone", "tall", "tablet", "square", "small"};
    for (const char* shape : shapes) {
        const plat::DeviceProfile* d = plat::findDevice(shape);
        ASSERT_NE(d, nullptr) << shape;
        SCOPED_TRACE(shape);
        const std::string n = std::string("shape_") + shape + "_";
        start(d->width, d->height, 1, "nearWin.json");
        render(n + "table");

        tap("themeButton");
        engine_->advance(600);
        ASSERT_EQ(engine_->scenes().overlayName(), "themeSelector");
        render(n + "themes");
        const eng::Bounds panel = engine_->stage().findByName("themePanel")->contentBounds();
        for (const char* button : {"newButton", "undoButton", "redoButton", "hintButton"}) {
            const eng::Bounds b = engine_->stage().findByName(button)->contentBounds();
            const bool under = b.yMax > panel.yMin && b.yMin < panel.yMax;  // in the panel's band
            if (!under) continue;
            EXPECT_GE(b.xMin, panel.xMin) << button << " sticks out left of the panel";
            EXPECT_LE(b.xMax, panel.xMax) << button << " sticks out right of the panel";
        }
        engine_->dispatchKey({"back", eng::KeyPhase::Up});
        engine_->advance(400);

        tap("newButton");
        engine_->advance(600);
        ASSERT_EQ(engine_->scenes().overlayName(), "newGame");
        render(n + "dialog");
        tap("cancelButton");
        engine_->advance(600);

        // The last card home: the show, then the result panel.
        engine_->dispatchSystem(eng::SystemEvent::Start);
        auto* table = dynamic_cast<Game*>(engine_->scenes().current());
        ASSERT_NE(table, nullptr);
        for (int id = 1; id <= 52; ++id)
            if (table->model().table.card(id).pile != Pile::Foundation) tap("card " + std::to_string(id));
        ASSERT_TRUE(table->model().gameWon);
        engine_->advance(4500);
        ASSERT_EQ(engine_->scenes().overlayName(), "winPanel");
        render(n + "winPanel");
        tap("winNewGameButton");  // the advert has loaded meanwhile: it shows over the new deal
        engine_->advance(600);
        ASSERT_TRUE(engine_->stage().findByName("advert"));
        render(n + "advert");
        engine_->dispatchKey({"back", eng::KeyPhase::Up});
        engine_->advance(400);

        tap("settingsButton");
        engine_->advance(600);
        ASSERT_EQ(engine_->scenes().currentName(), "settings");
        render(n + "settings");
        auto* settings = dynamic_cast<Settings*>(engine_->scenes().current());
        settings->frame.scroll->scrollTo(settings->frame.scroll->scrollRange());
        tap("statsButton");
        engine_->advance(600);
        ASSERT_EQ(engine_->scenes().currentName(), "stats");
        render(n + "stats");
    }
}

// The GPU renderer (OpenGL, under Xvfb in the test run) draws what the software renderer
// draws: the same screens through both, compared pixel by pixel. Texts and rounded shapes are
// made for their size in pixels; placed at half pixels, OpenGL sampled them between texels
// (broken letters on the advert, jagged panel corners). Images may differ a little in their
// filtering, so a few pixels are allowed to differ, not whole letters and edges. Skipped
// without a display or OpenGL.
TEST_F(ScreensShots, TheGpuRendererDrawsAsTheSoftwareOne) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    plat::SdlLibs video(true);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    const int w = 1080, h = 1920;
    SDL_Window* window = SDL_CreateWindow("gpu", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* gl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* target = gl ? SDL_CreateTexture(gl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
    SDL_RendererInfo info{};
    if (!target || SDL_GetRendererInfo(gl, &info) != 0 || std::string(info.name) != "opengl") {
        if (gl) SDL_DestroyRenderer(gl);
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "no OpenGL renderer: " << SDL_GetError();
    }
    std::vector<Uint32> gpu(static_cast<std::size_t>(w) * h);
    struct Compared {
        std::string screen;
        double share;  // of the pixels that differ by more than kFar in a channel
    };
    std::vector<Compared> results;
    {
        plat::Renderer glRenderer(gl);
        auto compare = [&](const std::string& screen) {
            off->render(*engine_);
            SDL_SetRenderTarget(gl, target);
            glRenderer.draw(*engine_);
            ASSERT_EQ(SDL_RenderReadPixels(gl, nullptr, SDL_PIXELFORMAT_ARGB8888, gpu.data(), w * 4), 0) << SDL_GetError();
            SDL_SetRenderTarget(gl, nullptr);
            constexpr int kFar = 64;
            long far = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const SDL_Color a = off->pixel(x, y);
                    const Uint32 v = gpu[static_cast<std::size_t>(y) * w + x];
                    const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
                    far += std::abs(a.r - r) > kFar || std::abs(a.g - g) > kFar || std::abs(a.b - b) > kFar;
                }
            results.push_back({screen, static_cast<double>(far) / (static_cast<double>(w) * h)});
            if (const char* dir = std::getenv("SHOTS_DIR")) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(gpu.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
                IMG_SavePNG(s, (std::string(dir) + "/gpu_" + screen + ".png").c_str());
                SDL_FreeSurface(s);
                off->savePng(std::string(dir) + "/soft_" + screen + ".png");
            }
        };
        start(w, h, 2);
        compare("table");
        tap("newButton");
        engine_->advance(600);
        compare("dialog");
        tap("newGameButton");
        engine_->advance(400);
        engine_->dispatchSystem(eng::SystemEvent::Start);
        engine_->advance(2500);  // the advert has loaded
        tap("newButton");
        engine_->advance(600);
        tap("newGameButton");
        engine_->advance(600);
        ASSERT_TRUE(engine_->stage().findByName("advert"));
        compare("advert");
        glRenderer.dropTextures();
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(gl);
    SDL_DestroyWindow(window);
    for (const Compared& c : results) {
        std::printf("GPU against software, %s: %.3f%% of the pixels far apart\n", c.screen.c_str(), 100 * c.share);
        EXPECT_LT(c.share, 0.005) << c.screen;
    }
}

}  // namespace
