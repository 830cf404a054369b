// needs: platform
// One frame of a busy table at 1080 × 1920: 250 tinted, faded card images and 30 texts,
// drawn and presented, with the GPU (OpenGL) renderer and with the software renderer.
// The OpenGL case needs a display: xvfb-run -a -s "-screen 0 1280x2000x24" ./bench_frame
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/renderer.h"
#include "platform/shell.h"

namespace {

constexpr int kW = 1080, kH = 1920;

void buildTable(eng::Engine& e) {
    e.files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
    auto bg = eng::newRect(&e.backgroundLayer(), 160, 240, e.screen().actualContentWidth, e.screen().actualContentHeight);
    bg->fill = {0.1f, 0.3f, 0.2f, 1};
    for (int i = 0; i < 250; ++i) {
        auto card = eng::newImageRect(&e.sceneLayer(), "assets/card.png", 41, 57);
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
        eng::newText(&e.sceneLayer(), t)->fill = {1, 1, 1, 1};
    }
}

// Draws, presents, and reads one pixel back so that the GPU has really finished the frame.
void frames(benchmark::State& state, SDL_Renderer* sdl, eng::Engine& e) {
    plat::Renderer r(sdl);
    r.installTextMeasurer();
    Uint32 px = 0;
    const SDL_Rect one{0, 0, 1, 1};
    r.draw(e);  // fill the caches
    SDL_RenderPresent(sdl);
    for (auto _ : state) {
        r.draw(e);
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        SDL_RenderPresent(sdl);
        benchmark::DoNotOptimize(px);
    }
    r.dropTextures();
}

void BM_FrameOpenGL(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::SdlLibs libs(true);
    SDL_Window* win = libs.ok() ? SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL) : nullptr;
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (sdl) SDL_GetRendererInfo(sdl, &info);
    if (!sdl || std::strncmp(info.name, "opengl", 6) != 0) {
        state.SkipWithError("no OpenGL renderer here (run under xvfb-run)");
        if (sdl) SDL_DestroyRenderer(sdl);
        if (win) SDL_DestroyWindow(win);
        return;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    eng::Engine e;
    e.setScreen(eng::letterbox(ow, oh));
    buildTable(e);
    frames(state, sdl, e);
    state.SetLabel(std::string(info.name) + " " + std::to_string(ow) + "x" + std::to_string(oh));
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
}

void BM_FrameSoftware(benchmark::State& state) {
    eng::log::setQuiet(true);
    plat::SdlLibs libs(false);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    eng::Engine e;
    e.setScreen(eng::letterbox(kW, kH));
    buildTable(e);
    frames(state, sdl, e);
    state.SetLabel("software 1080x1920");
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_FrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
