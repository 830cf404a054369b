// Draws the engine's display tree with an SDL_Renderer: groups carry their transform and
// alpha down to their children, images are tinted by their fill colour, shapes are drawn as
// triangles, texts are rasterised once by SDL_ttf (in white, tinted when drawn) and kept until
// their text, font or pixel size changes.
//
// Invariants: a missing image or font is logged once and draws nothing; no texture outlives
// the SDL_Renderer it was made with (dropTextures() before the renderer goes, or on a device
// reset).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/display.h"
#include "engine/engine.h"

namespace plat {

// A 2D affine transform to device pixels: px = a·x + c·y + tx, py = b·x + d·y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine then(const Affine& local) const;  // this · local
    void apply(float x, float y, float& px, float& py) const;
};

// One laid-out text: its lines, each a list of runs of one font.
struct TextRun {
    TTF_Font* font = nullptr;
    std::string utf8;
    int width = 0;
};
struct TextLayout {
    std::vector<std::vector<TextRun>> lines;
    std::vector<int> lineWidths;
    int width = 0, height = 0, lineSkip = 0, ascent = 0;
};

// SDL_ttf must be initialised while a Renderer lives (see SdlLibs).
class Renderer {
public:
    explicit Renderer(SDL_Renderer* r);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return r_; }

    // Clears and draws the whole stage at the engine's screen metrics (the caller presents).
    void draw(eng::Engine& e);
    // A cheap fingerprint of everything that would be drawn; equal hashes mean an equal frame.
    static std::uint64_t stageHash(eng::Engine& e);

    // Size of a text in content units, measured with the real fonts at the screen's scale.
    eng::TextSize measure(const eng::DisplayObject& text, float pixelsPerUnit);
    // Makes eng::measureText use this renderer's fonts; undone when the renderer goes.
    void installTextMeasurer();

    // Forgets every texture (device reset, or before the SDL_Renderer is destroyed).
    void dropTextures();

    std::size_t cachedTextCount() const { return texts_.size(); }
    std::uint64_t textRasterCount() const { return textRasters_; }

private:
    struct TextTexture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastFrame = 0;
    };

    void drawObject(const eng::DisplayObject& o, const Affine& parent, float alpha);
    void drawClipped(const eng::Group& g, const Affine& m, float alpha);  // children within g's rectangle
    void drawImage(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawShape(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawLine(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawText(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawTexture(SDL_Texture* tex, float w, float h, const Affine& m, SDL_Color tint);

    // Full path of a resource name; nullopt for a bad name.
    std::optional<std::string> resourcePath(const std::string& name) const;
    SDL_Texture* image(const std::string& path);
    TTF_Font* font(const std::string& name, int px);
    TTF_Font* fallbackFont(int px);
    bool layout(const eng::DisplayObject& o, int px, int wrapPx, TextLayout& out);
    SDL_Texture* rasterise(const TextLayout& lay, int boxWidth, eng::TextAlign align);
    void sweepTexts();

    SDL_Renderer* r_;
    eng::Engine* engine_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> images_;  // nullptr: missing, logged
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // nullptr: missing, logged
    std::unordered_map<std::string, TextTexture> texts_;
    std::set<std::string> badFontNames_;
    std::string fallbackPath_;
    bool fallbackSearched_ = false;
    std::uint64_t frame_ = 0, textRasters_ = 0;
    bool measurerInstalled_ = false;
};

// Splits UTF-8 into code points; a malformed byte becomes U+FFFD so that bad text still shows.
std::vector<char32_t> decodeUtf8(const std::string& s);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace plat
