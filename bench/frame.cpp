// needs: platform
// One frame of a busy table at 1080 × 1920: 250 tinted, faded card images and 30 texts,
// drawn and presented, with the GPU (OpenGL) renderer and with the software renderer.
// The OpenGL case needs a display: xvfb-run -a -s "-screen 0 1280x2000x24" ./bench_frame
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchMode.h"
#include "bench/drawTargets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/shell.h"

namespace {

constexpr int kW = 1080, kH = 1920;

void buildTable(eng::Engine& e) {
    e.files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
    auto bg = eng::addRect(&e.backgroundLayer(), 160, 240, e.screen().windowSize.width, e.screen().windowSize.height);
    bg->fill = {0.1f, 0.3f, 0.2f, 1};
    for (int i = 0; i < 250; ++i) {
        auto card = eng::addImage(&e.sceneLayer(), "assets/card.png", 41, 57);
        card->x = 25 + (i % 7) * 45.0f;
        card->y = 30 + (i / 7) * 12.0f;
        card->fill = {0.95f, 0.9f - (i % 3) * 0.1f, 0.85f, 1};
        card->alpha = i % 5 == 0 ? 0.8f : 1.0f;
    }
    for (int i = 0; i < 30; ++i) {
        eng::TextOptions t;
        t.text = "Score " + std::to_string(i * 10) + (i % 3 == 0 ? " \xE2\x99\xA0" : "");
        t.x = 60 + (i % 3) * 100.0f;
        t.y = 20 + (i / 3) * 45.0f;
        t.font = "Figtree-Bold.ttf";
        t.fontSize = 14;
        eng::addText(&e.sceneLayer(), t)->fill = {1, 1, 1, 1};
    }
}

// The caches filled by a first frame, then frame after frame.
void frames(benchmark::State& state, plat::Renderer& r, eng::Engine& e) {
    r.installTextMeasurer();
    bench::drawFrame(r, e);
    for (auto _ : state) bench::drawFrame(r, e);
}

void BM_FrameOpenGL(benchmark::State& state) {
    eng::log::setQuiet(true);
    bench::GlWindow gl(kW, kH);
    if (!gl.ok()) {
        state.SkipWithError(bench::GlWindow::kMissing);
        return;
    }
    eng::Engine e;
    e.setScreen(eng::letterbox(gl.width, gl.height));
    buildTable(e);
    frames(state, gl.renderer(), e);
    state.SetLabel(gl.label);
}

void BM_FrameSoftware(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::Offscreen off(kW, kH);
    if (!off.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    eng::Engine e;
    e.setScreen(eng::letterbox(kW, kH));
    buildTable(e);
    frames(state, off.renderer(), e);
    state.SetLabel("software 1080x1920");
}

}  // namespace

BENCHMARK(BM_FrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3.0))->UseRealTime();
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3.0))->UseRealTime();
BENCHMARK_MAIN();
