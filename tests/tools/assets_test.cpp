// Checks of the shipped resource folder as the build assembles it: every image
// is there, sharp enough for the largest size the game draws it at, shaped as
// the game expects, and white wherever the game tints it; the fonts open and
// carry the glyphs the game asks them for.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kRes = SOL_RES_DIR;

struct Surface {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s{nullptr, SDL_FreeSurface};
  explicit Surface(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0)), SDL_FreeSurface(raw);
  }
  explicit operator bool() const { return s != nullptr; }
  int w() const { return s->w; }
  int h() const { return s->h; }
  SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

enum class Shape {
  Filled,     // opaque in the middle, clear in the corners
  Outline,    // drawn along the edge, clear in the middle and in the corners
  Icon,       // any drawing, clear at the edges so it does not touch its neighbours
};

struct Case {
  const char* file;
  double contentW, contentH;  // the largest size the game draws it at
  bool tinted;                // coloured by the game: white on transparency
  Shape shape;
};

// Content sizes: W x H = 43.56 x 56.62 for a card; the stock's back is one unit larger.
const Case kImages[] = {
    {"assets/card.png", 44.56, 57.62, true, Shape::Filled},
    {"assets/card_stroke.png", 43.56, 56.62, true, Shape::Outline},
    {"assets/card_empty.png", 43.56, 56.62, true, Shape::Outline},
    {"assets/card_highlight1.png", 43.56, 56.62, true, Shape::Outline},
    {"assets/card_highlight2.png", 43.56, 56.62, true, Shape::Outline},
    {"assets/circle.png", 34.85, 34.85, true, Shape::Filled},
    {"assets/button.png", 128, 32, true, Shape::Filled},
    {"assets/buttonStroke.png", 128, 32, true, Shape::Outline},
    {"assets/new.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/undo.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/redo.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/hint.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/settings.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/theme.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/share.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/rate.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/stats.png", 43.56, 43.56, true, Shape::Icon},
    {"assets/stockPileCircle.png", 26.14, 26.14, true, Shape::Icon},
    {"assets/stockPileCross.png", 26.14, 26.14, true, Shape::Icon},
    {"assets/arrow.png", 16, 16, true, Shape::Icon},
    {"assets/clubs.png", 13.07, 13.07, true, Shape::Icon},
    {"assets/diamonds.png", 13.07, 13.07, true, Shape::Icon},
    {"assets/hearts.png", 13.07, 13.07, true, Shape::Icon},
    {"assets/spades.png", 13.07, 13.07, true, Shape::Icon},
    {"quorvel.png", 320, 320 / 3.46, false, Shape::Icon},
    {"assets/houseAd.png", 264, 396, false, Shape::Filled},
    {"assets/close.png", 32, 32, true, Shape::Icon},
    // The window's icon, in its own colours: 256 px, as large as a task bar or switcher shows it.
    {"assets/icon.png", 64, 64, false, Shape::Filled},
};

// Share of the image's pixels that are mostly opaque.
double coverage(const Surface& img) {
  long n = 0;
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) n += img.at(x, y).a > 128;
  return double(n) / (double(img.w()) * img.h());
}

long alphaSum(const Surface& img) {
  long sum = 0;
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) sum += img.at(x, y).a;
  return sum;
}

TEST(Assets, EveryImageIsSharpShapedAndTintable) {
  for (const Case& c : kImages) {
    SCOPED_TRACE(c.file);
    Surface img(kRes + "/" + c.file);
    ASSERT_TRUE(img) << "cannot load: " << IMG_GetError();

    // Four pixels per content unit at the largest size, in the drawn proportions.
    EXPECT_GE(img.w(), 4 * c.contentW);
    EXPECT_GE(img.h(), 4 * c.contentH);
    EXPECT_NEAR(double(img.w()) / img.h(), c.contentW / c.contentH, 0.02 * c.contentW / c.contentH);

    const int w = img.w(), h = img.h();
    const SDL_Color corner = img.at(0, 0), centre = img.at(w / 2, h / 2);
    EXPECT_EQ(corner.a, 0) << "corners must be rounded off";
    switch (c.shape) {
      case Shape::Filled:
        EXPECT_EQ(centre.a, 255);
        EXPECT_GT(coverage(img), 0.7);
        break;
      case Shape::Outline:
        EXPECT_LT(centre.a, 64) << "an outline leaves the middle (nearly) clear";
        EXPECT_GT(img.at(w / 2, 2).a + img.at(w / 2, 4).a + img.at(w / 2, 6).a, 128) << "no edge at the top";
        break;
      case Shape::Icon: {
        double cov = coverage(img);
        EXPECT_GT(cov, 0.05) << "too little drawn to read";
        EXPECT_LT(cov, 0.75);
        for (int x = 0; x < w; ++x) EXPECT_EQ(img.at(x, 0).a | img.at(x, h - 1).a, 0) << "touches the edge at x " << x;
        break;
      }
    }

    // Tinting multiplies by the theme colour, so any colour in the image would show through.
    if (c.tinted) {
      long coloured = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          SDL_Color p = img.at(x, y);
          coloured += p.a > 0 && (p.r < 250 || p.g < 250 || p.b < 250);
        }
      EXPECT_EQ(coloured, 0) << "pixels that are not white";
    }
  }
}

TEST(Assets, SecondHintFrameIsLighterThanTheFirst) {
  Surface first(kRes + "/assets/card_highlight1.png"), second(kRes + "/assets/card_highlight2.png");
  ASSERT_TRUE(first && second);
  EXPECT_LT(alphaSum(second), alphaSum(first) * 3 / 4);
}

TEST(Assets, LogoKeepsItsOwnColours) {
  Surface logo(kRes + "/quorvel.png");
  ASSERT_TRUE(logo);
  // Light on the dark splash, with a coloured emblem: some opaque pixels are
  // clearly not grey.
  long light = 0, coloured = 0;
  for (int y = 0; y < logo.h(); ++y)
    for (int x = 0; x < logo.w(); ++x) {
      SDL_Color p = logo.at(x, y);
      if (p.a < 250) continue;
      light += p.r > 200 && p.g > 200 && p.b > 200;
      coloured += std::abs(int(p.r) - int(p.b)) > 60;
    }
  EXPECT_GT(light, 1000);
  EXPECT_GT(coloured, 1000);
}

TEST(Assets, FontsOpenAndCarryTheirGlyphs) {
  struct FontCase {
    const char* file;
    std::vector<Uint32> glyphs;
  } fonts[] = {
      {"Figtree-Bold.ttf", {'A', 'K', '0'}},
      {"Figtree-Medium.ttf", {'M', 's', '$'}},
      // Figtree lacks the suit signs and emoji of the table's messages.
      {"fallback.ttf", {0x2660, 0x2665, 0x1F6D1}},
      // The emoji drawn in colour: the no-moves message's stop sign and the joker.
      {"emoji.ttf", {0x1F6D1, 0x1F0CF}},
  };
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  std::string missing;
  for (const FontCase& f : fonts) {
    SCOPED_TRACE(f.file);
    const std::string path = kRes + "/" + f.file;
    if (!std::filesystem::exists(path)) {
      missing += std::string(" ") + f.file;
      continue;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (Uint32 g : f.glyphs) EXPECT_TRUE(TTF_GlyphIsProvided32(font, g)) << "glyph U+" << std::hex << g;
    TTF_CloseFont(font);
  }
  TTF_Quit();
  // A plain configure without scripts/fonts.sh ships no Figtree; the build warns about it.
  if (!missing.empty()) GTEST_SKIP() << "not in " << kRes << ":" << missing << " (run scripts/fonts.sh, then cmake again)";
}

}  // namespace
