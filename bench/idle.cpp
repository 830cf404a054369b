// needs: platform
// The CPU the shell's own window loop spends on a scene that does not change, and the frames it
// draws: measured from two seconds after the start (the table's deal has settled by then) for
// ten seconds (the table: thirty), CPU with getrusage, as CPU seconds per wall second. The engine
// test scene has no timers at all; the game's table wakes once a second for its clock, whose
// text is hidden in every mode but "standard_timed"; the settings screen, a screen around the
// table, has no timer of its own. BM_TimedTable is the table in "standard_timed": its clock
// shown, a "-2" penalty every ten seconds. BM_WonTable is the table after a win: the last card
// of tests/shots/nearWin.json tapped home two seconds in, measured once the show, the result
// panel (closed) and the New button's few pulses are over. The short run settles for half a
// second (the won table: until just past the close) and measures for half a second.
#include <chrono>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/benchMode.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "tests/support/tempDir.h"

namespace {

const Uint32 kSettleMs = bench::length<Uint32>(2000, 500);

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

// What a run starts from and does before it is measured.
struct Run {
    std::string scene;
    std::string configJson;  // the preferences ("" for none, the first start's defaults)
    std::string game;        // a file of tests/shots/ resumed as the saved game ("" for none)
    Uint32 settleMs = kSettleMs;
    // Done on the engine's own clock (its timers, on the loop's thread) at these times.
    std::vector<std::pair<double, std::function<void(eng::Engine&)>>> acts;
};

void idleRun(benchmark::State& state, Uint32 measureMs, const Run& r) {
    eng::log::setQuiet(true);
    for (auto _ : state) {
        testsupport::TempDir data, seed;
        plat::ShellOptions o;
        o.scene = r.scene;
        o.dataDir = data.path();
        if (!r.configJson.empty() || !r.game.empty()) {
            if (!r.configJson.empty()) std::ofstream(seed.file("config.json")) << r.configJson;
            if (!r.game.empty()) {
                std::ifstream from(std::string(SOL_SOURCE_DIR "/tests/shots/") + r.game);
                std::ofstream(seed.file("gameState.json")) << from.rdbuf();
                std::ofstream(seed.file("history.json")) << R"({"history":[],"historyIndex":0})";
            }
            o.seedDir = seed.path();
        }
        plat::AppInfo app = plat::gameApp();
        app.start = [&r, start = app.start](eng::Engine& e, const std::string& scene, const plat::AppSettings& s) {
            start(e, scene, s);
            for (const auto& [ms, fn] : r.acts)
                e.timers().after(ms, [&e, fn = fn](const eng::TimerEvent&) { fn(e); });
        };
        plat::Shell shell(o, app);
        Mark mark;
        mark.shell = &shell;
        const SDL_TimerID settled = SDL_AddTimer(r.settleMs, takeMark, &mark);
        const SDL_TimerID quit = SDL_AddTimer(r.settleMs + measureMs, pushQuit, nullptr);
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

Uint32 measured(Uint32 full) { return bench::length<Uint32>(full, 500); }

Run sceneRun(const std::string& scene) {
    Run r;
    r.scene = scene;
    return r;
}

void BM_IdleEngineTestScene(benchmark::State& state) { idleRun(state, measured(10000), sceneRun("enginetest")); }
void BM_IdleTable(benchmark::State& state) { idleRun(state, measured(30000), sceneRun("")); }
void BM_IdleSettings(benchmark::State& state) { idleRun(state, measured(10000), sceneRun("settings")); }
void BM_TimedTable(benchmark::State& state) {
    Run r;
    r.configJson = R"({"scoreMode":"standard_timed"})";
    idleRun(state, measured(30000), r);
}
void BM_WonTable(benchmark::State& state) {
    Run r;
    r.game = "nearWin.json";
    r.settleMs = bench::length<Uint32>(16000, 7500);  // short: just past the close
    r.acts = {{2000, [](eng::Engine& e) { eng::Driver(e).tapAt(110, 53); }},
              {7000, [](eng::Engine& e) { eng::Driver(e).tap("winCloseButton"); }}};
    idleRun(state, measured(10000), r);
}

}  // namespace

BENCHMARK(BM_IdleEngineTestScene)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSettings)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TimedTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WonTable)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
