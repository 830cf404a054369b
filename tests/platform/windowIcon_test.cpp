// The window's icon: the shipped one loads, and one that cannot be read (missing, damaged, a
// folder in its place) is logged while the window opens and the game runs all the same. Windowed
// on SDL's dummy video driver.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "tests/platform/windowedRun.h"
#include "tests/support/tempDir.h"

namespace {

TEST(WindowIcon, TheShippedIconLoadsAndABadOneIsLoggedWhileTheGameRuns) {
    eng::log::setQuiet(true);
    testsupport::TempDir res;
    res.write("damaged.png", "\x89PNG\r\n\x1a\n not really a picture");
    std::filesystem::create_directory(res.file("folder.png"));
    struct Case {
        const char* what;
        std::string resDir, iconFile;
        bool logged;
    } cases[] = {
        {"the shipped icon", SOL_RES_DIR, "assets/icon.png", false},
        {"a missing icon", res.path(), "missing.png", true},
        {"a damaged icon", res.path(), "damaged.png", true},
        {"a folder for an icon", res.path(), "folder.png", true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir data;
        plat::ShellOptions o;
        o.width = 160;
        o.height = 240;
        o.dataDir = data.path();
        o.resDir = c.resDir;
        plat::AppInfo app;
        app.iconFile = c.iconFile;
        bool started = false;
        app.start = [&](eng::Engine&, const std::string&, const plat::AppSettings&) {
            started = true;
            testsupport::closeWindow();
        };
        eng::log::Capture cap;
        EXPECT_EQ(testsupport::runWindowed(o, app), 0) << c.what;
        EXPECT_TRUE(started) << c.what;
        EXPECT_EQ(cap.contains("Icon error: " + c.resDir + "/" + c.iconFile), c.logged) << c.what;
    }
}

}  // namespace
