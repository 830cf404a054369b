// Reduced motion, for players whom movement on screen troubles: the preference
// "reducedMotion" ("system" follows the platform's wish, as the browser's
// prefers-reduced-motion; "on"; "off"). With it, cards move in at most a short glide, the win's
// cascade is skipped and colour changes are quick.
#pragma once

namespace sol::motion {

inline constexpr float kShortGlideMs = 80;
inline constexpr float kQuickColourMs = 60;

bool reduced();
// A tween's time and delay as reduced motion wants them (unchanged without it).
float glideMs(float timeMs);
float delayMs(float delayMs);
float colourMs(float timeMs);

}  // namespace sol::motion
