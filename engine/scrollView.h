// A vertically scrolling area: a clipping group whose content follows a dragging finger, goes on
// after a flick and slows to a stop, and moves under the mouse wheel.
// Content coordinates start at the area's top-left corner, as if it were a small screen.
//
// Invariants
//   - A touch in the area that no child takes is the area's own: it scrolls.
//   - A child that took a press (a button, a swatch) keeps it while the finger stays within
//     kDragSlop of where it began; once the finger goes further the engine cancels the child's
//     touch and hands the finger to the area (claimDrag), so a scroll never also presses.
//   - scrollY stays within 0..scrollRange(); a flick stops at either end.
#pragma once
#include <memory>

#include "engine/display.h"
#include "engine/tween.h"

namespace eng {

class ScrollView : public Group {
public:
    // Content units a finger may wander before a press inside the area becomes a scroll.
    static constexpr float kDragSlop = 6;
    // How fast a flick slows down, content units per ms².
    static constexpr float kDecelPerMs2 = 0.0025f;

    ScrollView(float width, float height);
    Group& content() { return *content_; }

    float scrollY() const { return scrollY_; }  // 0 at the top, growing as the content moves up
    void scrollTo(float y);                     // clamped to 0..scrollRange(); stops a flick
    void scrollBy(float dy) { scrollTo(scrollY_ + dy); }
    float scrollRange() const;
    // The height of the content; 0 (the default) measures the content's children.
    void setScrollHeight(float h) { scrollHeight_ = h; scrollTo(scrollY_); }
    // Takes the touch of a child that has begun to drag; the area scrolls from here on, as if
    // the finger had held the content since the touch began.
    void takeFocus(const TouchEvent& e);
    bool flicking() const;

    // Engine use: the scrolling area that takes over the touch `e` from `focused`, a child of
    // it, or nullptr while the finger is still within the slop (or nothing scrolls there).
    static ScrollView* claimDrag(const DisplayObject& focused, const TouchEvent& e);

private:
    friend std::shared_ptr<ScrollView> addScrollView(Group*, float, float, float, float);
    bool onTouch(const TouchEvent& e);
    void place();
    void sample(float y);
    void startFlick();
    void stopFlick();
    GroupPtr content_;
    float scrollY_ = 0, scrollHeight_ = 0;
    float grabY_ = 0, grabScroll_ = 0;
    // The latest finger positions with their times, for the flick's speed.
    struct Sample { double t = 0; float y = 0; };
    static constexpr int kSamples = 8;
    Sample recent_[kSamples];
    int samples_ = 0;  // how many were taken since the touch began
    TweenId flick_;
    bool flickStep_ = false;  // the flick itself is moving the content
};

// Centred on (x, y) in `parent`, like every other object.
std::shared_ptr<ScrollView> addScrollView(Group* parent, float x, float y, float width, float height);

}  // namespace eng
