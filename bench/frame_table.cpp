// needs: platform
// One frame of the real table scene at 1080 × 1920: a game in progress (52 cards, the HUD)
// with a run held under the finger and moved every frame, so that the drop target and the
// "top" preview are worked out each time. Measured: the engine's update alone, and the update
// plus the drawing with the software renderer and with OpenGL.
// The OpenGL case needs a display: xvfb-run -a -s "-screen 0 1280x2000x24" ./bench_frame_table
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "table/game.h"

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
        std::string tmpl = (std::filesystem::temp_directory_path() / "sol-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) root_ = tmpl;
        std::filesystem::create_directories(root_ / "documents");
        std::filesystem::create_directories(root_ / "caches");
        e.setServices(std::make_unique<FixedClock>());
        e.files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        e.files().setFolder(eng::Folder::Documents, (root_ / "documents").string());
        e.files().setFolder(eng::Folder::Caches, (root_ / "caches").string());
        e.setScreen(eng::letterbox(pixelW, pixelH));
        if (measurer) measurer->installTextMeasurer();
        sol::startApp(e, sol::StartOptions{.gotoSplash = false, .firstScene = ""});
        sol::md().background->alpha = 1;
        e.scenes().gotoScene("game", 0);
        e.advance(1000);
        g = dynamic_cast<sol::Game*>(e.scenes().current());
        if (!g) return;
        for (int i = 0; i < 40; ++i) {
            const sol::Hint h = g->getHint();
            if (!h.hasMove()) break;
            if (h.isStockMove())
                g->model.stockPileTouch();
            else
                g->applyMove({h.cards.rbegin(), h.cards.rend()}, h.toPile, h.toPileId, sol::MoveKind::Move);
            e.advance(250);
        }
        grabLongestRun();
    }
    ~TableRig() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        sol::resetMd();
    }

    // One finger movement, back and forth across the columns.
    void wiggle(int frame) {
        touch_.phase = eng::TouchPhase::Moved;
        touch_.x = x0_ + static_cast<float>((frame % 60) - 30) * 3.f;
        touch_.y = y0_ + 40;
        e.dispatchTouch(touch_);
    }
    std::size_t runLength() const { return g ? g->draggedCards.size() : 0; }
    // Whether the finger really carries the run (otherwise the figures measure nothing).
    bool dragging() const { return g && !g->draggedCards.empty() && g->view(g->draggedCards.front()).isMoved; }

    eng::Engine e;
    sol::Game* g = nullptr;

private:
    void grabLongestRun() {
        int best = 0;
        std::size_t bestLen = 0;
        for (int c = 1; c <= 7; ++c) {
            const auto& col = g->model.table.column(c);
            std::size_t k = col.size();
            while (k > 0 && g->model.table.card(col[k - 1]).revealed) --k;
            if (k < col.size() && col.size() - k > bestLen) {
                bestLen = col.size() - k;
                best = col[k];
            }
        }
        if (!best) return;
        const auto& img = *g->view(best).cardImage;
        g->tableArea->localToContent(img.x, img.y - g->cardHeight * 0.4f, x0_, y0_);
        touch_.phase = eng::TouchPhase::Began;
        touch_.x = x0_;
        touch_.y = y0_;
        touch_.id = 1;
        e.dispatchTouch(touch_);
    }

    std::filesystem::path root_;
    eng::TouchEvent touch_;
    float x0_ = 0, y0_ = 0;
};

void BM_TableUpdate(benchmark::State& state) {
    eng::log::setQuiet(true);
    TableRig rig(kW, kH, nullptr);
    if (!rig.g) {
        state.SkipWithError("the table did not open");
        return;
    }
    int frame = 0;
    rig.wiggle(frame++);
    if (!rig.dragging()) {
        state.SkipWithError("the run is not being dragged");
        return;
    }
    for (auto _ : state) {
        rig.wiggle(frame++);
        rig.e.frame(1000.0 / 60);
    }
    state.SetLabel("run of " + std::to_string(rig.runLength()));
}

// Moves the finger, updates, draws, presents, and reads one pixel back so that the frame has
// really been drawn.
void frames(benchmark::State& state, SDL_Renderer* sdl, int w, int h, const std::string& label) {
    plat::Renderer r(sdl);
    {
        TableRig rig(w, h, &r);
        if (!rig.g) {
            state.SkipWithError("the table did not open");
            r.dropTextures();
            return;
        }
        Uint32 px = 0;
        const SDL_Rect one{0, 0, 1, 1};
        r.draw(rig.e);  // fill the caches
        SDL_RenderPresent(sdl);
        int frame = 0;
        rig.wiggle(frame++);
        if (!rig.dragging()) {
            state.SkipWithError("the run is not being dragged");
            r.dropTextures();
            return;
        }
        for (auto _ : state) {
            rig.wiggle(frame++);
            rig.e.frame(1000.0 / 60);
            r.draw(rig.e);
            SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
            SDL_RenderPresent(sdl);
            benchmark::DoNotOptimize(px);
        }
        state.SetLabel(label + ", run of " + std::to_string(rig.runLength()));
    }
    r.dropTextures();
}

void BM_TableFrameSoftware(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::SdlLibs libs(false);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
    } else {
        frames(state, sdl, kW, kH, "software 1080x1920");
        SDL_DestroyRenderer(sdl);
    }
    if (surface) SDL_FreeSurface(surface);
}

void BM_TableFrameOpenGL(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::SdlLibs libs(true);
    SDL_Window* win = libs.ok() ? SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL) : nullptr;
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (sdl) SDL_GetRendererInfo(sdl, &info);
    if (!sdl || std::strncmp(info.name, "opengl", 6) != 0) {
        state.SkipWithError("no OpenGL renderer here (run under xvfb-run)");
    } else {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        frames(state, sdl, ow, oh, std::string(info.name) + " " + std::to_string(ow) + "x" + std::to_string(oh));
    }
    if (sdl) SDL_DestroyRenderer(sdl);
    if (win) SDL_DestroyWindow(win);
}

}  // namespace

BENCHMARK(BM_TableUpdate)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TableFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_TableFrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
