// The one screenshot fixture: the engine fixture on the build's assembled resources (images
// and fonts), a fixed wall clock (the same deal every run), an offscreen surface attached, and
// the app started without the splash screen, its background shown as after it. render(name)
// draws a frame and keeps it as <name>.png in $SHOTS_DIR when that is set, for a look.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/sceneNames.h"
#include "app/startup.h"
#include "platform/shell.h"
#include "table/scene/game.h"
#include "tests/support/engineFixture.h"

namespace testsupport {

class FixedClock : public eng::Services {
public:
    double wallClockSeconds() const override { return 1'700'000'000; }
};

class ShotTest : public EngineTest {
protected:
    ShotTest() : EngineTest(Resources::Build) {}
    ~ShotTest() override { stop(); }

    // A fresh engine and app on the same folders, drawn at w × h pixels.
    void start(int w, int h) {
        stop();
        restartEngine();
        engine_->setServices(std::make_unique<FixedClock>());
        off = std::make_unique<plat::Offscreen>(w, h);
        ASSERT_TRUE(off->ok());
        off->attach(*engine_);
        sol::startApp(*engine_, sol::StartOptions{.gotoSplash = false, .firstScene = ""});
        sol::md().background->alpha = 1;  // the splash screen would have shown it
    }
    // The table, fully appeared.
    sol::Game& openTable() {
        engine_->scenes().changeScene(sol::kScenes.game, 0);
        engine_->advance(1000);
        auto* g = dynamic_cast<sol::Game*>(engine_->scenes().current());
        if (!g) throw std::runtime_error("no table");
        return *g;
    }
    void render(const std::string& name) {
        off->render(*engine_);
        if (const char* dir = std::getenv("SHOTS_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(off->savePng(std::string(dir) + "/" + name + ".png"));
        }
    }
    // The device pixel under a content point.
    SDL_Color at(float cx, float cy) const {
        float px, py;
        engine_->screen().contentToScreen(cx, cy, px, py);
        return off->pixel(static_cast<int>(px), static_cast<int>(py));
    }
    static bool near(SDL_Color c, const eng::Color& k, int tol = 8) {
        return std::abs(c.r - static_cast<int>(k.r * 255 + 0.5f)) <= tol &&
               std::abs(c.g - static_cast<int>(k.g * 255 + 0.5f)) <= tol &&
               std::abs(c.b - static_cast<int>(k.b * 255 + 0.5f)) <= tol;
    }
    eng::ObjPtr object(const std::string& name) const {
        eng::ObjPtr o = engine_->stage().findByName(name);
        if (!o) throw std::runtime_error("no display object \"" + name + "\"");
        return o;
    }
    static std::string cardName(int id) { return "card " + std::to_string(id); }
    // Ends the app and its engine (restartEngine or start makes the next).
    void stop() {
        off.reset();
        engine_.reset();
        sol::resetMd();
    }

    std::unique_ptr<plat::Offscreen> off;
};

}  // namespace testsupport
