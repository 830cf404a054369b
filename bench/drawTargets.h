// What the frame benchmarks draw with besides plat::Offscreen (the software renderer): a hidden
// OpenGL window, and the measured frame itself.
#pragma once
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "platform/renderer.h"
#include "platform/shell.h"

namespace bench {

// A hidden OpenGL window and its renderer, with SDL set up for as long as it lives. Not ok()
// where there is no OpenGL renderer (no display: run under xvfb-run).
class GlWindow {
public:
    static constexpr const char* kMissing = "no OpenGL renderer here (run under xvfb-run)";

    GlWindow(int w, int h) {
        win_ = libs_.ok() ? SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL) : nullptr;
        sdl_ = win_ ? SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return;
        SDL_GetRendererOutputSize(sdl_, &width, &height);
        label = std::string(info.name) + " " + std::to_string(width) + "x" + std::to_string(height);
        renderer_ = std::make_unique<plat::Renderer>(sdl_);
    }
    ~GlWindow() {
        renderer_.reset();  // its textures go before the SDL renderer
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (win_) SDL_DestroyWindow(win_);
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    plat::Renderer& renderer() { return *renderer_; }

    int width = 0, height = 0;  // drawable pixels
    std::string label;

private:
    plat::SdlLibs libs_{true};
    SDL_Window* win_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<plat::Renderer> renderer_;
};

// Draws and presents one frame, reading a pixel back so that the GPU has really finished it.
inline void drawFrame(plat::Renderer& r, eng::Engine& e) {
    Uint32 px = 0;
    const SDL_Rect one{0, 0, 1, 1};
    r.draw(e);
    SDL_RenderReadPixels(r.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    SDL_RenderPresent(r.sdl());
    benchmark::DoNotOptimize(px);
}

}  // namespace bench
