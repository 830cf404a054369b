// The warning notice over the settings screen: a panel with one message and one button, drawn
// like the new game dialog. Closing it calls nothing: the settings screen stays as it was.
#include "screens/warning.h"

#include "app/md.h"
#include "screens/theme.h"

namespace sol {

void Warning::create() {
    closing = false;
    const Md& m = md();
    const float s = m.sizingRatio;
    const float panelWidth = m.cw * 0.8f * s;

    group = eng::addGroup(&view());
    panel = eng::addRoundedRect(group.get(), m.cwc, m.chc, panelWidth, 150 * s, 12 * s);
    panel->strokeWidth = 2;
    panel->name = "warningPanel";

    eng::TextOptions t;
    t.text = "Change will take effect in the next deal";
    t.x = m.cwc;
    t.y = m.chc - 30 * s;
    t.width = panelWidth * 0.85f;
    t.font = m.font2;
    t.fontSize = 14 * s;
    message = eng::addText(group.get(), t);
    message->name = "warningMessage";

    ButtonSpec b;
    b.name = "okayButton";
    b.action = "okay";
    b.image = "assets/buttonStroke.png";
    b.x = m.cwc;
    b.y = m.chc + 30 * s;
    b.width = panelWidth * 0.7f;
    b.height = 40 * s;
    b.backdropAlpha = 0;
    b.backdropOverImage = true;
    b.backdropToBack = false;
    b.backdropFadeMs = 500;  // the tween service's default: the notice sets none
    b.strictRelease = true;
    b.label = ButtonLabel{"Okay", m.font2, 14 * s, 0, 1, true};
    okay.build(group.get(), b);
    okay.onAction = [this](Button&) {
        if (closing) return;
        md().action = "new";
        close(300);
    };
}

void Warning::applyTheme() {
    theme::setTheme(panel, "bg");
    panel->stroke = theme::colorOf(md().currentTheme, "ui");
    theme::setTheme(message, "ui");
    okay.applyTheme();
}

void Warning::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    md().action = "";
    okay.listen();
}

void Warning::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) okay.stopListening();
}

void Warning::destroy() {
    if (group) group->remove();
    group.reset();
}

void Warning::close(float fadeMs) {
    if (closing) return;
    closing = true;
    eng::engine().scenes().closeOverlay(fadeMs);
}

}  // namespace sol
