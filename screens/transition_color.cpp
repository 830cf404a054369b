// The colour tween behind every theme colour and card turn. It carries no tag on purpose: the
// table pauses its "game" tweens under overlays, and a theme fade must finish regardless.
// Without a delay the start colour is set at once: an object made in this frame (the cards of a
// new deal) would otherwise be drawn once in its plain white before the first step.
#include "screens/transition_color.h"

#include <memory>

#include "engine/engine.h"

namespace sol {

eng::TweenId fromtocolor(const eng::ObjPtr& obj, std::optional<eng::Color> start, std::optional<eng::Color> end,
                         float timeMs, float delayMs, eng::Easing easing) {
    const eng::Color from = start.value_or(eng::Color{1, 1, 1, 1});
    const eng::Color to = end.value_or(eng::Color{0, 0, 0, 1});
    const float dr = to.r - from.r, dg = to.g - from.g, db = to.b - from.b;
    const float alpha = to.a;  // not faded: a translucent outline is translucent from the first step
    if (obj && !obj->isRemoved() && delayMs <= 0) obj->fill = eng::Color{from.r, from.g, from.b, alpha};
    std::weak_ptr<eng::DisplayObject> weak = obj;
    // Texts are coloured through their fill too, so every object takes the same setter.
    return eng::engine().tweens().progress(obj, timeMs, delayMs, easing, [weak, from, dr, dg, db, alpha](float p) {
        auto o = weak.lock();
        if (!o || o->isRemoved()) return;
        o->fill = eng::Color{from.r + p * dr, from.g + p * dg, from.b + p * db, alpha};
    });
}

}  // namespace sol
