// The shared frame of the settings and statistics screens.
#include "screens/screenFrame.h"

#include "app/md.h"
#include "engine/color.h"
#include "screens/theme.h"

namespace sol {

// Picks one text colour by weighing the theme background's contrast with the dark text against its
// contrast with the light text, then lays a fixed header over a scroll view. A lightness of
// exactly 100 means both read equally well, and the dark text wins. ScreenFrame::build must run
// before the add methods, because they colour their texts with the textColor it measures and place
// everything in the content of the scroll view it creates.
float backgroundLightness(int themeNo) {
    const eng::Color bg = theme::colorOf(themeNo, "bg");
    const eng::Color dark = *eng::parseColor(kDarkText), light = *eng::parseColor(kLightText);
    return 100.0f * eng::contrastRatio(bg, dark) / eng::contrastRatio(bg, light);
}

std::string screenTextColor(int themeNo) { return backgroundLightness(themeNo) >= 100 ? kDarkText : kLightText; }

void ScreenFrame::build(eng::Group* parent, const std::string& titleText, const std::string& backName) {
    const Md& m = md();
    const float S = m.sizingRatio;
    textColor = *eng::parseColor(screenTextColor(m.currentTheme));
    // The screen reaches bleedHeightHalf beyond the layout at both ends, so its top edge has a
    // negative y. With a status bar of 24 and a half bleed of 30, the header's space starts at -6.
    const float top = m.statusBarHeight - m.bleedHeightHalf;
    const float headerY = top + kMinTouchSize * 0.5f + 8;

    // The area first, so that the fixed header draws above content scrolled up under it.
    const float areaTop = headerY + kMinTouchSize * 0.5f + 8;
    const float areaBottom = m.ch + m.bleedHeightHalf;
    // The view is placed by its centre and size, hence the mean of the two edges: an area from 60
    // to 500 gets centre 280 and height 440.
    scroll = eng::addScrollView(parent, m.cwc, (areaTop + areaBottom) * 0.5f, m.cw, areaBottom - areaTop);
    scroll->name = backName + " scroll";
    scroll->edgeFade = 6;  // text scrolled under the header or off the bottom fades rather than being cut

    ButtonSpec b = roundButton(backName, "back", "assets/undo.png", 8 + kMinTouchSize * 0.5f, headerY, kMinTouchSize,
                               kMinTouchSize * 0.5f);
    b.backdropAlpha = 0;
    back.build(parent, b);

    eng::TextOptions t;
    t.text = titleText;
    t.x = m.cwc;
    t.y = headerY;
    t.font = m.font2;
    t.fontSize = 22 * S;
    title = eng::addText(parent, t);
    title->name = backName + " title";
    title->fill = textColor;
}

eng::ObjPtr ScreenFrame::addText(const std::string& text, float x, float y, float fontSize, eng::TextAlign align,
                                 const std::string& name) {
    eng::TextOptions t;
    t.text = text;
    t.x = x;
    t.y = y;
    t.font = md().font2;
    t.fontSize = fontSize;
    auto o = eng::addText(&scroll->content(), t);
    // x is a text's centre, so an edge is aligned by moving it half the measured width: x 24 and
    // width 60 give centre 54, spanning 24 to 84. This happens once; whoever changes the text or
    // its size later must align it again.
    if (align == eng::TextAlign::Left) o->x = x + o->measuredWidth() * 0.5f;
    if (align == eng::TextAlign::Right) o->x = x - o->measuredWidth() * 0.5f;
    o->fill = textColor;
    o->name = name;
    return o;
}

void ScreenFrame::addRoundButton(Button& b, const std::string& name, const std::string& action,
                                 const std::string& image, float x, float y) {
    ButtonSpec s = roundButton(name, action, image, x, y, kMinTouchSize, kMinTouchSize * 0.6f);
    s.backdropAlpha = 0;
    s.strictRelease = true;
    b.build(&scroll->content(), s);
}

void ScreenFrame::addTextButton(Button& b, const std::string& name, const std::string& action,
                                const std::string& label, float x, float y, float width, bool labelFollowsPress) {
    ButtonSpec s = textButton(name, action, label, x, y, width, kMinTouchSize, 14 * md().sizingRatio);
    s.label->followsPress = labelFollowsPress;
    b.build(&scroll->content(), s);
}

}  // namespace sol
