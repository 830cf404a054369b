#include "screens/motion.h"

#include <algorithm>

#include "engine/engine.h"
#include "storage/preferences.h"

namespace sol::motion {

bool reduced() {
    const std::string v = preferences::getString("reducedMotion");
    if (v == "on") return true;
    if (v == "off") return false;
    return eng::hasEngine() && eng::engine().services().prefersReducedMotion();
}

float glideMs(float timeMs) { return reduced() ? std::min(timeMs, kShortGlideMs) : timeMs; }
// A deal's staggered cards all set off at once: the stagger is motion too.
float delayMs(float d) { return reduced() ? std::min(d, kShortGlideMs) * 0.25f : d; }
float colourMs(float timeMs) { return reduced() ? std::min(timeMs, kQuickColourMs) : timeMs; }

}  // namespace sol::motion
