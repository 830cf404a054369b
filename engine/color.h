// Colours: RGBA in 0..1, parsed from "#RRGGBB" or "#RRGGBBAA" texts.
#pragma once
#include <optional>
#include <string_view>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// "#" followed by 6 or 8 hex digits, either case. Anything else gives nullopt.
std::optional<Color> parseColor(std::string_view text);

// Perceived lightness 0..1 (relative luminance, sRGB weighted); used to pick dark or light text.
float lightness(const Color& c);

// WCAG 2 contrast ratio of two opaque colours (1..21).
float contrastRatio(const Color& a, const Color& b);

}  // namespace eng
