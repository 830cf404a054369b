// rasterize: turns one SVG drawing into a PNG of an exact pixel size.
//
//   rasterize <in.svg> <out.png> <width> <height>
//
// The build runs it for every image the game ships. The drawing is scaled to
// fit the requested size with its aspect ratio kept and centred on a
// transparent canvas, so the PNG always has exactly the size asked for even
// when a drawing's proportions are slightly off.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool parseSize(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > 8192) return false;
  out = static_cast<int>(v);
  return true;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "rasterize: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 5 || !parseSize(argv[3], width) || !parseSize(argv[4], height))
    return fail("usage: rasterize <in.svg> <out.png> <width 1-8192> <height 1-8192>");
  const std::string in = argv[1], out = argv[2];

  SDL_RWops* rw = SDL_RWFromFile(in.c_str(), "rb");
  if (!rw) return fail("cannot open " + in + ": " + SDL_GetError());
  // Loaders check the content, not the name: refuse anything that is not SVG
  // rather than silently scaling a bitmap.
  if (!IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    return fail(in + " is not an SVG drawing");
  }
  SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  if (!drawn) return fail("cannot draw " + in + ": " + IMG_GetError());

  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) {
    SDL_FreeSurface(drawn);
    return fail(std::string("out of memory: ") + SDL_GetError());
  }
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
  // Copy the pixels as they are (alpha included) instead of blending them on
  // the transparent canvas.
  SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
  SDL_Rect at{(width - drawn->w) / 2, (height - drawn->h) / 2, drawn->w, drawn->h};
  int blitted = SDL_BlitSurface(drawn, nullptr, canvas, &at);
  SDL_FreeSurface(drawn);
  if (blitted != 0) {
    SDL_FreeSurface(canvas);
    return fail(std::string("cannot copy the drawing: ") + SDL_GetError());
  }

  // Written beside the target and renamed, so a failed run never leaves a
  // half-written PNG that the build would take as up to date.
  const std::string part = out + ".part";
  int saved = IMG_SavePNG(canvas, part.c_str());
  SDL_FreeSurface(canvas);
  if (saved != 0) {
    std::remove(part.c_str());
    return fail("cannot write " + out + ": " + IMG_GetError());
  }
  if (std::rename(part.c_str(), out.c_str()) != 0) {
    std::remove(part.c_str());
    return fail("cannot write " + out);
  }
  return 0;
}
