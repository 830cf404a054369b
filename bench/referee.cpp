// needs: platform
// The table's frame while the referee checks a position: a deal whose check the solver cannot
// finish within its budget (standard, three cards drawn, deal 5 of dealsim's seed 1), so that
// every frame carries a slice. Measured on the phone's real clock, frames paced at 60 a second
// as the game runs them: the engine's frame (input, timers with the slice, tweens) with the
// referee on and, beside it, off; and the same frames drawn with OpenGL. Each figure is the mean
// frame; the counters: "slowest_ms" the slowest frame seen, "slowest_cpu_ms" the most processor
// time a frame took (what the frame's own work costs on a busy machine), "slice_frames" the
// share of frames that searched. Within a frame means under 16.7 ms.
// The OpenGL case needs a display: xvfb-run -a -s "-screen 0 1280x2000x24" ./bench_referee
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "app/md.h"
#include "app/startup.h"
#include "bench/benchMode.h"
#include "bench/drawTargets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "hints/dealPlayer.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "rules/gameState.h"
#include "storage/preferences.h"
#include "table/cards.h"
#include "table/scene/game.h"
#include "tests/support/tempDir.h"

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr double kFrameMs = 1000.0 / 60;

// This thread's processor time: a frame's own work, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The app on temporary folders, resuming the deal as its saved game.
class RefereeRig {
public:
    RefereeRig(bool refereeOn, plat::Renderer* measurer) {
        e.files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        e.files().setFolder(eng::Folder::Documents, docs_.path());
        e.files().setFolder(eng::Folder::Caches, caches_.path());
        e.setScreen(eng::letterbox(kW, kH));
        if (measurer) measurer->installTextMeasurer();
        writeDeal();
        sol::startApp(e, sol::StartOptions{.gotoSplash = false, .firstScene = ""});
        sol::preferences::set("enableReferee", refereeOn);
        sol::md().background->alpha = 1;
        e.scenes().changeScene("game", 0);
        e.advance(600);
        g = dynamic_cast<sol::Game*>(e.scenes().current());
    }
    ~RefereeRig() { sol::resetMd(); }

    // A check always under way: when one has spent its budget, a draw and its undo start the
    // same position's check again (nothing unknown is kept).
    void keepChecking() {
        if (!g || !g->referee() || g->referee()->busy()) return;
        g->stockPileTouch();
        g->undoMove();
    }

    eng::Engine e;
    sol::Game* g = nullptr;

private:
    void writeDeal() {
        std::ifstream in(SOL_RES_DIR "/cards.json");
        const sol::Deck fileOrder(nlohmann::json::parse(in));
        sol::Klondike k;
        k.table.deck = fileOrder;
        sol::shuffleForIndex(k.table.deck, fileOrder, 1, 4);
        k.resetForDeal(3, sol::ScoringMode::Standard, 0);
        k.table.distribute();
        e.files().writeTextAtomic("gameState.json", eng::Folder::Documents, eng::jsonPretty(sol::gameStateToJson(k)));
        e.files().writeTextAtomic("history.json", eng::Folder::Documents, "{}");
    }

    testsupport::TempDir docs_, caches_;
};

void frames(benchmark::State& state, bool refereeOn, plat::Renderer* r, const std::string& label) {
    RefereeRig rig(refereeOn, r);
    if (!rig.g) {
        state.SkipWithError("the table did not open");
        return;
    }
    if (refereeOn && !rig.g->referee()->busy()) {
        state.SkipWithError("no check is running");
        return;
    }
    if (r) bench::drawFrame(*r, rig.e);  // fill the caches
    double slowest = 0, slowestCpu = 0;
    long busyFrames = 0, n = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rig.keepChecking();
        const bool busy = rig.g->referee()->busy();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuMs();
        rig.e.frame(kFrameMs);
        if (r) bench::drawFrame(*r, rig.e);
        const double cpu = threadCpuMs() - cpu0;
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.SetIterationTime(ms / 1000);
        slowest = std::max(slowest, ms);
        slowestCpu = std::max(slowestCpu, cpu);
        busyFrames += busy ? 1 : 0;
        ++n;
        // Frames at the display's pace, as the window loop runs them: a slice's time is
        // reckoned a frame at a time.
        next += std::chrono::microseconds(16'667);
        if (next > t1) std::this_thread::sleep_until(next);
        else next = t1;
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestCpu;
    state.counters["slice_frames"] = n ? static_cast<double>(busyFrames) / static_cast<double>(n) : 0;
    state.SetLabel(label + (refereeOn ? "referee checking" : "referee off"));
}

void BM_RefereeCheckingFrameUpdate(benchmark::State& state) {
    eng::log::setQuiet(true);
    frames(state, true, nullptr, "");
}

void BM_RefereeOffFrameUpdate(benchmark::State& state) {
    eng::log::setQuiet(true);
    frames(state, false, nullptr, "");
}

void openGlFrames(benchmark::State& state, bool refereeOn) {
    eng::log::setQuiet(true);
    bench::GlWindow gl(kW, kH);
    if (!gl.ok()) {
        state.SkipWithError(bench::GlWindow::kMissing);
        return;
    }
    frames(state, refereeOn, &gl.renderer(), gl.label + ", ");
}

void BM_RefereeCheckingFrameOpenGL(benchmark::State& state) { openGlFrames(state, true); }
void BM_RefereeOffFrameOpenGL(benchmark::State& state) { openGlFrames(state, false); }

}  // namespace

BENCHMARK(BM_RefereeCheckingFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(120))->UseManualTime();
BENCHMARK(BM_RefereeOffFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(120))->UseManualTime();
BENCHMARK(BM_RefereeCheckingFrameOpenGL)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(120))->UseManualTime();
BENCHMARK(BM_RefereeOffFrameOpenGL)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(120))->UseManualTime();
BENCHMARK_MAIN();
