// Drawing helpers shared by the table's parts: the standard tween (200 ms, quadratic ease-out,
// tagged kGameTag so that overlays pause it and leaving the table cancels it; a short glide
// with reduced motion) and a named text.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/tags.h"
#include "engine/engine.h"
#include "screens/motion.h"

namespace sol {

inline eng::TweenId tweenGame(const eng::ObjPtr& obj, std::vector<std::pair<eng::Prop, float>> to,
                              float timeMs = 200, eng::Easing easing = eng::Easing::OutQuad, float delayMs = 0) {
    if (!obj) return {};
    eng::TweenParams p;
    p.to = std::move(to);
    p.timeMs = motion::glideMs(timeMs);
    p.delayMs = motion::delayMs(delayMs);
    p.easing = easing;
    p.tag = kGameTag;
    return eng::engine().tweens().animate(obj, std::move(p));
}

inline eng::ObjPtr addTableText(eng::Group* g, const std::string& name, const std::string& text, float x, float y,
                                const std::string& font, float size, float alpha) {
    eng::TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.font = font;
    o.fontSize = size;
    auto t = eng::addText(g, o);
    t->name = name;
    t->alpha = alpha;
    return t;
}

}  // namespace sol
