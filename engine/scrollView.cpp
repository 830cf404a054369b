#include "engine/scrollView.h"

#include <algorithm>

#include "engine/engine.h"

namespace eng {

ScrollView::ScrollView(float w, float h) {
    width = w;
    height = h;
    clipsChildren = true;
}

std::shared_ptr<ScrollView> addScrollView(Group* parent, float x, float y, float width, float height) {
    auto v = std::make_shared<ScrollView>(width, height);
    v->x = x;
    v->y = y;
    v->content_ = addGroup(v.get());
    v->content_->name = "scrollContent";
    v->place();
    ScrollView* raw = v.get();
    v->addTouchListener([raw](const TouchEvent& e) { return raw->onTouch(e); });
    if (parent) parent->insert(v);
    return v;
}

float ScrollView::scrollRange() const {
    float h = scrollHeight_;
    if (h <= 0 && content_->numChildren() > 0) {
        // Children are placed from the top edge (content y = 0) down: the height is their bottom.
        Bounds b = content_->contentBounds();
        float px, py;
        content_->contentToLocal(b.xMax, b.yMax, px, py);
        h = py - content_->y;
    }
    return std::max(0.0f, h - height);
}

void ScrollView::scrollTo(float y) {
    scrollY_ = std::clamp(y, 0.0f, scrollRange());
    place();
}

void ScrollView::place() {
    if (!content_) return;
    content_->x = -width * 0.5f;
    content_->y = -height * 0.5f - scrollY_;
}

void ScrollView::takeFocus(const TouchEvent& e) {
    if (isRemoved() || !hasEngine()) return;
    engine().captureTouch(this, e.id);
    grabY_ = e.y;
    grabScroll_ = scrollY_;
}

bool ScrollView::onTouch(const TouchEvent& e) {
    // The engine ends the focus itself with the touch's Ended or Cancelled.
    if (e.phase == TouchPhase::Began) takeFocus(e);
    else if (e.phase == TouchPhase::Moved && hasEngine() && engine().focus(e.id) == this)
        scrollTo(grabScroll_ + (grabY_ - e.y));
    return true;  // a touch in the area is the area's
}

}  // namespace eng
