// CPU pixel work for the renderer: area resampling, colour bleed, rounded-rectangle coverage.
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// A pixel with its colour multiplied by its alpha, so that averaging weighs colours by how
// much of them shows.
struct Premul {
    float a = 0, r = 0, g = 0, b = 0;
};

Premul unpack(Uint32 v) {
    const float a = static_cast<float>(v >> 24) / 255.0f;
    return {a, a * static_cast<float>((v >> 16) & 0xFF), a * static_cast<float>((v >> 8) & 0xFF),
            a * static_cast<float>(v & 0xFF)};
}

Uint32 pack(const Premul& p) {
    if (p.a <= 0.0f) return 0;
    auto c = [&](float v) { return static_cast<Uint32>(std::clamp(std::lround(v / p.a), 0L, 255L)); };
    const auto a = static_cast<Uint32>(std::clamp(std::lround(p.a * 255.0f), 0L, 255L));
    return a << 24 | c(p.r) << 16 | c(p.g) << 8 | c(p.b);
}

Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// One dimension of an area resample: n samples (stride apart) into m, each output the mean of
// the input it covers, partly covered samples by the part.
void resampleLine(const Premul* in, int n, int inStride, Premul* out, int m, int outStride) {
    const float k = static_cast<float>(n) / static_cast<float>(m);
    for (int i = 0; i < m; ++i) {
        const float x0 = static_cast<float>(i) * k, x1 = x0 + k;
        Premul acc;
        for (int j = static_cast<int>(x0); j < n && static_cast<float>(j) < x1; ++j) {
            const float w = std::min(x1, static_cast<float>(j + 1)) - std::max(x0, static_cast<float>(j));
            if (w <= 0) continue;
            const Premul& p = in[static_cast<std::ptrdiff_t>(j) * inStride];
            acc.a += p.a * w;
            acc.r += p.r * w;
            acc.g += p.g * w;
            acc.b += p.b * w;
        }
        out[static_cast<std::ptrdiff_t>(i) * outStride] = {acc.a / k, acc.r / k, acc.g / k, acc.b / k};
    }
}

}  // namespace

SDL_Surface* resample(SDL_Surface* src, int w, int h) {
    if (!src || w < 1 || h < 1) return nullptr;
    SDL_Surface* in = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* out = in ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (!out) {
        SDL_FreeSurface(in);
        return nullptr;
    }
    if (w >= in->w && h >= in->h) {
        // Growing: averaging would give blocks; bilinear stretching is what is wanted there.
        if (SDL_SoftStretchLinear(in, nullptr, out, nullptr) != 0) {
            SDL_FreeSurface(out);
            out = nullptr;
        }
        SDL_FreeSurface(in);
        return out;
    }
    const int sw = in->w, sh = in->h;
    std::vector<Premul> px(static_cast<std::size_t>(sw) * sh), across(static_cast<std::size_t>(w) * sh),
        done(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < sh; ++y) {
        const Uint32* r = row(in, y);
        for (int x = 0; x < sw; ++x) px[static_cast<std::size_t>(y) * sw + x] = unpack(r[x]);
    }
    for (int y = 0; y < sh; ++y)
        resampleLine(&px[static_cast<std::size_t>(y) * sw], sw, 1, &across[static_cast<std::size_t>(y) * w], w, 1);
    for (int x = 0; x < w; ++x) resampleLine(&across[static_cast<std::size_t>(x)], sh, w, &done[static_cast<std::size_t>(x)], h, w);
    for (int y = 0; y < h; ++y) {
        Uint32* r = row(out, y);
        for (int x = 0; x < w; ++x) r[x] = pack(done[static_cast<std::size_t>(y) * w + x]);
    }
    SDL_FreeSurface(in);
    return out;
}

void bleedColour(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const int w = s->w, h = s->h;
    // Worked in place: only clear pixels change, and a clear pixel adds nothing to a
    // neighbour's average whatever its colour, so each one sees the image as it was.
    for (int y = 0; y < h; ++y) {
        Uint32* r = row(s, y);
        const Uint32* above = y > 0 ? row(s, y - 1) : nullptr;
        const Uint32* below = y + 1 < h ? row(s, y + 1) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (r[x] >> 24) continue;
            Premul acc;
            for (const Uint32* line : {above, static_cast<const Uint32*>(r), below}) {
                if (!line) continue;
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    if (!(line[nx] >> 24)) continue;  // most of a picture's clear border
                    const Premul p = unpack(line[nx]);
                    acc.a += p.a;
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                }
            }
            if (acc.a <= 0) continue;
            r[x] = pack(acc) & 0x00FFFFFFu;  // the neighbours' colour, still fully transparent
        }
    }
}

Coverage roundedCoverage(float hw, float hh, float r, float halfStroke, int w, int h) {
    Coverage c;
    c.w = std::max(w, 0);
    c.h = std::max(h, 0);
    c.fill.assign(static_cast<std::size_t>(c.w) * c.h, 0);
    if (halfStroke > 0) c.stroke.assign(c.fill.size(), 0);
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    const float cx = static_cast<float>(c.w) / 2, cy = static_cast<float>(c.h) / 2;
    // An outline thinner than a pixel covers at most its width of each pixel.
    const float strokePeak = std::min(1.0f, 2 * halfStroke);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Signed distance from the pixel's centre to the edge, negative inside.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx) - (hw - r);
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy) - (hh - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            const std::size_t i = static_cast<std::size_t>(y) * c.w + x;
            // A pixel is covered by the part of it on the inner side of the edge.
            c.fill[i] = static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255));
            if (halfStroke > 0) {
                const float s = std::clamp(halfStroke + 0.5f - std::fabs(d), 0.0f, strokePeak);
                c.stroke[i] = static_cast<std::uint8_t>(std::lround(s * 255));
            }
        }
    return c;
}

}  // namespace plat
