// The frame that the full screens around the table share (settings, statistics): the text
// colour measured once from the theme's background, the back button and the title fixed at the
// top of the screen, and the scrolling area below them down to the screen's bottom edge.
//
// Invariants: everything but the back button and the title lies in `scroll`'s content, whose
// x runs over the content width (0..320) and whose y starts at the area's top edge. Buttons in
// the area release strictly: a press the area turns into a scroll is cancelled, never an action.
#pragma once
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/scrollView.h"
#include "screens/button.h"

namespace sol {

inline constexpr const char* kDarkText = "#313133";
inline constexpr const char* kLightText = "#fcfcf9";

// The lightness of theme n's background on the scale the screens compare with 100: its
// contrast with the dark text over its contrast with the light text, in percent. From 100 up
// the dark text reads at least as well, so it is used; #000000 measures about 8.
float backgroundLightness(int themeNo);
// "#313133" when the lightness is 100 or more, else "#fcfcf9".
std::string screenTextColor(int themeNo);

struct ScreenFrame {
    eng::Color textColor;
    Button back;
    eng::ObjPtr title;
    std::shared_ptr<eng::ScrollView> scroll;

    // Measures the text colour and builds the frame in `parent`. The back button is named
    // `backName` and carries the action "back".
    void build(eng::Group* parent, const std::string& titleText, const std::string& backName);
    // A text in the scrolling area, in the screen's text colour; Left puts its left edge at x.
    eng::ObjPtr addText(const std::string& text, float x, float y, float fontSize,
                        eng::TextAlign align = eng::TextAlign::Center, const std::string& name = {});
    // A round button in the scrolling area: a disc backdrop behind an image of at least kMinTouchSize.
    void addRoundButton(Button& b, const std::string& name, const std::string& action, const std::string& image,
                        float x, float y);
    // An outlined text button in the scrolling area ("More Games", "Reset"): the outline takes
    // the touches, a filled backdrop of its size lies behind it, the label on top.
    void addTextButton(Button& b, const std::string& name, const std::string& action, const std::string& label,
                       float x, float y, float width, bool labelFollowsPress);
};

}  // namespace sol
