// The desktop window keeps its size and position from one start to the next, in the shell's own
// "window.json" in the caches folder: read back as written, a damaged file refused with a log
// line (the default window then), and the shell's window opened at the last place unless a size
// is asked for; run on SDL's dummy video driver.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/md.h"
#include "engine/files.h"
#include "engine/log.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "platform/windowPlace.h"
#include "tests/platform/dummyVideo.h"
#include "tests/support/tempDir.h"

namespace {

TEST(WindowPlace, ReadBackAsWrittenAndDamageRefused) {
    testsupport::TempDir dir;
    const std::string path = dir.file("window.json");
    {
        eng::log::Capture log;
        EXPECT_FALSE(plat::readWindowPlace(path)) << "no file yet";
        EXPECT_TRUE(log.lines().empty()) << "the first start is no damage";
    }
    ASSERT_TRUE(plat::writeWindowPlace(path, {120, -40, 405, 720}));
    const auto back = plat::readWindowPlace(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, -40);
    EXPECT_EQ(back->width, 405);
    EXPECT_EQ(back->height, 720);

    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"x\": 1, "},
        {"an array", "[1, 2, 3, 4]"},
        {"a missing key", R"({"x":0,"y":0,"width":400})"},
        {"a fraction", R"({"x":0,"y":0,"width":400.5,"height":700})"},
        {"a text", R"({"x":"0","y":0,"width":400,"height":700})"},
        {"no size", R"({"x":0,"y":0,"width":0,"height":700})"},
        {"a huge size", R"({"x":0,"y":0,"width":400,"height":99999999})"},
        {"too large a file", std::string(8000, ' ') + R"({"x":0,"y":0,"width":400,"height":700})"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::trunc) << c.text;
        eng::log::Capture log;
        EXPECT_FALSE(plat::readWindowPlace(path)) << c.what;
        EXPECT_TRUE(log.contains("Window place ignored")) << c.what;
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(plat::readWindowPlace(path)) << "a folder in its place";
}

// The loop's time, stepped without waiting; the window is closed a moment after it opened.
class QuitSoon : public plat::LoopClock {
public:
    double nowMs() override { return now_; }
    void wait(double ms, bool) override {
        now_ += ms;
        if (now_ < 500 || quitSent_) return;
        quitSent_ = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

private:
    double now_ = 0;
    bool quitSent_ = false;
};

class WindowPlaceShell : public testsupport::DummyVideoTest {
protected:
    // One start of the shell's window over `data`, quit at once; what it left in window.json.
    std::optional<plat::WindowPlace> startAndQuit(plat::ShellOptions o) {
        o.dataDir = data.path();
        o.resDir = SOL_RES_DIR;
        o.scene = "enginetest";
        plat::Shell shell(o, plat::gameApp());
        QuitSoon clock;
        shell.setClock(&clock);
        EXPECT_EQ(shell.run(), 0);
        return plat::readWindowPlace(file());
    }
    std::string file() const { return data.path() + "/caches/window.json"; }
    testsupport::TempDir data;
};

TEST_F(WindowPlaceShell, TheWindowOpensWhereItWasLeft) {
    const auto first = startAndQuit({});
    ASSERT_TRUE(first) << "the place is kept at the end of a run";
    std::filesystem::create_directories(data.path() + "/caches");
    ASSERT_TRUE(plat::writeWindowPlace(file(), {30, 40, 300, 560}));
    const auto again = startAndQuit({});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, 300);
    EXPECT_EQ(again->height, 560);
    EXPECT_EQ(again->x, 30);
    EXPECT_EQ(again->y, 40);

    // A damaged file: the default window, as on the first start, and a sound file again.
    std::ofstream(file(), std::ios::trunc) << "{\"width\": \"wide\"";
    const auto repaired = startAndQuit({});
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->width, first->width);
    EXPECT_EQ(repaired->height, first->height);

    // A size asked for wins over the last place.
    plat::ShellOptions sized;
    sized.width = 270;
    sized.height = 480;
    sized.sizeGiven = true;
    const auto asked = startAndQuit(sized);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->width, 270);
    EXPECT_EQ(asked->height, 480);
}

}  // namespace
