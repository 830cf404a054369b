// A colour tween: red, green and blue move from start to end; the alpha is the end colour's,
// set at every step and not animated. The tween carries no tag. A removed object gets nothing.
// Without a delay the object takes the start colour at once, before the first frame draws it.
#pragma once
#include <optional>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/tween.h"

namespace sol {

eng::TweenId fromtocolor(const eng::ObjPtr& obj, std::optional<eng::Color> start = std::nullopt,
                         std::optional<eng::Color> end = std::nullopt, float timeMs = 1000,
                         float delayMs = 0, eng::Easing easing = eng::Easing::Linear);

}  // namespace sol
