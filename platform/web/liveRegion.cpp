#include "platform/web/liveRegion.h"

#include <emscripten.h>

namespace {

// A repeated sentence must still be spoken: the region's text changes each time (a
// zero-width space comes and goes at its end).
EM_JS(void, pageAnnounce, (const char* text), {
    var region = document.getElementById('announcer');
    if (!region) return;
    var t = UTF8ToString(text);
    region.textContent = region.textContent === t ? t + '\u200B' : t;
});

EM_JS(int, pageReducedMotion, (), {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

}  // namespace

namespace plat::web {

void announce(const std::string& sentence) { pageAnnounce(sentence.c_str()); }
bool prefersReducedMotion() { return pageReducedMotion() != 0; }

}  // namespace plat::web
