// The scrolling area. A flick is a quadratic ease-out of the scroll position: that is exactly a
// constant deceleration from the finger's last speed, so the content leaves the finger at the
// speed it had and slows evenly to a stop.
#include "engine/scrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace eng {

namespace {
// Finger positions older than this say nothing about the speed at the release.
constexpr double kSpeedWindowMs = 100;
// Slower than this (content units per ms) the content simply stops with the finger.
constexpr float kMinFlickSpeed = 0.05f;
constexpr float kMaxFlickMs = 2500;
}  // namespace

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
    if (!flickStep_) stopFlick();
    scrollY_ = std::clamp(y, 0.0f, scrollRange());
    place();
}

void ScrollView::place() {
    if (!content_) return;
    content_->x = -width * 0.5f;
    content_->y = -height * 0.5f - scrollY_;
}

bool ScrollView::flicking() const { return flick_ && hasEngine() && engine().tweens().isActive(flick_); }

void ScrollView::stopFlick() {
    if (flick_ && hasEngine()) engine().tweens().cancel(flick_);
    flick_ = {};
}

void ScrollView::sample(float y) {
    const double t = hasEngine() ? engine().now() : 0;
    if (samples_ > 0 && recent_[(samples_ - 1) % kSamples].t == t) {
        recent_[(samples_ - 1) % kSamples].y = y;  // one position per moment
        return;
    }
    recent_[samples_ % kSamples] = {t, y};
    ++samples_;
}

void ScrollView::takeFocus(const TouchEvent& e) {
    if (isRemoved() || !hasEngine()) return;
    stopFlick();
    engine().captureTouch(this, e.id);
    // Grabbed where the touch began, so the content has moved with the finger all along.
    grabY_ = e.phase == TouchPhase::Began ? e.y : e.yStart;
    grabScroll_ = scrollY_;
    samples_ = 0;
    sample(e.y);
}

void ScrollView::startFlick() {
    if (samples_ < 2 || !hasEngine()) return;
    const int last = (samples_ - 1) % kSamples;
    const double now = engine().now();
    // A finger that rested before it was lifted throws nothing.
    if (now - recent_[last].t > kSpeedWindowMs * 0.5) return;
    int first = last;
    for (int i = 1; i < std::min(samples_, kSamples); ++i) {
        const int k = (samples_ - 1 - i) % kSamples;
        if (now - recent_[k].t > kSpeedWindowMs) break;
        first = k;
    }
    const double dt = recent_[last].t - recent_[first].t;
    if (dt <= 0) return;
    // Scrolling runs against the finger: a finger moving up moves the content up.
    const float speed = static_cast<float>(-(recent_[last].y - recent_[first].y) / dt);
    if (std::fabs(speed) < kMinFlickSpeed) return;
    const float timeMs = std::min(std::fabs(speed) / kDecelPerMs2, kMaxFlickMs);
    const float distance = speed * timeMs * 0.5f;
    const float from = scrollY_;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    flick_ = engine().tweens().progress(shared_from_this(), timeMs, 0, Easing::OutQuad, [this, weak, from, distance](float p) {
        if (weak.expired()) return;
        const float want = from + distance * p;
        flickStep_ = true;
        scrollTo(want);
        flickStep_ = false;
        if (scrollY_ != want) stopFlick();  // an end of the content stops it
    });
}

ScrollView* ScrollView::claimDrag(const DisplayObject& focused, const TouchEvent& e) {
    if (e.phase != TouchPhase::Moved || std::fabs(e.y - e.yStart) <= kDragSlop) return nullptr;
    for (Group* g = focused.parent(); g; g = g->parent())
        if (auto* v = dynamic_cast<ScrollView*>(g); v && !v->isRemoved() && v->scrollRange() > 0) return v;
    return nullptr;
}

bool ScrollView::onTouch(const TouchEvent& e) {
    if (!hasEngine()) return true;
    const bool mine = engine().focus(e.id) == this;
    switch (e.phase) {
    case TouchPhase::Began: takeFocus(e); break;
    case TouchPhase::Moved:
        if (mine) {
            sample(e.y);
            scrollTo(grabScroll_ + (grabY_ - e.y));
        }
        break;
    case TouchPhase::Ended:
        // The engine ends the focus itself after this event.
        if (mine) {
            sample(e.y);
            startFlick();
        }
        break;
    case TouchPhase::Cancelled: break;
    }
    return true;  // a touch in the area is the area's
}

}  // namespace eng
