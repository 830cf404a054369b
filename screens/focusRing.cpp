/*
 * Draws the focus ring as two unfilled rounded outlines, one nested in the other. Object bounds
 * are merged into one padded box, which is then placed in the objects' group, cut back to the
 * permitted area if one is set, and given to both outlines. The outlines are created on first use
 * and then reused, so hiding keeps them and colours chosen earlier are applied once they exist.
 */
#include "screens/focusRing.h"

#include <algorithm>

#include "app/md.h"
#include "screens/theme.h"

namespace sol {

namespace {
constexpr float kOuterWidth = 3, kInnerWidth = 1.5f, kCorner = 6;
}

eng::Bounds focusRingArea() {
    const Md& m = md();
    return {0, -m.bleedHeightHalf, m.cw, m.ch + m.bleedHeightHalf};
}

// A null first object, or one without a parent, leaves the ring as it was; later nulls are
// skipped. One centred object 40 wide at x = 100 with pad 6 spans 80 to 120 and gives a box 52
// wide.
void FocusRing::surround(const std::vector<eng::ObjPtr>& objects, float pad) {
    if (objects.empty() || !objects.front() || !objects.front()->parent()) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& o : objects) {
        if (!o) continue;
        const float w = o->measuredWidth() * std::abs(o->xScale), h = o->measuredHeight() * std::abs(o->yScale);
        // A left-aligned text's x is its left edge; everything else is placed by its centre.
        const float left = o->kind() == eng::ObjKind::Text && o->align == eng::TextAlign::Left ? o->x : o->x - w * 0.5f;
        x0 = std::min(x0, left);
        x1 = std::max(x1, left + w);
        y0 = std::min(y0, o->y - h * 0.5f);
        y1 = std::max(y1, o->y + h * 0.5f);
    }
    surroundBox(objects.front()->parent(), (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad);
}

void FocusRing::surroundBox(eng::Group* group, float x, float y, float width, float height) {
    if (!group) return;
    // Outlines that were removed are built anew, and applyTheme must then run again because new
    // outlines have no ring colours yet.
    if (!outer_ || outer_->isRemoved()) {
        outer_ = eng::addRoundedRect(group, x, y, width, height, kCorner);
        outer_->name = "focusRing";
        inner_ = eng::addRoundedRect(group, x, y, width, height, kCorner);
        inner_->name = "focusRing inner";
        for (auto& o : {outer_, inner_}) o->fill = eng::Color{0, 0, 0, 0};
        outer_->strokeWidth = kOuterWidth;
        inner_->strokeWidth = kInnerWidth;
        applyTheme();
    }
    // The inner outline lies just inside the outer one, so each is seen whole.
    const float inset = (kOuterWidth + kInnerWidth) * 0.5f * 2;
    // Outer first, inner second: each goes to the front in turn, so the inner ends on top.
    for (auto& o : {outer_, inner_}) {
        if (o->parent() != group) group->insert(o);
        else o->bringToFront();
        o->isVisible = true;
    }
    if (area_) {
        // The outline is centred on the rectangle's edge: half of it lies outside.
        const float half = kOuterWidth * 0.5f;
        float x0, y0, x1, y1;
        outer_->localToContent(x - width * 0.5f - half, y - height * 0.5f - half, x0, y0);
        outer_->localToContent(x + width * 0.5f + half, y + height * 0.5f + half, x1, y1);
        x0 = std::max(x0, area_->xMin);
        y0 = std::max(y0, area_->yMin);
        x1 = std::min(x1, area_->xMax);
        y1 = std::min(y1, area_->yMax);
        float lx0, ly0, lx1, ly1;
        outer_->contentToLocal(x0, y0, lx0, ly0);
        outer_->contentToLocal(x1, y1, lx1, ly1);
        x = (lx0 + lx1) * 0.5f;
        y = (ly0 + ly1) * 0.5f;
        // Where group and content coordinates coincide, x = 10 and width 40 draw from -11.5 to
        // 31.5; a left limit of 0 gives width 28.5 centred at 15.75.
        width = std::max(lx1 - lx0 - 2 * half, 1.f);
        height = std::max(ly1 - ly0 - 2 * half, 1.f);
    }
    for (auto& o : {outer_, inner_}) {
        o->x = x;
        o->y = y;
    }
    outer_->width = width;
    outer_->height = height;
    inner_->width = std::max(width - inset, 1.f);
    inner_->height = std::max(height - inset, 1.f);
    // With an inset of 4.5 the radius drops from 6 to 3.75, which keeps the corners parallel.
    inner_->cornerRadius = std::max(kCorner - inset * 0.5f, 1.f);
}

void FocusRing::hide() {
    for (auto& o : {outer_, inner_})
        if (o) o->isVisible = false;
}

void FocusRing::applyTheme() {
    const int n = md().currentTheme;
    if (outer_) outer_->stroke = fixed_ ? fixed_->first : theme::colorOf(n, kFocusRingOuterKey);
    if (inner_) inner_->stroke = fixed_ ? fixed_->second : theme::colorOf(n, kFocusRingInnerKey);
}

// Fixed colours outlast later theme changes, since applyTheme prefers them.
void FocusRing::useColours(eng::Color outer, eng::Color inner) {
    fixed_ = std::make_pair(outer, inner);
    applyTheme();
}

}  // namespace sol
