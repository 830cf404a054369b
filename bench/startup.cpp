// needs: platform
// Start-up: from nothing to the table's first drawn frame at 1080 × 1920.
//   BM_StartupInProcess   the app's own work: SDL and the software renderer set up, startApp, the
//                         splash, the hand-over, and one drawing of the table once it has fully
//                         appeared. The fades (200 + 100 + 200 ms) are engine time, stepped here
//                         without waiting; "timelineMs" says how long a phone waits for them.
//                         Split in two: "gameMs", startApp and the frames up to the table (our
//                         part), and "platformMs", SDL and the renderer set up and the drawing.
//   BM_ProcessStart       the desktop executable run offscreen as a child process until the
//                         table has appeared, then drawn once to a PNG: wall time from exec to
//                         exit, and the child's peak resident memory ("peakRssMB").
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/md.h"
#include "app/startup.h"
#include "bench/benchMode.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "tests/support/tempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr double kFrameMs = 1000.0 / 60;
// Splash fade-in, its pause, the cross-fade to the table, and two frames to spare.
const int kFramesToTable = static_cast<int>(std::ceil((200 + 100 + 200) / kFrameMs)) + 2;

bool tableShown(eng::Engine& e) { return e.scenes().currentName() == "game" && !e.scenes().inTransition(); }

void BM_StartupInProcess(benchmark::State& state) {
    eng::log::setQuiet(true);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double timelineMs = 0, gameMs = 0, platformMs = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto docs = std::make_unique<testsupport::TempDir>();  // a first start: no saved game
        auto caches = std::make_unique<testsupport::TempDir>();
        sol::resetMd();
        state.ResumeTiming();

        const auto t0 = Clock::now();
        auto off = std::make_unique<plat::Offscreen>(kW, kH);
        auto e = std::make_unique<eng::Engine>();
        e->files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        e->files().setFolder(eng::Folder::Documents, docs->path());
        e->files().setFolder(eng::Folder::Caches, caches->path());
        off->attach(*e);
        const auto t1 = Clock::now();
        sol::startApp(*e);
        while (!tableShown(*e) && e->now() < 5000) e->frame(kFrameMs);
        const auto t2 = Clock::now();
        off->render(*e);
        benchmark::DoNotOptimize(off->pixel(kW / 2, kH / 2));
        const auto t3 = Clock::now();
        platformMs += ms(t1 - t0) + ms(t3 - t2);
        gameMs += ms(t2 - t1);
        ++runs;
        timelineMs = e->now();
        if (!tableShown(*e)) state.SkipWithError("the table never appeared");

        state.PauseTiming();
        e.reset();
        off.reset();
        docs.reset();
        caches.reset();
        state.ResumeTiming();
    }
    state.counters["timelineMs"] = timelineMs;
    state.counters["gameMs"] = runs ? gameMs / runs : 0;
    state.counters["platformMs"] = runs ? platformMs / runs : 0;
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

void BM_ProcessStart(benchmark::State& state) {
    const std::string exe = fs::path(SOL_RES_DIR).parent_path() / "platform" / "solitaire";
    if (!fs::exists(exe)) {
        state.SkipWithError(("no shell at " + exe).c_str());
        return;
    }
    const std::string frames = std::to_string(kFramesToTable);
    long peakKb = 0;
    for (auto _ : state) {
        const testsupport::TempDir data;
        const std::string& root = data.path();
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(exe.c_str(), exe.c_str(), "--offscreen", "--device", "phone", "--frames", frames.c_str(), "--data",
                  root.c_str(), "--out", (root + "/out").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        peakKb = std::max(peakKb, usage.ru_maxrss);
        const bool drawn = fs::exists(root + "/out/screen.png");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !drawn) {
            state.SkipWithError("the shell failed or drew nothing");
            break;
        }
    }
    state.counters["peakRssMB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["frames"] = kFramesToTable;
}
BENCHMARK(BM_ProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

}  // namespace

BENCHMARK_MAIN();
