// The colour bleed under a picture's clear pixels: smoothing samples them beside the drawn ones,
// so they must carry their neighbours' colour (never black) and stay fully clear.
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/raster.h"

namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Uint32& at(int x, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x]; }
};

TEST(ColourBleed, ClearPixelsTakeTheirDrawnNeighboursColourAndStayClear) {
    // Row 0: opaque red, clear, clear, half-clear blue, clear. Row 1 all clear, row 2 clear but
    // for a stray colour under alpha 0, which must count for nothing.
    Surface img(5, 3);
    ASSERT_NE(img.s, nullptr);
    const std::vector<Uint32> rows[3] = {{0xFFFF0000u, 0, 0, 0x800000FFu, 0},
                                         {0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0x0000FF00u}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.at(x, y) = rows[y][static_cast<std::size_t>(x)];
    plat::bleedColour(img.s);

    struct Case {
        int x, y;
        Uint32 want;
    } cases[] = {
        {0, 0, 0xFFFF0000u},  // drawn pixels are left alone
        {3, 0, 0x800000FFu},
        {1, 0, 0x00FF0000u},  // beside red only
        {2, 0, 0x000000FFu},  // beside blue only: its colour, not its alpha
        {4, 0, 0x000000FFu},
        {0, 1, 0x00FF0000u},  // below red
        {2, 1, 0x000000FFu},
        {3, 1, 0x000000FFu},  // the stray colour beside it counts for nothing
        {4, 2, 0x0000FF00u},  // only clear pixels near: left as it was
        {1, 2, 0x00000000u},  // nothing drawn near: untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(img.at(c.x, c.y), c.want) << "pixel " << c.x << "," << c.y;

    // Where red and a weaker blue meet, the mix weighs each by how much of it shows.
    Surface mix(3, 1);
    mix.at(0, 0) = 0xFFFF0000u;
    mix.at(1, 0) = 0;
    mix.at(2, 0) = 0x400000FFu;
    plat::bleedColour(mix.s);
    const Uint32 m = mix.at(1, 0);
    EXPECT_EQ(m >> 24, 0u);
    EXPECT_GT((m >> 16) & 0xFF, 3 * (m & 0xFF));  // mostly red
    EXPECT_GT(m & 0xFF, 0u);
}

}  // namespace
