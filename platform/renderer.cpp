// The SDL renderer of the display tree: the texture caches (images with their levels, shapes
// per pixel size, texts per font, size and scale), freed when unused, and the draw of each kind
// of object.
#include "platform/renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/deviceScreen.h"
#include "platform/raster.h"

namespace plat {

namespace {

constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
constexpr const char* kSystemEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The colour emoji font holds one bitmap size whatever size it is opened at.
constexpr int kEmojiOpenPx = 109;
// A shape texture is made for one pixel size: one not drawn in the last frame is freed at
// once, so that a shape whose size is animated does not keep a texture per step.
constexpr std::uint64_t kShapeKeepFrames = 2;
// Image levels stop at this many pixels on the shorter side.
constexpr int kSmallestLevel = 4;
// A rounded shape larger than this on a side (pixels) is drawn from triangles instead: every
// renderer takes textures this large, and a screen-sized panel stays far below it.
constexpr int kLargestShapeTexture = 4096;
// Text textures not drawn for this many frames are freed, so a ticking clock text does not
// pile up one texture per second.
constexpr std::uint64_t kTextKeepFrames = 120;
// Texts laid out for the stage's hash only (never drawn) are forgotten beyond this many: the
// sweep runs as frames are drawn, and a ticking text outside the screen draws none.
constexpr std::size_t kMeasuredTextLimit = 256;
constexpr float kPi = 3.14159265358979f;

Uint8 to8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color tintOf(const eng::Color& c, float alpha) {
    return SDL_Color{to8(c.r), to8(c.g), to8(c.b), to8(c.a * alpha)};
}

Affine localOf(const eng::DisplayObject& o) {
    const float rad = o.rotation * kPi / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    return Affine{cs * o.xScale, sn * o.xScale, -sn * o.yScale, cs * o.yScale, o.x, o.y};
}

// A clipping group's own rectangle in device pixels (a clipping group is never turned).
SDL_Rect clipRectOf(const eng::Group& g, const Affine& m) {
    float x0, y0, x1, y1;
    m.apply(-g.width / 2, -g.height / 2, x0, y0);
    m.apply(g.width / 2, g.height / 2, x1, y1);
    const int left = static_cast<int>(std::lround(std::min(x0, x1))), top = static_cast<int>(std::lround(std::min(y0, y1)));
    return SDL_Rect{left, top, static_cast<int>(std::lround(std::max(x0, x1))) - left,
                    static_cast<int>(std::lround(std::max(y0, y1))) - top};
}

// Frees the textures of a cache not drawn for keep frames.
template <class Cache>
void sweepUnused(Cache& cache, std::uint64_t frame, std::uint64_t keep) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastFrame >= keep) {
            it->second.destroy();
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Emoji that phones show in colour by default: the pictographs beyond the first plane
// (U+1F000 to U+1FAFF: 🃏, 🛑, faces, signs). Symbols of the first plane (♠ ★ ✓) stay text.
bool isColourEmoji(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }

// The outline of a rectangle of half-size hw × hh with rounded corners of radius r, clockwise
// from the top-right corner. A circle is the case hw = hh = r. Rounded shapes are drawn from
// coverage textures (drawRounded); this outline serves them only when too large for one.
std::vector<SDL_FPoint> roundedPath(float hw, float hh, float r, int segs) {
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    std::vector<SDL_FPoint> pts;
    pts.reserve(static_cast<std::size_t>(4 * (segs + 1)));
    const float cx[4] = {hw - r, hw - r, -hw + r, -hw + r};
    const float cy[4] = {-hh + r, hh - r, hh - r, -hh + r};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.0f + 90.0f * corner;
        for (int i = 0; i <= segs; ++i) {
            const float ang = (start + 90.0f * i / segs) * kPi / 180.0f;
            pts.push_back({cx[corner] + r * std::cos(ang), cy[corner] + r * std::sin(ang)});
        }
    }
    return pts;
}

SDL_Vertex vert(const Affine& m, SDL_FPoint p, SDL_Color c) {
    SDL_Vertex v{};
    m.apply(p.x, p.y, v.position.x, v.position.y);
    v.color = c;
    return v;
}

// A text's font size in whole device pixels and its wrap width in those pixels. Measuring and
// drawing both use it, so that a text is drawn at the size it was measured at.
struct TextScale {
    int px;
    float unitsPerPx;
    int wrapPx;  // 0: no wrapping
};
TextScale textScale(const eng::DisplayObject& t, float pixelsPerUnit) {
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelsPerUnit)));
    const float unitsPerPx = t.fontSize / static_cast<float>(px);
    const int wrapPx = t.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.wrapWidth / unitsPerPx))) : 0;
    return {px, unitsPerPx, wrapPx};
}

// The key of a text's texture: what its pixels depend on.
std::string textKey(const eng::DisplayObject& o, int px, int wrapPx) {
    std::string key = o.text;
    key += '\x1f';
    key += o.font;
    key += '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
           std::to_string(static_cast<int>(o.align));
    return key;
}

// A laid-out text's texture in pixels: its box, or its lines where a word is wider.
void textureSize(const TextLayout& lay, int boxWidth, int& w, int& h) {
    w = std::max(1, std::max(boxWidth, lay.width));
    h = std::max(1, lay.height);
}

}  // namespace

Affine Affine::then(const Affine& l) const {
    return Affine{a * l.a + c * l.b, b * l.a + d * l.b,
                  a * l.c + c * l.d, b * l.c + d * l.d,
                  a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
}

void Affine::apply(float x, float y, float& px, float& py) const {
    px = a * x + c * y + tx;
    py = b * x + d * y + ty;
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<std::size_t>(len);
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Renderer::Renderer(SDL_Renderer* r)
    : r_(r),
      fallback_{"fallback.ttf", kSystemFallback, "Font error: no fallback font; symbols the game font lacks show as boxes"},
      emoji_{"emoji.ttf", kSystemEmoji,
             "Font error: no colour emoji font; emoji come from the fallback font, in the text colour"} {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    if (measurerInstalled_) eng::setTextMeasurer({});
    dropTextures();
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

void Renderer::dropTextures() {
    for (auto& [key, levels] : images_)
        for (auto& l : levels) SDL_DestroyTexture(l.tex);
    images_.clear();
    for (auto& [key, t] : texts_) t.destroy();
    texts_.clear();
    for (auto& [key, t] : shapes_) t.destroy();
    shapes_.clear();
}

void Renderer::installTextMeasurer() {
    measurerInstalled_ = true;
    eng::setTextMeasurer([this](const eng::DisplayObject& t) {
        const float s = eng::hasEngine() ? eng::engine().screen().scale : 1.0f;
        return measure(t, s > 0 ? s : 1.0f);
    });
}

// ---------------------------------------------------------------------------------------------
// Walking the tree

void Renderer::draw(eng::Engine& e) {
    engine_ = &e;
    ++frame_;
    ++passes_;
    textsWaiting_ = false;
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    const auto& sm = e.screen();
    const Affine screen{sm.scale, 0, 0, sm.scale, sm.originX, sm.originY};
    // A window of another shape than the phone's screen shows bars beside it: nothing goes there.
    const PixelRect shown = screenRect(sm);
    const bool bars = shown.w < sm.pixelWidth || shown.h < sm.pixelHeight;
    if (bars) {
        const SDL_Rect clip{shown.x, shown.y, shown.w, shown.h};
        SDL_RenderSetClipRect(r_, &clip);
    }
    drawObject(e.stage(), screen, 1.0f);
    if (bars) SDL_RenderSetClipRect(r_, nullptr);
    if (frame_ % kTextKeepFrames == 0) sweepUnused(texts_, frame_, kTextKeepFrames);
    sweepUnused(shapes_, frame_, kShapeKeepFrames);
}

void Renderer::drawObject(const eng::DisplayObject& o, const Affine& parent, float alpha) {
    if (!o.isVisible || o.isRemoved()) return;
    const float a = alpha * o.alpha;
    if (a <= 0.0f) return;
    const Affine m = parent.then(localOf(o));
    switch (o.kind()) {
    case eng::ObjKind::Group:
        if (static_cast<const eng::Group&>(o).clipsChildren) drawClipped(static_cast<const eng::Group&>(o), m, a);
        else for (const auto& child : static_cast<const eng::Group&>(o).children()) drawObject(*child, m, a);
        break;
    case eng::ObjKind::Image: drawImage(o, m, a); break;
    case eng::ObjKind::Rect:
    case eng::ObjKind::RoundedRect:
    case eng::ObjKind::Circle: drawShape(o, m, a); break;
    case eng::ObjKind::Line: drawLine(o, m, a); break;
    case eng::ObjKind::Text: drawText(o, m, a); break;
    }
}

void Renderer::drawClipped(const eng::Group& g, const Affine& m, float alpha) {
    // Within any clip of an enclosing group.
    SDL_Rect clip = clipRectOf(g, m);
    const bool outer = SDL_RenderIsClipEnabled(r_) == SDL_TRUE;
    SDL_Rect prev{};
    if (outer) SDL_RenderGetClipRect(r_, &prev);
    if (clip.w <= 0 || clip.h <= 0 || (outer && !SDL_IntersectRect(&clip, &prev, &clip))) return;
    SDL_RenderSetClipRect(r_, &clip);
    const EdgeFade outerFade = edgeFade_;
    if (g.edgeFade > 0) {
        const SDL_Rect own = clipRectOf(g, m);
        edgeFade_ = {static_cast<float>(own.y), static_cast<float>(own.y + own.h), g.edgeFade * std::hypot(m.c, m.d)};
    }
    for (const auto& child : g.children()) drawObject(*child, m, alpha);
    edgeFade_ = outerFade;
    SDL_RenderSetClipRect(r_, outer ? &prev : nullptr);
}

namespace {
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    template <class T> void pod(const T& v) { bytes(&v, sizeof v); }
    void str(const std::string& s) { pod(s.size()); bytes(s.data(), s.size()); }
    void color(const eng::Color& c) { pod(c.r); pod(c.g); pod(c.b); pod(c.a); }
};

// What an object adds to the hash: a marker alone unless it is drawn.
enum class Shows : unsigned char { Hidden, Clear, Outside, Drawn };

// Smoothed edges and the coverage textures' margin of a pixel reach a little beyond an
// object's bounds: an object this close to the shown pixels counts as shown.
constexpr float kEdgePx = 2;
}  // namespace

struct Renderer::Hash : Hasher {};

struct Renderer::PxBox {
    float x0, y0, x1, y1;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool meets(const PxBox& o) const { return o.x0 <= x1 && o.x1 >= x0 && o.y0 <= y1 && o.y1 >= y0; }
    PxBox within(const PxBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

void Renderer::hashObject(Hash& h, const eng::DisplayObject& o, const Affine& parent, float alpha, const PxBox& shown) {
    h.pod(&o);
    if (!o.isVisible || o.isRemoved()) return h.pod(Shows::Hidden);
    const float a = alpha * o.alpha;
    if (a <= 0) return h.pod(Shows::Clear);
    // Drawn objects hash their transform to pixels and their opacity as drawn, so a group adds
    // nothing of its own but its clip: it moving with every child outside changes nothing.
    const Affine m = parent.then(localOf(o));
    if (o.kind() == eng::ObjKind::Group) {
        const auto& g = static_cast<const eng::Group&>(o);
        PxBox inner = shown;
        if (g.clipsChildren) {
            const SDL_Rect c = clipRectOf(g, m);
            inner = shown.within({float(c.x), float(c.y), float(c.x + c.w), float(c.y + c.h)});
            if (inner.empty()) return h.pod(Shows::Outside);
            h.pod(c);
        }
        h.pod(Shows::Drawn);
        for (const auto& child : g.children()) hashObject(h, *child, m, a, inner);
        return;
    }
    // The object's drawn bounds in its own units.
    float x0 = -o.width / 2, x1 = o.width / 2, y0 = -o.height / 2, y1 = o.height / 2;
    bool known = true;
    switch (o.kind()) {
    case eng::ObjKind::Rect:
    case eng::ObjKind::RoundedRect:
    case eng::ObjKind::Circle: {
        const float half = std::max(o.strokeWidth, 0.0f) / 2;  // the outline is centred on the edge
        x0 -= half, x1 += half, y0 -= half, y1 += half;
        break;
    }
    case eng::ObjKind::Line: {
        const float half = (o.strokeWidth > 0 ? o.strokeWidth : 1.0f) / 2;
        x0 = std::min(0.0f, o.x2) - half, x1 = std::max(0.0f, o.x2) + half;
        y0 = std::min(0.0f, o.y2) - half, y1 = std::max(0.0f, o.y2) + half;
        break;
    }
    case eng::ObjKind::Text: x0 = x1 = y0 = y1 = 0; break;  // centred; laid out below only when needed
    default: break;
    }
    float cx, cy;
    m.apply((x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
    if (!shown.contains(cx, cy)) {
        if (o.kind() == eng::ObjKind::Text) {
            float w = 0, ht = 0;
            known = textSize(o, m, w, ht);
            x0 = -w / 2, x1 = w / 2, y0 = -ht / 2, y1 = ht / 2;
        }
        if (known) {
            // The corners as drawn, turned and scaled by every group: their box.
            PxBox b{INFINITY, INFINITY, -INFINITY, -INFINITY};
            for (const float lx : {x0, x1})
                for (const float ly : {y0, y1}) {
                    float px, py;
                    m.apply(lx, ly, px, py);
                    b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
                }
            const PxBox grown{b.x0 - kEdgePx, b.y0 - kEdgePx, b.x1 + kEdgePx, b.y1 + kEdgePx};
            // Bounds gone NaN (a degenerate transform) count as shown.
            const bool nan = std::isnan(grown.x0 + grown.x1 + grown.y0 + grown.y1);
            if (!nan && !grown.meets(shown)) return h.pod(Shows::Outside);
        }
    }
    h.pod(Shows::Drawn);
    h.pod(m);
    h.pod(a);
    const float props[] = {o.width, o.height, o.strokeWidth, o.cornerRadius, o.x2, o.y2, o.fontSize, o.wrapWidth};
    h.bytes(props, sizeof props);
    h.color(o.fill);
    h.color(o.stroke);
    switch (o.kind()) {
    case eng::ObjKind::Image: h.str(o.imagePath); break;
    case eng::ObjKind::Text:
        h.str(o.text);
        h.str(o.font);
        h.pod(o.align);
        break;
    default: break;
    }
}

std::uint64_t Renderer::stageHash(eng::Engine& e) {
    engine_ = &e;  // texts laid out for their bounds find their fonts in its resources
    ++passes_;
    Hash h;
    // A font that comes while a text on screen waits for it changes the picture.
    if (textsWaiting_) lateFontsCame(0);
    h.pod(lateFonts_);
    const auto& sm = e.screen();
    h.pod(sm.pixelWidth);
    h.pod(sm.pixelHeight);
    h.pod(sm.scale);
    h.pod(sm.originX);
    h.pod(sm.originY);
    const Affine screen{sm.scale, 0, 0, sm.scale, sm.originX, sm.originY};
    // The pixels draw() may touch: the window, or the phone's screen within it when it has
    // bars. A window of no size yet shows nothing knowable: everything counts as shown.
    const PixelRect s = screenRect(sm);
    PxBox shown{float(s.x), float(s.y), float(s.x + s.w), float(s.y + s.h)};
    if (shown.empty()) shown = {-INFINITY, -INFINITY, INFINITY, INFINITY};
    hashObject(h, e.stage(), screen, 1.0f, shown);
    return h.h;
}

// ---------------------------------------------------------------------------------------------
// Images and shapes

std::optional<std::string> Renderer::resourcePath(const std::string& name) const {
    // Texts may be measured before the first frame: then the engine of the process is asked.
    eng::Engine* e = engine_ ? engine_ : eng::hasEngine() ? &eng::engine() : nullptr;
    return e ? e->files().path(name, eng::Folder::Resource) : std::nullopt;
}

const std::vector<Renderer::ImageLevel>& Renderer::image(const std::string& path) {
    auto it = images_.find(path);
    if (it != images_.end()) return it->second;
    std::vector<ImageLevel>& levels = images_[path];
    const auto full = resourcePath(path);
    if (!full) {
        eng::log::line("Image error: not a resource name: \"" + path + "\"");
        return levels;
    }
    if (!eng::isRegularFile(*full)) {
        eng::log::line("Image error: " + path + ": not a regular file");
        return levels;
    }
    SDL_Surface* loaded = IMG_Load(full->c_str());
    if (!loaded) {
        eng::log::line("Image error: " + path + ": " + IMG_GetError());
        return levels;
    }
    SDL_Surface* level = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!level) eng::log::line("Image error: " + path + ": " + SDL_GetError());
    // The image, then halves of it down to a few pixels: about a third more memory. Each level
    // is bled, as it is smoothed when drawn.
    while (level) {
        bleedColour(level);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, level);
        if (!tex) {
            eng::log::line("Image error: " + path + ": " + SDL_GetError());
            SDL_FreeSurface(level);
            break;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        levels.push_back({tex, level->w, level->h});
        const int w = level->w, h = level->h;
        SDL_Surface* next = std::min(w, h) >= 2 * kSmallestLevel ? resample(level, (w + 1) / 2, (h + 1) / 2) : nullptr;
        SDL_FreeSurface(level);
        level = next;
    }
    return levels;
}

void Renderer::drawTexture(SDL_Texture* tex, float w, float h, const Affine& m, SDL_Color tint, bool pixelExact) {
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const float dot = m.a * m.c + m.b * m.d;
    if (sx * sy > 0 && std::fabs(dot) <= 1e-4f * sx * sy) {
        // No shear: one copy, which the software renderer blits far faster than triangles.
        float dw = w * sx, dh = h * sy;
        SDL_FRect dst{m.tx - dw / 2, m.ty - dh / 2, dw, dh};
        if (pixelExact && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            // Made for its size in pixels (a text, a shape's coverage) and drawn upright: texel
            // on pixel, at the whole pixel the software renderer truncates its place to. Placed
            // at a half pixel, a GPU samples between texels and breaks letters and corners.
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            dst = {std::trunc(dst.x), std::trunc(dst.y), static_cast<float>(tw), static_cast<float>(th)};
        }
        const double angle = std::atan2(m.b, m.a) * 180.0 / kPi;
        const bool mirrored = m.a * m.d - m.b * m.c < 0;
        SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        return;
    }
    const float hw = w / 2, hh = h / 2;
    const SDL_FPoint corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = vert(m, corners[i], white);
        v[i].tex_coord = uv[i];
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

void Renderer::drawImage(const eng::DisplayObject& o, const Affine& m, float alpha) {
    if (o.width <= 0 || o.height <= 0 || o.imagePath.empty()) return;
    const auto& levels = image(o.imagePath);
    if (levels.empty()) return;
    // The smallest level still as large as the image is drawn: linear filtering then never
    // shrinks by more than half, which it can do without dropping pixels.
    const float dw = o.width * std::hypot(m.a, m.b), dh = o.height * std::hypot(m.c, m.d);
    std::size_t i = 0;
    while (i + 1 < levels.size() && static_cast<float>(levels[i + 1].w) >= dw && static_cast<float>(levels[i + 1].h) >= dh) ++i;
    drawTexture(levels[i].tex, o.width, o.height, m, tintOf(o.fill, alpha));
}

SDL_Texture* Renderer::coverageTexture(const std::vector<std::uint8_t>& cover, int w, int h) {
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        eng::log::line(std::string("Shape error: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<Uint32> px(cover.size());
    for (std::size_t i = 0; i < cover.size(); ++i) px[i] = static_cast<Uint32>(cover[i]) << 24 | 0x00FFFFFFu;
    SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// Rounded rectangles and circles: their coverage worked out per device pixel, so the arcs are
// smooth and meet the straight edges without a seam, whatever the renderer's triangle rules.
bool Renderer::drawRounded(const eng::DisplayObject& o, const Affine& m, float alpha, float radius) {
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx <= 0 || sy <= 0) return true;
    const SDL_Color fill = tintOf(o.fill, alpha), stroke = tintOf(o.stroke, alpha);
    const bool stroked = o.strokeWidth > 0 && stroke.a > 0;
    if (fill.a == 0 && !stroked) return true;
    // Sizes in device pixels, kept to a quarter pixel so that a texture serves nearby sizes.
    auto quarter = [](float v) { return std::round(v * 4) / 4; };
    const float hw = quarter(o.width / 2 * sx), hh = quarter(o.height / 2 * sy);
    const float r = quarter(radius * std::min(sx, sy));
    const float half = stroked ? quarter(o.strokeWidth / 2 * std::min(sx, sy)) : 0;
    // A pixel of margin all round for the smoothed edge.
    const float side = 2 * (std::max(hw, hh) + half) + 2;
    if (!(side <= static_cast<float>(kLargestShapeTexture))) return false;
    const int w = static_cast<int>(std::ceil(2 * (hw + half) + 2)), h = static_cast<int>(std::ceil(2 * (hh + half) + 2));
    const std::string key = std::to_string(hw) + ' ' + std::to_string(hh) + ' ' + std::to_string(r) + ' ' + std::to_string(half);
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        const Coverage c = roundedCoverage(hw, hh, r, half, w, h);
        ShapeTexture t;
        t.w = w;
        t.h = h;
        t.fill = coverageTexture(c.fill, w, h);
        if (half > 0) t.stroke = coverageTexture(c.stroke, w, h);
        it = shapes_.emplace(key, t).first;
    }
    ShapeTexture& t = it->second;
    t.lastFrame = frame_;
    const float uw = static_cast<float>(t.w) / sx, uh = static_cast<float>(t.h) / sy;
    if (fill.a > 0 && t.fill) drawTexture(t.fill, uw, uh, m, fill, true);
    if (stroked && t.stroke) drawTexture(t.stroke, uw, uh, m, stroke, true);
    return true;
}

void Renderer::drawShape(const eng::DisplayObject& o, const Affine& m, float alpha) {
    const float hw = o.width / 2, hh = o.height / 2;
    if (hw <= 0 || hh <= 0) return;
    const bool circle = o.kind() == eng::ObjKind::Circle;
    const float radius = circle ? std::min(hw, hh) : o.kind() == eng::ObjKind::RoundedRect ? o.cornerRadius : 0.0f;
    if (radius > 0 && drawRounded(o, m, alpha, radius)) return;
    // Plain rectangles, and rounded shapes too large for a texture: triangles, with enough
    // segments that a curve looks round at its size in pixels.
    const float pxRadius = radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    const int segs = radius <= 0 ? 1 : std::clamp(static_cast<int>(pxRadius / 2), 3, 24);

    const SDL_Color fill = tintOf(o.fill, alpha);
    if (fill.a > 0) {
        const auto path = roundedPath(hw, hh, radius, segs);
        std::vector<SDL_Vertex> v;
        v.reserve(path.size() + 1);
        v.push_back(vert(m, {0, 0}, fill));
        for (const auto& p : path) v.push_back(vert(m, p, fill));
        std::vector<int> idx;
        const int n = static_cast<int>(path.size());
        for (int i = 0; i < n; ++i) {
            idx.push_back(0);
            idx.push_back(1 + i);
            idx.push_back(1 + (i + 1) % n);
        }
        SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    }
    const SDL_Color stroke = tintOf(o.stroke, alpha);
    if (o.strokeWidth > 0 && stroke.a > 0) {
        // The outline is centred on the shape's edge.
        const float half = o.strokeWidth / 2;
        const auto outer = roundedPath(hw + half, hh + half, radius > 0 ? radius + half : 0, segs);
        const auto inner = roundedPath(std::max(hw - half, 0.0f), std::max(hh - half, 0.0f),
                                       std::max(radius - half, 0.0f), segs);
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        const int n = static_cast<int>(outer.size());
        for (int i = 0; i < n; ++i) {
            v.push_back(vert(m, outer[i], stroke));
            v.push_back(vert(m, inner[i], stroke));
        }
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const int q[6] = {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1};
            idx.insert(idx.end(), q, q + 6);
        }
        SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    }
}

void Renderer::drawLine(const eng::DisplayObject& o, const Affine& m, float alpha) {
    const float len = std::hypot(o.x2, o.y2);
    if (len <= 0) return;
    const SDL_Color c = tintOf(o.stroke, alpha);
    if (c.a == 0) return;
    const float half = (o.strokeWidth > 0 ? o.strokeWidth : 1.0f) / 2;
    const float nx = -o.y2 / len * half, ny = o.x2 / len * half;
    SDL_Vertex v[4] = {vert(m, {nx, ny}, c), vert(m, {o.x2 + nx, o.y2 + ny}, c),
                       vert(m, {o.x2 - nx, o.y2 - ny}, c), vert(m, {-nx, -ny}, c)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

// ---------------------------------------------------------------------------------------------
// Texts

TTF_Font* Renderer::font(const std::string& name, int px) {
    std::string path;
    if (name == "\x01" "fallback") {
        path = fallback_.path;
    } else if (name == "\x01" "emoji") {
        path = emoji_.path;
    } else {
        const auto full = resourcePath(name);
        if (!full) {
            if (badFontNames_.insert(name).second)
                eng::log::line("Font error: not a resource name: \"" + name + "\"");
            return nullptr;
        }
        path = *full;
    }
    const auto key = std::make_pair(path, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // A missing file is reported once, not once per size.
    const auto missingKey = std::make_pair(path, -1);
    if (fonts_.count(missingKey)) return nullptr;
    const bool regular = eng::isRegularFile(path);
    TTF_Font* f = regular ? TTF_OpenFont(path.c_str(), px) : nullptr;
    if (!f) {
        eng::log::line("Font error: " + name + ": " + (regular ? TTF_GetError() : "not a regular file"));
        fonts_[missingKey] = nullptr;
        return nullptr;
    }
    fonts_[key] = f;
    return f;
}

bool Renderer::look(SignFont& f) {
    if (!f.path.empty()) return true;
    if (f.unusable || f.lookedAt == passes_) return false;
    const bool first = f.lookedAt == 0;
    f.lookedAt = passes_;
    const auto shipped = resourcePath(f.shipped);
    if (shipped && eng::isRegularFile(*shipped)) f.path = *shipped;
    else if (!f.system.empty() && eng::isRegularFile(f.system)) f.path = f.system;
    if (f.path.empty()) {
        if (first) eng::log::line(f.whenMissing);
        return false;
    }
    if (!first) {
        ++lateFonts_;
        eng::log::line(std::string("Font: ") + f.shipped + " has come; the texts that waited for it are drawn again");
    }
    return true;
}

void Renderer::setSystemSignFonts(std::string fallback, std::string emoji) {
    fallback_.system = std::move(fallback);
    emoji_.system = std::move(emoji);
}

bool Renderer::lateFontsCame(std::uint64_t since) {
    look(fallback_);
    look(emoji_);
    return lateFonts_ != since;
}

bool Renderer::forgetIfFontCame(TextTexture& t) {
    if (!t.waiting || !lateFontsCame(t.lateFonts)) return false;
    t.destroy();
    t = TextTexture{};
    return true;
}

TTF_Font* Renderer::fallbackFont(int px) {
    return look(fallback_) ? font("\x01" "fallback", px) : nullptr;
}

TTF_Font* Renderer::emojiFont(char32_t cp) {
    TTF_Font* f = look(emoji_) ? font("\x01" "emoji", kEmojiOpenPx) : nullptr;
    if (f && !emojiDrawn_ && TTF_GlyphIsProvided32(f, cp)) {
        // A damaged font, or a FreeType without PNG, opens the font and cannot draw its glyphs.
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        if (!s) {
            eng::log::line(std::string("Font error: the colour emoji cannot be drawn (") + TTF_GetError() +
                           "); emoji come from the fallback font, in the text colour");
            emoji_.path.clear();
            emoji_.unusable = true;
            return nullptr;
        }
        SDL_FreeSurface(s);
        emojiDrawn_ = true;
    }
    return f;
}

bool Renderer::layout(const eng::DisplayObject& o, int px, int wrapPx, TextLayout& out) {
    TTF_Font* main = font(o.font, px);
    if (!main) return false;
    TTF_Font* fb = nullptr;
    TTF_Font* emoji = nullptr;
    bool fbTried = false, emojiTried = false;
    out = TextLayout{};
    out.lineSkip = TTF_FontLineSkip(main);
    out.ascent = TTF_FontAscent(main);

    // Each code point goes to the game font when it has the glyph, else to the fallback.
    struct Glyph { char32_t cp; TTF_Font* f; };
    std::vector<Glyph> glyphs;
    for (char32_t cp : decodeUtf8(o.text)) {
        TTF_Font* f = main;
        if (cp != '\n' && cp != ' ' && !TTF_GlyphIsProvided32(main, cp)) {
            if (isColourEmoji(cp) && !emojiTried) { emoji = emojiFont(cp); emojiTried = true; }
            if (!fbTried) { fb = fallbackFont(px); fbTried = true; }
            if (emoji && isColourEmoji(cp) && TTF_GlyphIsProvided32(emoji, cp)) f = emoji;
            else if (fb && TTF_GlyphIsProvided32(fb, cp)) f = fb;
            // Drawn without its font for now (a box, or an emoji in the text colour): it may yet come.
            const bool emojiAwaited = isColourEmoji(cp) && emoji_.path.empty() && !emoji_.unusable;
            if (emojiAwaited || (f == main && fallback_.path.empty())) out.waiting = true;
        }
        glyphs.push_back({cp, f});
    }
    auto runsOf = [&](std::size_t from, std::size_t to) {
        std::vector<TextRun> runs;
        for (std::size_t i = from; i < to; ++i) {
            if (runs.empty() || runs.back().font != glyphs[i].f) runs.push_back({glyphs[i].f, {}, 0});
            appendUtf8(runs.back().utf8, glyphs[i].cp);
        }
        for (auto& r : runs) {
            int w = 0, h = 0;
            if (!r.utf8.empty()) TTF_SizeUTF8(r.font, r.utf8.c_str(), &w, &h);
            if (r.font == emoji) {
                // The colour font's one bitmap size, scaled to the game font's line.
                r.colour = true;
                r.scale = static_cast<float>(TTF_FontHeight(main)) / static_cast<float>(std::max(1, TTF_FontHeight(emoji)));
                w = static_cast<int>(std::lround(static_cast<float>(w) * r.scale));
            }
            r.width = w;
        }
        return runs;
    };
    auto widthOf = [](const std::vector<TextRun>& runs) {
        int w = 0;
        for (const auto& r : runs) w += r.width;
        return w;
    };
    auto pushLine = [&](std::vector<TextRun> runs) {
        const int w = widthOf(runs);
        out.lines.push_back(std::move(runs));
        out.lineWidths.push_back(w);
        out.width = std::max(out.width, w);
    };

    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        if (i < glyphs.size() && glyphs[i].cp != '\n') continue;
        // One paragraph [lineStart, i): greedy word wrap when a width is given.
        std::size_t start = lineStart;
        while (wrapPx > 0 && start < i) {
            std::size_t best = 0;  // end of the longest run of words that fits
            for (std::size_t k = start + 1; k <= i; ++k) {
                if (k < i && glyphs[k].cp != ' ') continue;
                if (widthOf(runsOf(start, k)) > wrapPx) break;
                best = k;
            }
            if (best == 0 || best == i) {
                if (best == 0) {  // a single word wider than the box stays whole on its line
                    best = start + 1;
                    while (best < i && glyphs[best].cp != ' ') ++best;
                }
                if (best == i) break;
            }
            pushLine(runsOf(start, best));
            start = best;
            while (start < i && glyphs[start].cp == ' ') ++start;
        }
        pushLine(runsOf(start, i));
        lineStart = i + 1;
    }
    out.height = out.lineSkip * static_cast<int>(out.lines.size());
    return true;
}

SDL_Texture* Renderer::rasterise(const TextLayout& lay, int boxWidth, eng::TextAlign align, SDL_Texture** colour) {
    *colour = nullptr;
    int w = 0, h = 0;
    textureSize(lay, boxWidth, w, h);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    SDL_Surface* colourCanvas = nullptr;  // made at the first colour emoji
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < lay.lines.size(); ++li) {
        const int lw = lay.lineWidths[li];
        int x = align == eng::TextAlign::Left ? 0 : align == eng::TextAlign::Right ? w - lw : (w - lw) / 2;
        const int y = static_cast<int>(li) * lay.lineSkip;
        for (const auto& run : lay.lines[li]) {
            if (run.utf8.empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
            if (!s) continue;
            SDL_Surface* onto = canvas;
            int ascent = TTF_FontAscent(run.font);
            if (run.colour) {
                SDL_Surface* scaled = resample(s, std::max(1, run.width),
                                               std::max(1, static_cast<int>(std::lround(static_cast<float>(s->h) * run.scale))));
                SDL_FreeSurface(s);
                s = scaled;
                if (!colourCanvas) {
                    colourCanvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                    if (colourCanvas) SDL_FillRect(colourCanvas, nullptr, 0);
                }
                onto = colourCanvas;
                ascent = static_cast<int>(std::lround(static_cast<float>(ascent) * run.scale));
            }
            if (!s || !onto) {
                SDL_FreeSurface(s);
                x += run.width;
                continue;
            }
            // Runs of the other fonts sit on the game font's baseline.
            SDL_Rect dst{x, y + lay.ascent - ascent, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, onto, &dst);
            SDL_FreeSurface(s);
            x += run.width;
        }
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, canvas);
    SDL_FreeSurface(canvas);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (colourCanvas) {
        *colour = SDL_CreateTextureFromSurface(r_, colourCanvas);
        SDL_FreeSurface(colourCanvas);
        if (*colour) SDL_SetTextureBlendMode(*colour, SDL_BLENDMODE_BLEND);
    }
    ++textRasters_;
    return tex;
}

eng::TextSize Renderer::measure(const eng::DisplayObject& t, float pixelsPerUnit) {
    const auto [px, unitsPerPx, wrapPx] = textScale(t, pixelsPerUnit);
    TextLayout lay;
    if (t.text.empty() || !layout(t, px, wrapPx, lay)) return {t.wrapWidth, 0};
    const float w = t.wrapWidth > 0 ? t.wrapWidth : static_cast<float>(lay.width) * unitsPerPx;
    return {w, static_cast<float>(lay.height) * unitsPerPx};
}

bool Renderer::textSize(const eng::DisplayObject& o, const Affine& m, float& w, float& h) {
    w = h = 0;
    if (o.text.empty() || o.fontSize <= 0) return true;  // drawText draws nothing
    const float k = std::hypot(m.c, m.d), kx = std::hypot(m.a, m.b);
    if (k <= 0 || kx <= 0) return true;
    const auto [px, unitsPerPx, wrapPx] = textScale(o, k);
    // Kept with the textures: a text is laid out once for its size, drawn or not.
    auto [it, fresh] = texts_.try_emplace(textKey(o, px, wrapPx));
    if (!fresh && forgetIfFontCame(it->second)) fresh = true;
    if (fresh && texts_.size() > kMeasuredTextLimit) {
        for (auto i = texts_.begin(); i != texts_.end();) {
            if (!i->second.made && i != it) i = texts_.erase(i);
            else ++i;
        }
    }
    TextTexture& tt = it->second;
    if (fresh) {
        tt.lastFrame = frame_;
        TextLayout lay;
        if (layout(o, px, wrapPx, lay)) textureSize(lay, wrapPx, tt.w, tt.h);
        tt.waiting = lay.waiting;
        tt.lateFonts = lateFonts_;
    }
    if (tt.w <= 0 || tt.h <= 0) return false;
    w = static_cast<float>(tt.w) / kx;
    h = static_cast<float>(tt.h) / k;
    return true;
}

void Renderer::drawText(const eng::DisplayObject& o, const Affine& m, float alpha) {
    if (o.text.empty() || o.fontSize <= 0) return;
    const float k = std::hypot(m.c, m.d);  // device pixels per unit of the text's own space
    if (k <= 0) return;
    const auto [px, unitsPerPx, wrapPx] = textScale(o, k);
    auto& tt = texts_[textKey(o, px, wrapPx)];
    if (tt.made) forgetIfFontCame(tt);
    if (!tt.made) {
        tt.made = true;  // a text that cannot be laid out stays without a texture
        TextLayout lay;
        if (layout(o, px, wrapPx, lay)) {
            tt.tex = rasterise(lay, wrapPx, o.align, &tt.colour);
            if (tt.tex) SDL_QueryTexture(tt.tex, nullptr, nullptr, &tt.w, &tt.h);
        }
        tt.waiting = lay.waiting;
        tt.lateFonts = lateFonts_;
    }
    textsWaiting_ = textsWaiting_ || tt.waiting;
    tt.lastFrame = frame_;
    if (!tt.tex) return;
    // Drawn pixel for pixel as rasterised: at the measured size (w · unitsPerPx) a rounded font
    // size would stretch the texture by a few per cent and drop or double columns of the letters.
    const float kx = std::hypot(m.a, m.b);
    if (kx <= 0) return;
    const float tw = static_cast<float>(tt.w) / kx, th = static_cast<float>(tt.h) / k;
    if (edgeFade_.reach > 0) {
        // Near a soft edge of its scrolling area the text fades, and is gone before the edge
        // would cut through it.
        const float half = static_cast<float>(tt.h) / 2;
        const float room = std::min(m.ty - half - edgeFade_.top, edgeFade_.bottom - (m.ty + half));
        alpha *= std::clamp(room / edgeFade_.reach, 0.0f, 1.0f);
        if (alpha <= 0) return;
    }
    drawTexture(tt.tex, tw, th, m, tintOf(o.fill, alpha), true);
    // Colour emoji keep their own colours; only the text's opacity applies to them.
    if (tt.colour) drawTexture(tt.colour, tw, th, m, tintOf({1, 1, 1, o.fill.a}, alpha), true);
}

}  // namespace plat
