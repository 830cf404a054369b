// needs: platform
// The CPU the shell's own window loop spends on a scene that does not change: ten seconds of
// wall time, measured with getrusage, reported as CPU seconds per wall second. The engine test
// scene has no timers at all; the game's table wakes once a second for its clock; the settings
// screen, a screen around the table, has no timer of its own.
#include <chrono>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/log.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "tests/support/tempDir.h"

namespace {

constexpr Uint32 kRunMs = 10000;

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

void idleRun(benchmark::State& state, const std::string& scene) {
    eng::log::setQuiet(true);
    for (auto _ : state) {
        testsupport::TempDir data;
        plat::ShellOptions o;
        o.scene = scene;
        o.dataDir = data.path();
        plat::Shell shell(o, plat::gameApp());
        const SDL_TimerID quit = SDL_AddTimer(kRunMs, pushQuit, nullptr);
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        shell.run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        SDL_RemoveTimer(quit);
        state.counters["cpu_s_per_wall_s"] = (cpuSeconds() - cpu0) / wall;
        state.counters["wall_s"] = wall;
    }
}

void BM_IdleEngineTestScene(benchmark::State& state) { idleRun(state, "enginetest"); }
void BM_IdleTable(benchmark::State& state) { idleRun(state, ""); }
void BM_IdleSettings(benchmark::State& state) { idleRun(state, "settings"); }

}  // namespace

BENCHMARK(BM_IdleEngineTestScene)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSettings)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
