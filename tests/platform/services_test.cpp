// The desktop's phone services tell the player what became of a screenshot: where it went, or
// that none was saved, in the folder's words as the player knows them ("~/Pictures").
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace {

// HOME for the length of a test.
struct Home {
    // Filled only when HOME was set: a std::string must not be built from the null that getenv
    // gives for an unset name.
    std::string old;
    // Keeps an unset HOME apart from an empty one, so the destructor can unset it again instead of
    // leaving "".
    bool had;
    explicit Home(const char* home) : had(std::getenv("HOME") != nullptr) {
        if (had) old = std::getenv("HOME");
        setenv("HOME", home, 1);
    }
    ~Home() {
        if (had) setenv("HOME", old.c_str(), 1);
        else unsetenv("HOME");
    }
};

TEST(DesktopServices, AScreenshotSaysWhereItWentOrThatItFailed) {
    plat::SdlLibs libs(false);
    // The process id keeps two runs at once out of each other's folder. The test only names this
    // folder and never makes it, so the first case passes only if the capture makes the missing
    // folders itself.
    const fs::path dir = fs::temp_directory_path() / ("services-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const Home home(dir.c_str());
    // The elsewhere folder is HOME's own path with a suffix, a sibling and not a child: a bare
    // prefix match would turn it into "~-elsewhere".
    struct Case {
        const char* what;
        bool screenReadable;
        std::string folder;
        bool saved;
        std::string notice;
    } cases[] = {
        {"saved under the home folder", true, (dir / "Pictures").string(), true, "Screenshot saved in ~/Pictures"},
        {"saved elsewhere", true, (dir.parent_path() / (dir.filename().string() + "-elsewhere")).string(), true,
         "Screenshot saved in " + dir.string() + "-elsewhere"},
        {"the screen unreadable", false, (dir / "Pictures").string(), false, "The screenshot could not be saved"},
        {"a folder that cannot be made", true, "/proc/no-pictures-here", false, "The screenshot could not be saved"},
        {"no pictures folder", true, "", false, "The screenshot could not be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        plat::DesktopServices s("Klondike Table", "device", 0, [&]() -> SDL_Surface* {
            return c.screenReadable ? SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        });
        s.picturesDir = c.folder;
        s.showNotice = [&](const std::string& text) { shown.push_back(text); };
        EXPECT_EQ(s.captureScreenToAlbum(), c.saved);
        // Exactly one notice per capture, on success and on failure alike; a second one would fail
        // here too.
        EXPECT_EQ(shown, std::vector<std::string>{c.notice});
        EXPECT_EQ(s.notices, shown);
    }
    fs::remove_all(dir);
    // Stands beside dir, so removing dir does not reach it.
    fs::remove_all(dir.string() + "-elsewhere");
}

TEST(DesktopServices, PathsUnderTheHomeFolderAreWrittenFromTheTilde) {
    // A HOME of "/" or "" is a prefix of every absolute path, yet both must leave the path whole.
    struct Case {
        const char* home;
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ann", "/home/ann/Pictures", "~/Pictures"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann", "/home/anne/Pictures", "/home/anne/Pictures"},  // a name that only begins alike
        {"/", "/Pictures", "/Pictures"},
        {"", "/home/ann/Pictures", "/home/ann/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " " + c.path);
        // Set anew for each case and put back at the end of each pass, before the next case sets
        // its own.
        const Home home(c.home);
        EXPECT_EQ(plat::homeShortened(c.path), c.shown);
    }
}

}  // namespace
