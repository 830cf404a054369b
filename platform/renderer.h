// Draws the engine's display tree with an SDL_Renderer: groups carry their transform and
// alpha down to their children, images are tinted by their fill colour, plain rectangles and
// lines are drawn as triangles, rounded rectangles and circles as antialiased coverage textures
// made once per pixel size, texts are rasterised once by SDL_ttf (in white, tinted when drawn)
// and kept until their text, font or pixel size changes.
//
// Images are smooth at every size: each is kept with smaller levels, each half the one before
// (area averaged), and drawn from the smallest level still as large as it is drawn, filtered
// linearly. Colour emoji come from a colour font (its one bitmap size scaled to the text) into
// a layer of their own that is not tinted by the text colour.
//
// Invariants: a missing image or font is logged once and draws nothing; no texture outlives
// the SDL_Renderer it was made with (dropTextures() before the renderer goes, or on a device
// reset). The two fonts for the signs the game font lacks may come late (the browser fetches
// them after the first frame): a text drawn while one was missing is drawn again when it comes.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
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
    float scale = 1;      // a colour emoji font's fixed bitmap, scaled to the line
    bool colour = false;  // drawn in its own colours, not tinted
};
struct TextLayout {
    std::vector<std::vector<TextRun>> lines;
    std::vector<int> lineWidths;
    int width = 0, height = 0, lineSkip = 0, ascent = 0;
    bool waiting = false;  // a sign went without the font for it, which has not been found yet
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
    // What shows nothing adds only a marker of itself: an object hidden, at opacity 0, or
    // wholly outside the window's shown pixels (after every group's transform, and outside
    // a clipping group's rectangle). So it may move or change there without a frame, and a
    // frame is drawn as it comes in or goes. Its bounds are the drawn ones (texts laid out
    // with the real fonts, outlines, turned corners) and a little more; a text that cannot be
    // laid out counts as shown.
    std::uint64_t stageHash(eng::Engine& e);

    // Size of a text in content units, measured with the real fonts at the screen's scale.
    eng::TextSize measure(const eng::DisplayObject& text, float pixelsPerUnit);
    // Makes eng::measureText use this renderer's fonts; undone when the renderer goes.
    void installTextMeasurer();

    // Forgets every texture (device reset, or before the SDL_Renderer is destroyed).
    void dropTextures();

    // Where the system's copies of the two sign fonts are looked for when the resources have
    // none; "" for nowhere, as in the browser.
    void setSystemSignFonts(std::string fallback, std::string emoji);

    std::size_t cachedTextCount() const { return texts_.size(); }
    std::size_t cachedShapeCount() const { return shapes_.size(); }
    std::uint64_t textRasterCount() const { return textRasters_; }

private:
    struct TextTexture {
        SDL_Texture* tex = nullptr;
        SDL_Texture* colour = nullptr;  // the colour emoji, when the text has any
        int w = 0, h = 0;
        std::uint64_t lastFrame = 0;
        bool made = false;  // false: laid out for its size only (the stage's hash), not drawn yet
        bool waiting = false;        // laid out while a font it needs was missing
        std::uint64_t lateFonts = 0;  // lateFonts_ then
        void destroy() const {
            if (tex) SDL_DestroyTexture(tex);
            if (colour) SDL_DestroyTexture(colour);
        }
    };
    // A font for the signs the game font lacks: the shipped copy, else the system's. One not
    // found is looked for again, at most once a pass (a stage hash, a draw), while a text waits.
    struct SignFont {
        SignFont(const char* shipped, std::string system, const char* whenMissing)
            : shipped(shipped), system(std::move(system)), whenMissing(whenMissing) {}
        const char* shipped;
        std::string system;
        const char* whenMissing;  // logged at the first look that finds neither
        std::string path;         // "" while not found
        std::uint64_t lookedAt = 0;  // the pass of the last look; 0: never
        bool unusable = false;       // found, and it cannot draw: not looked for again
    };
    struct ImageLevel {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    struct ShapeTexture {
        SDL_Texture* fill = nullptr;
        SDL_Texture* stroke = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastFrame = 0;
        void destroy() const {
            if (fill) SDL_DestroyTexture(fill);
            if (stroke) SDL_DestroyTexture(stroke);
        }
    };

    struct Hash;   // the stage's fingerprint as it is walked
    struct PxBox;  // device pixels, edges included
    void hashObject(Hash& h, const eng::DisplayObject& o, const Affine& parent, float alpha, const PxBox& shown);
    // The size a text is drawn at under m, in its own units (as drawText would make it); false
    // when it cannot be laid out.
    bool textSize(const eng::DisplayObject& o, const Affine& m, float& w, float& h);
    void drawObject(const eng::DisplayObject& o, const Affine& parent, float alpha);
    void drawClipped(const eng::Group& g, const Affine& m, float alpha);  // children within g's rectangle
    // The soft edges of the innermost clipping group that has them, in device pixels.
    struct EdgeFade {
        float top = 0, bottom = 0, reach = 0;  // reach 0: none
    } edgeFade_;
    void drawImage(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawShape(const eng::DisplayObject& o, const Affine& m, float alpha);
    // false when the shape is too large for a texture (the caller draws it from triangles)
    bool drawRounded(const eng::DisplayObject& o, const Affine& m, float alpha, float radius);
    void drawLine(const eng::DisplayObject& o, const Affine& m, float alpha);
    void drawText(const eng::DisplayObject& o, const Affine& m, float alpha);
    // pixelExact: the texture was made for its size in pixels, and is drawn texel on pixel when upright.
    void drawTexture(SDL_Texture* tex, float w, float h, const Affine& m, SDL_Color tint, bool pixelExact = false);

    // Full path of a resource name; nullopt for a bad name.
    std::optional<std::string> resourcePath(const std::string& name) const;
    const std::vector<ImageLevel>& image(const std::string& path);
    SDL_Texture* coverageTexture(const std::vector<std::uint8_t>& cover, int w, int h);
    TTF_Font* font(const std::string& name, int px);
    // Whether f has been found, looking for it once in this pass if not; one found late counts
    // in lateFonts_.
    bool look(SignFont& f);
    // Looks for the missing sign fonts; whether one came since `since` (a lateFonts_ value).
    bool lateFontsCame(std::uint64_t since);
    // A text laid out while a font was missing is forgotten once that font has come, to be
    // laid out and made again; true when it was.
    bool forgetIfFontCame(TextTexture& t);
    TTF_Font* fallbackFont(int px);
    // The colour emoji font; nullptr when there is none or it cannot draw (tried on the first
    // glyph of it that a text asks for, cp).
    TTF_Font* emojiFont(char32_t cp);
    bool layout(const eng::DisplayObject& o, int px, int wrapPx, TextLayout& out);
    // The text in white, and its colour emoji apart (nullptr when it has none).
    SDL_Texture* rasterise(const TextLayout& lay, int boxWidth, eng::TextAlign align, SDL_Texture** colour);


    SDL_Renderer* r_;
    eng::Engine* engine_ = nullptr;
    std::unordered_map<std::string, std::vector<ImageLevel>> images_;  // largest first; empty: missing, logged
    std::map<std::string, ShapeTexture> shapes_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // nullptr: missing, logged
    std::unordered_map<std::string, TextTexture> texts_;
    std::set<std::string> badFontNames_;
    SignFont fallback_, emoji_;
    bool emojiDrawn_ = false;
    std::uint64_t lateFonts_ = 0;  // sign fonts found after a look that missed them
    bool textsWaiting_ = false;    // the last draw drew a text that waits for a font
    std::uint64_t frame_ = 0, textRasters_ = 0, passes_ = 1;
    bool measurerInstalled_ = false;
};

// Splits UTF-8 into code points; a malformed byte becomes U+FFFD so that bad text still shows.
std::vector<char32_t> decodeUtf8(const std::string& s);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace plat
