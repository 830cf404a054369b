// The panel and buttons of the overlay dialogs.
#include "screens/dialogPanel.h"

#include "app/md.h"
#include "screens/theme.h"

namespace sol {

void DialogPanel::build(eng::Group* g, const std::string& name, float height, const std::string& text,
                        float messageAbove) {
    const Md& m = md();
    const float s = m.sizingRatio;
    const float width = m.cw * 0.8f * s;
    panel = eng::addRoundedRect(g, m.cwc, m.chc, width, height * s, 12 * s);
    panel->strokeWidth = 2;
    panel->name = name + "Panel";

    eng::TextOptions msg;
    msg.text = text;
    msg.x = m.cwc;
    msg.y = m.chc - messageAbove * s;
    msg.width = width * 0.85f;
    msg.font = m.font2;
    msg.fontSize = 14 * s;
    msg.align = eng::TextAlign::Center;
    message = eng::addText(g, msg);
    message->name = name + "Message";
}

void DialogPanel::applyTheme() const {
    theme::setTheme(panel, "bg");
    panel->stroke = theme::colorOf(md().currentTheme, "ui");
    theme::setTheme(message, "ui");
}

ButtonSpec DialogPanel::buttonSpec(const std::string& name, const std::string& action, const std::string& label,
                                   float y) const {
    const Md& m = md();
    const float s = m.sizingRatio;
    ButtonSpec b = textButton(name, action, label, m.cwc, y, panel->width * 0.7f, 40 * s, 14 * s);
    b.backdropOverImage = true;
    b.backdropToBack = false;
    b.backdropFadeMs = 500;  // the tween service's default: the dialogs set none
    b.tag = "";  // not the table's: the table's tagged tweens are paused while the dialog shows
    return b;
}

}  // namespace sol
