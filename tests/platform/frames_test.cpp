// Frames the window draws, counted in its own loop: the game in the shell's window on SDL's
// dummy video driver (the software renderer, no display), its run() and frame loop as on the
// desktop, with the loop's clock stepped by the test, so each wait takes no real time and a
// frame's work none of the clock. The loop draws a frame only when the stage's hash has changed
// and sleeps while nothing moves. An idle table must draw nothing and wake only for its timers;
// the timed clock draws its seconds and its penalties' motion, not their waits; a hint's pulse
// is drawn all along.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/md.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "table/scene/game.h"
#include "tests/platform/dummyVideo.h"
#include "tests/support/tempDir.h"

namespace {

// The loop's time as the test moves it: a wait moves it on by what was asked, and what the
// test does at a given time ends an idle wait there, as an event would.
class SteppedClock : public plat::LoopClock {
public:
    double nowMs() override { return now_; }
    void wait(double ms, bool untilEvent) override {
        ++waits;
        double until = now_ + ms;
        if (untilEvent && !actions_.empty()) until = std::min(until, std::max(now_, actions_.begin()->first));
        now_ = until;
        while (!actions_.empty() && actions_.begin()->first <= now_) {
            auto fn = std::move(actions_.begin()->second);
            actions_.erase(actions_.begin());
            fn();
        }
    }
    void at(double ms, std::function<void()> fn) { actions_.emplace(ms, std::move(fn)); }
    long waits = 0;  // turns of the loop

private:
    double now_ = 0;
    std::multimap<double, std::function<void()>> actions_;
};

struct Counted {
    long frames = 0;  // drawn
    long turns = 0;   // of the loop: how often it woke
};

constexpr double kSettledMs = 5000;  // the splash has gone and the table's deal has settled

class DrawnFrames : public testsupport::DummyVideoTest {
protected:
    // Starts the game with these preferences in its config.json (and the game file of
    // tests/shots/ when given, resumed) and runs its window until kSettledMs + countFromMs + ms
    // of the loop's clock; counts over the last ms. Each act runs at kSettledMs + its time.
    struct Act {
        double atMs;
        std::function<void(eng::Engine&)> fn;
    };
    Counted run(const std::string& configJson, double ms, const std::vector<Act>& acts = {},
                const std::string& game = {}, double countFromMs = 0) {
        testsupport::TempDir data, seed;
        std::ofstream(seed.file("config.json")) << configJson;
        if (!game.empty()) {
            std::ifstream from(std::string(SOL_SOURCE_DIR "/tests/shots/") + game);
            std::ofstream(seed.file("gameState.json")) << from.rdbuf();
            std::ofstream(seed.file("history.json")) << R"({"history":[],"historyIndex":0})";
        }
        plat::ShellOptions o;
        o.width = 270;
        o.height = 480;
        o.dataDir = data.path();
        o.resDir = SOL_RES_DIR;
        o.seedDir = seed.path();
        plat::AppInfo app = plat::gameApp();
        eng::Engine* engine = nullptr;
        app.start = [&engine, start = app.start](eng::Engine& e, const std::string& scene, const plat::AppSettings& s) {
            engine = &e;
            start(e, scene, s);
        };
        plat::Shell shell(o, app);
        SteppedClock clock;
        shell.setClock(&clock);
        Counted c;
        for (const Act& a : acts) clock.at(kSettledMs + a.atMs, [&engine, fn = a.fn] { fn(*engine); });
        clock.at(kSettledMs + countFromMs, [&] {
            c.frames = -shell.framesDrawn();
            c.turns = -clock.waits;
        });
        const double end = kSettledMs + countFromMs + ms;
        clock.at(end, [&] {
            c.frames += shell.framesDrawn();
            c.turns += clock.waits;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        EXPECT_EQ(shell.run(), 0);
        EXPECT_GE(clock.nowMs(), end) << "the run ended early";
        return c;
    }
};

TEST_F(DrawnFrames, AnIdleTableDrawsNothingAndWakesOnlyForItsTimers) {
    const Counted c = run(R"({"scoreMode":"standard"})", 30000);
    EXPECT_EQ(c.frames, 0);
    // Its clock ticks every second behind a hidden text: the loop sleeps from tick to tick.
    EXPECT_LE(c.turns, 2 * 30) << "the idle loop does not sleep";
}

TEST_F(DrawnFrames, TheTimedClockDrawsItsSecondsAndItsPenaltiesMotionOnly) {
    const Counted c = run(R"({"scoreMode":"standard_timed"})", 30000);
    // 30 seconds shown, and three "-2" penalties, each a 0.4 s fade-in and, after a wait that
    // draws nothing, a 1 s fade-out: about 85 frames each (drawn throughout its 3 s, 180).
    EXPECT_GE(c.frames, 30);
    EXPECT_LE(c.frames, 30 + 3 * 86);
}

TEST_F(DrawnFrames, AHintPulseIsDrawnAllAlong) {
    const Counted c = run(R"({"hintAction":"highlight"})", 3000,
                          {{0, [](eng::Engine& e) { ASSERT_TRUE(eng::Driver(e).tap("hintButton")); }}});
    // The marks appear, wait 800 ms, then pulse: nearly every frame of the pulse changes.
    EXPECT_GE(c.frames, 120);
    EXPECT_LE(c.frames, 180);
}

TEST_F(DrawnFrames, AWonTableRestsOnceTheNewButtonsPulseHasEnded) {
    // The last card is tapped home (tests/shots/nearWin.json), the result panel closed; the
    // show and New's few pulses are over well before the count starts, 15 s later.
    const Counted c = run(R"({"scoreMode":"standard"})", 10000,
                          {{0, [](eng::Engine& e) { eng::Driver(e).tapAt(110, 53); }},
                           {5000, [](eng::Engine& e) { ASSERT_TRUE(eng::Driver(e).tap("winCloseButton")); }},
                           {14000, [](eng::Engine& e) {
                               auto* g = dynamic_cast<sol::Game*>(e.scenes().find("game"));
                               ASSERT_TRUE(g && g->model().gameWon) << "the tap won the game";
                           }}},
                          "nearWin.json", 15000);
    EXPECT_EQ(c.frames, 0);
}

}  // namespace
