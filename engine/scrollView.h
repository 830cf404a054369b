// A vertically scrolling area: a clipping group whose content follows a dragging finger.
// Content coordinates start at the area's top-left corner, as if it were a small screen.
// A touch in the area that no child takes is the area's own: it scrolls. A child that takes
// a press (a button, a swatch) can hand the finger over once it starts to drag: takeFocus().
#pragma once
#include <memory>

#include "engine/display.h"

namespace eng {

class ScrollView : public Group {
public:
    ScrollView(float width, float height);
    Group& content() { return *content_; }

    float scrollY() const { return scrollY_; }  // 0 at the top, growing as the content moves up
    void scrollTo(float y);                     // clamped to 0..scrollRange()
    float scrollRange() const;
    // The height of the content; 0 (the default) measures the content's children.
    void setScrollHeight(float h) { scrollHeight_ = h; scrollTo(scrollY_); }
    // Takes the touch of a child that has begun to drag; the area scrolls from here on.
    void takeFocus(const TouchEvent& e);

private:
    friend std::shared_ptr<ScrollView> addScrollView(Group*, float, float, float, float);
    bool onTouch(const TouchEvent& e);
    void place();
    GroupPtr content_;
    float scrollY_ = 0, scrollHeight_ = 0;
    float grabY_ = 0, grabScroll_ = 0;
};

// Centred on (x, y) in `parent`, like every other object.
std::shared_ptr<ScrollView> addScrollView(Group* parent, float x, float y, float width, float height);

}  // namespace eng
