// needs: platform
// The CPU the shell's own window loop spends on a scene that does not change, and the frames it
// draws: measured from two seconds after the start (the table's deal has settled by then) for
// ten seconds (the table: thirty), CPU with getrusage, as CPU seconds per wall second. The engine
// test scene has no timers at all; the game's table wakes once a second for its clock, whose
// text is hidden in every mode but "standard_timed"; the settings screen, a screen around the
// table, has no timer of its own. BM_TimedTable is the table in "standard_timed": its clock
// shown, a "-2" penalty every ten seconds.
#include <chrono>
#include <fstream>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/log.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "tests/support/tempDir.h"

namespace {

constexpr Uint32 kSettleMs = 2000;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Uint32 pushQuit(Uint32, void*) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    return 0;
}

// Taken on SDL's timer thread when the settling is over.
struct Mark {
    const plat::Shell* shell = nullptr;
    double cpu = 0;
    long frames = 0;
    std::chrono::steady_clock::time_point wall;
};

Uint32 takeMark(Uint32, void* p) {
    auto& m = *static_cast<Mark*>(p);
    m.cpu = cpuSeconds();
    m.frames = m.shell->framesDrawn();
    m.wall = std::chrono::steady_clock::now();
    return 0;
}

// configJson: the preferences the run starts with ("" for none, the first start's defaults).
void idleRun(benchmark::State& state, const std::string& scene, Uint32 measureMs, const std::string& configJson = "") {
    eng::log::setQuiet(true);
    for (auto _ : state) {
        testsupport::TempDir data, seed;
        plat::ShellOptions o;
        o.scene = scene;
        o.dataDir = data.path();
        if (!configJson.empty()) {
            std::ofstream(seed.file("config.json")) << configJson;
            o.seedDir = seed.path();
        }
        plat::Shell shell(o, plat::gameApp());
        Mark mark;
        mark.shell = &shell;
        const SDL_TimerID settled = SDL_AddTimer(kSettleMs, takeMark, &mark);
        const SDL_TimerID quit = SDL_AddTimer(kSettleMs + measureMs, pushQuit, nullptr);
        shell.run();
        const auto end = std::chrono::steady_clock::now();
        SDL_RemoveTimer(settled);
        SDL_RemoveTimer(quit);
        const double wall = std::chrono::duration<double>(end - mark.wall).count();
        state.counters["cpu_s_per_wall_s"] = (cpuSeconds() - mark.cpu) / wall;
        state.counters["frames_drawn"] = static_cast<double>(shell.framesDrawn() - mark.frames);
        state.counters["wall_s"] = wall;
    }
}

void BM_IdleEngineTestScene(benchmark::State& state) { idleRun(state, "enginetest", 10000); }
void BM_IdleTable(benchmark::State& state) { idleRun(state, "", 30000); }
void BM_IdleSettings(benchmark::State& state) { idleRun(state, "settings", 10000); }
void BM_TimedTable(benchmark::State& state) { idleRun(state, "", 30000, R"({"scoreMode":"standard_timed"})"); }

}  // namespace

BENCHMARK(BM_IdleEngineTestScene)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSettings)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TimedTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
