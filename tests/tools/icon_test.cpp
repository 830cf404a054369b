// The browser's maskable icon, derived at build time from the app's one drawing: a phone cuts
// its own shape out of it and keeps at least the circle of 40 % of its width about the centre.
// So the felt must fill the whole square, and the cards lie inside that circle: outside it
// there is nothing but the felt, inside it the cards show.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr draw(const char* svg, int size) {
    SurfacePtr out{nullptr, SDL_FreeSurface};
    SDL_RWops* rw = SDL_RWFromFile(svg, "rb");
    if (!rw) return out;
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!drawn) return out;
    out.reset(SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(drawn);
    return out;
}

SDL_Color pixel(const SDL_Surface& s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool same(SDL_Color a, SDL_Color b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

TEST(Icon, TheMaskableIconIsFeltToTheEdgesWithTheCardsInsideTheSafeCircle) {
    const int size = 256;
    const SurfacePtr s = draw(SOL_MASKABLE_ICON, size);
    ASSERT_TRUE(s) << SOL_MASKABLE_ICON << ": " << IMG_GetError();
    const SDL_Color felt = pixel(*s, 0, 0);
    EXPECT_EQ(felt.a, 255) << "opaque to the corner";
    const int corners[][2] = {{size - 1, 0}, {0, size - 1}, {size - 1, size - 1}};
    for (const auto& [x, y] : corners) EXPECT_TRUE(same(pixel(*s, x, y), felt, 0)) << x << ", " << y;
    const float c = (size - 1) * 0.5f, safe = size * 0.4f;
    int outsideOther = 0, insideOther = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool other = !same(pixel(*s, x, y), felt, 2);
            if (std::hypot(x - c, y - c) > safe) outsideOther += other;
            else insideOther += other;
        }
    EXPECT_EQ(outsideOther, 0) << "pixels of the cards outside the circle every mask keeps";
    EXPECT_GT(insideOther, size * size / 8) << "the cards are drawn";
}

}  // namespace
