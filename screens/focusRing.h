// The keyboard focus drawn: a ring of two outlines around what the focus is on, the outer in
// the theme's `ui` (which stands against the table and the screens' background) and the inner
// in `black` (which stands against the card face), so that it shows wherever it lies. Both
// keys are checked against those colours in every theme by the theme tests.
//
// Invariants: the ring lies in one group at a time, the group of what it surrounds (it moves
// with a scrolling area's content); it is drawn above that group's other children; given an
// area to keep within, all of it as drawn (the outer outline's width too) lies inside it.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "engine/bounds.h"
#include "engine/engine.h"

namespace sol {

inline constexpr const char* kFocusRingOuterKey = "ui";
inline constexpr const char* kFocusRingInnerKey = "black";

// The area every ring keeps within: the 320-wide content area and the screen's height, its
// bleed bands included (what a phone shows).
eng::Bounds focusRingArea();

class FocusRing {
public:
    // Around the union of the objects' drawn bounds, in the space of the first one's group
    // (the others must lie in the same group); `pad` content units outside them.
    void surround(const std::vector<eng::ObjPtr>& objects, float pad = 6);
    // Around a rectangle of `group`'s space, centred at (x, y).
    void surroundBox(eng::Group* group, float x, float y, float width, float height);
    // From now on the ring is cut back to this rectangle of content coordinates where it would
    // pass it (a pile at the screen's edge), rather than leave the screen.
    void keepWithin(const eng::Bounds& area) { area_ = area; }
    void hide();
    bool shown() const { return outer_ && outer_->isVisible; }
    void applyTheme();  // the colours of the current theme, at once
    // Fixed colours instead of the theme's, for what keeps its own (the house advert).
    void useColours(eng::Color outer, eng::Color inner);
    // The outer outline, for tests and pictures ("focusRing"); nullptr before the first show.
    const eng::ObjPtr& outline() const { return outer_; }

private:
    eng::ObjPtr outer_, inner_;
    std::optional<std::pair<eng::Color, eng::Color>> fixed_;
    std::optional<eng::Bounds> area_;
};

}  // namespace sol
