// The shared fixture of headless game tests: the engine fixture (temporary documents and
// caches folders, the shipped resources) with a phone-shaped screen and the app started
// without the splash screen. Time moves only when a test advances it.
//
//   TEST_F(GameTest, Something) {
//       Game& g = openTable();
//       driver().tap("newButton");
//       advance(300);
//   }
//
// The screen and the phone's answers are read at start-up: change `phone` and call
// restartApp(), or setScreen(w, h), which restarts the app on the same folders.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "table/scene/game.h"
#include "tests/support/engineFixture.h"

namespace sol::test {

// Phone services with settable answers; every call is still recorded by the base class.
class TestServices : public eng::Services {
public:
    float statusBar = 0;
    int apiLevel = 0;
    double wallSeconds = 1'700'000'000;  // fixed, so seeds and times are repeatable
    float statusBarHeight() const override { return statusBar; }
    int androidApiLevel() const override { return apiLevel; }
    double wallClockSeconds() const override { return wallSeconds; }
};

}  // namespace sol::test

class GameTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    eng::Engine& engine() { return *engine_; }
    sol::test::TestServices& services() { return *services_; }
    eng::Driver& driver();
    void advance(double ms) { engine_->advance(ms); }

    // Goes to "game" with no fade and steps the clock until it has fully appeared.
    sol::Game& openTable();
    // The display object of that name on the stage; throws when there is none.
    eng::ObjPtr object(const std::string& name);
    const eng::Group& group(const std::string& name);
    // The hint marks on the table, in the order they were made.
    std::vector<eng::ObjPtr> marks();
    // The scene in front (overlay or current), or nullptr.
    eng::Scene* front() { return engine_->scenes().front(); }

    // Tears the engine down and starts the app again on the same folders.
    void restartApp();
    void setScreen(int pixelWidth, int pixelHeight);

    // Files of the documents folder.
    std::filesystem::path docPath(const std::string& name) const { return dir(eng::Folder::Documents) / name; }
    bool docExists(const std::string& name) const;
    std::optional<std::string> readDoc(const std::string& name) const;
    void writeDoc(const std::string& name, const std::string& text) const;
    void removeDoc(const std::string& name) const;

    // What the phone reports; applied at every (re)start.
    struct Phone {
        std::string environment = "device";
        int androidApiLevel = 0;
        float statusBarHeight = 0;
        double wallSeconds = 1'700'000'000;
    } phone;
    // Applied at every (re)start; the default starts without the splash screen.
    sol::StartOptions startOptions{.gotoSplash = false, .firstScene = {}};

private:
    void start();

    int pixelWidth_ = 1080, pixelHeight_ = 1920;
    sol::test::TestServices* services_ = nullptr;
    std::unique_ptr<eng::Driver> driver_;
};
