// Pixel work the renderer does on the CPU, once per image or shape size: area resampling (the
// smaller levels of an image, colour emoji scaled to the text), the colour bleed that keeps
// linear filtering from darkening an image's edges, and the antialiased coverage of rounded
// rectangles and circles.
//
// Invariants: every surface here is SDL_PIXELFORMAT_ARGB8888 with straight (not premultiplied)
// alpha; a function that makes a surface gives nullptr when SDL cannot, and the caller frees it.
#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace plat {

// src resampled to w × h by area averaging: each pixel is the alpha-weighted mean of the source
// pixels it covers, so a large image shrinks without the jagged edges of sampling.
SDL_Surface* resample(SDL_Surface* src, int w, int h);

// Gives each fully transparent pixel the mean colour of its visible neighbours (alpha stays 0).
void bleedColour(SDL_Surface* s);

// A rounded rectangle of half-size hw × hh and corner radius r (all in pixels; a circle is
// hw = hh = r), centred in a w × h canvas: per pixel, how much of it the shape covers (fill) and
// how much an outline of half-width halfStroke centred on its edge covers (stroke), 0..255.
struct Coverage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> fill, stroke;
};
Coverage roundedCoverage(float hw, float hh, float r, float halfStroke, int w, int h);

}  // namespace plat
