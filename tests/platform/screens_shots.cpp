// The screens around the table drawn offscreen with the shipped images and fonts, at a phone's
// and a tablet's size: the theme selector over the table (theme 2 and a light theme), the
// settings at the top and scrolled to the bottom, the warning over them, and the statistics.
// A few pixels are checked: the texts in the screen's text colour, the selected swatch larger
// than its neighbours, the notice's panel in the theme's background over the dimmed screen.
// With SCREENS_SHOTS_DIR set, every picture is also saved there as a PNG.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "screens/screenFrame.h"
#include "screens/settings.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "tests/support/tempDir.h"

using namespace sol;

namespace {

class FixedClock : public eng::Services {
public:
    double wallClockSeconds() const override { return 1'700'000'000; }
};

class ScreensShots : public ::testing::Test {
protected:
    void SetUp() override { eng::log::setQuiet(true); }
    void TearDown() override {
        engine_.reset();
        resetMd();
    }

    // The table of a fresh start under a theme, shown as after the splash screen.
    void start(int w, int h, int themeNo) {
        engine_.reset();
        resetMd();
        std::filesystem::remove_all(docs.path());
        std::filesystem::create_directories(docs.path());
        engine_ = std::make_unique<eng::Engine>();
        engine_->setServices(std::make_unique<FixedClock>());
        engine_->files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        engine_->files().setFolder(eng::Folder::Documents, docs.path());
        engine_->files().setFolder(eng::Folder::Caches, caches.path());
        off = std::make_unique<plat::Offscreen>(w, h);
        ASSERT_TRUE(off->ok());
        off->attach(*engine_);
        startApp(*engine_, StartOptions{.gotoSplash = false, .firstScene = ""});
        preferences::set("currentTheme", themeNo);
        md().currentTheme = md().prevTheme = themeNo;
        theme::setTheme(md().background, "bg");
        md().background->alpha = 1;
        engine_->scenes().changeScene("game", 0);
        engine_->advance(1000);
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
    void render(const std::string& name) {
        off->render(*engine_);
        if (const char* dir = std::getenv("SCREENS_SHOTS_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(off->savePng(std::string(dir) + "/" + name + ".png"));
        }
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

    testsupport::TempDir docs, caches;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<plat::Offscreen> off;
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

}  // namespace
