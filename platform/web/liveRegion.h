// The page's half of what a screen reader needs: the announcements written into an ARIA live
// region beside the canvas (index.html's #announcer), and the browser's prefers-reduced-motion.
// Built only by emscripten.
#pragma once
#include <string>

namespace plat::web {

void announce(const std::string& sentence);
bool prefersReducedMotion();

}  // namespace plat::web
