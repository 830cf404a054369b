// needs: platform
// One frame of the real table scene at 1080 × 1920: a game in progress (52 cards, the HUD)
// with a run held under the finger and moved every frame, so that the drop target and the
// "top" preview are worked out each time. Measured: the engine's update alone, and the update
// plus the drawing with the software renderer and with OpenGL.
// The OpenGL case needs a display: xvfb-run -a -s "-screen 0 1280x2000x24" ./bench_frame_table
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchMode.h"
#include "app/md.h"
#include "app/startup.h"
#include "bench/drawTargets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "table/scene/game.h"
#include "tests/support/tempDir.h"

namespace {

constexpr int kW = 1080, kH = 1920;

class FixedClock : public eng::Services {
public:
    double wallClockSeconds() const override { return 1'700'000'000; }  // the same deal each run
};

// The app started on temporary folders, the table shown, a few dozen hint moves played, and
// the longest face-up run of the columns taken by a finger.
class TableRig {
public:
    explicit TableRig(int pixelW, int pixelH, plat::Renderer* measurer) {
        e.setServices(std::make_unique<FixedClock>());
        e.files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        e.files().setFolder(eng::Folder::Documents, docs_.path());
        e.files().setFolder(eng::Folder::Caches, caches_.path());
        e.setScreen(eng::letterbox(pixelW, pixelH));
        if (measurer) measurer->installTextMeasurer();
        sol::startApp(e, sol::StartOptions{.gotoSplash = false, .firstScene = ""});
        sol::md().background->alpha = 1;
        e.scenes().changeScene("game", 0);
        e.advance(1000);
        g = dynamic_cast<sol::Game*>(e.scenes().current());
        if (!g) return;
        for (int i = 0; i < 40; ++i) {
            const sol::Hint h = g->getHint();
            if (!h.hasMove()) break;
            if (h.isStockMove())
                g->stockPileTouch();
            else
                g->applyMove({h.cards.rbegin(), h.cards.rend()}, h.toPile, h.toPileId, sol::MoveKind::Move);
            e.advance(250);
        }
        grabLongestRun();
    }
    ~TableRig() { sol::resetMd(); }

    // One finger movement, back and forth across the columns.
    void wiggle(int frame) {
        touch_.phase = eng::TouchPhase::Moved;
        touch_.x = x0_ + static_cast<float>((frame % 60) - 30) * 3.f;
        touch_.y = y0_ + 40;
        e.dispatchTouch(touch_);
    }
    std::size_t runLength() const { return g ? g->draggedCards().size() : 0; }
    // Whether the finger really carries the run (otherwise the figures measure nothing).
    bool dragging() {
        if (!g || g->draggedCards().empty()) return false;
        const eng::ObjPtr card = e.stage().findByName("card " + std::to_string(g->draggedCards().front()));
        return card && card->x != grabbedX_;
    }

    eng::Engine e;
    sol::Game* g = nullptr;

private:
    void grabLongestRun() {
        int best = 0;
        std::size_t bestLen = 0;
        for (int c = 1; c <= 7; ++c) {
            const auto& col = g->model().table.column(c);
            std::size_t k = col.size();
            while (k > 0 && g->model().table.card(col[k - 1]).revealed) --k;
            if (k < col.size() && col.size() - k > bestLen) {
                bestLen = col.size() - k;
                best = col[k];
            }
        }
        if (!best) return;
        const auto& img = *e.stage().findByName("card " + std::to_string(best));
        grabbedX_ = img.x;
        e.stage().findByName("tableArea")->localToContent(img.x, img.y - g->geometry().cardHeight * 0.4f, x0_, y0_);
        touch_.phase = eng::TouchPhase::Began;
        touch_.x = x0_;
        touch_.y = y0_;
        touch_.id = 1;
        e.dispatchTouch(touch_);
    }

    testsupport::TempDir docs_, caches_;
    eng::TouchEvent touch_;
    float x0_ = 0, y0_ = 0;
    float grabbedX_ = 0;  // where the run's first card lay when the finger took it
};

// Moves the finger and updates, frame after frame; with a renderer, each frame is also drawn
// and presented.
void frames(benchmark::State& state, plat::Renderer* r, int w, int h, const std::string& label) {
    TableRig rig(w, h, r);
    if (!rig.g) {
        state.SkipWithError("the table did not open");
        return;
    }
    if (r) bench::drawFrame(*r, rig.e);  // fill the caches
    int frame = 0;
    rig.wiggle(frame++);
    if (!rig.dragging()) {
        state.SkipWithError("the run is not being dragged");
        return;
    }
    for (auto _ : state) {
        rig.wiggle(frame++);
        rig.e.frame(1000.0 / 60);
        if (r) bench::drawFrame(*r, rig.e);
    }
    state.SetLabel((label.empty() ? "" : label + ", ") + "run of " + std::to_string(rig.runLength()));
}

void BM_TableUpdate(benchmark::State& state) {
    eng::log::setQuiet(true);
    frames(state, nullptr, kW, kH, "");
}

void BM_TableFrameSoftware(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::Offscreen off(kW, kH);
    if (!off.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    frames(state, &off.renderer(), kW, kH, "software 1080x1920");
}

void BM_TableFrameOpenGL(benchmark::State& state) {
    eng::log::setQuiet(true);
    bench::GlWindow gl(kW, kH);
    if (!gl.ok()) {
        state.SkipWithError(bench::GlWindow::kMissing);
        return;
    }
    frames(state, &gl.renderer(), gl.width, gl.height, gl.label);
}

}  // namespace

BENCHMARK(BM_TableUpdate)->Unit(benchmark::kMicrosecond)->MinTime(bench::minTime(2.0))->UseRealTime();
BENCHMARK(BM_TableFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3.0))->UseRealTime();
BENCHMARK(BM_TableFrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3.0))->UseRealTime();
BENCHMARK_MAIN();
