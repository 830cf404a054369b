// The warning notice over the settings screen: a panel with one message and one button, drawn
// like the new game dialog. Closing it calls nothing: the settings screen stays as it was.
#include "screens/warning.h"

#include "app/md.h"

namespace sol {

void Warning::create() {
    closing = false;
    const Md& m = md();
    group = eng::addGroup(&view());
    dialog.build(group.get(), "warning", 150, "Change will take effect in the next deal", 30);
    okay.build(group.get(), dialog.buttonSpec("okayButton", "okay", "Okay", m.chc + 30 * m.sizingRatio));
    okay.onAction = [this](Button&) {
        if (closing) return;
        md().action = "new";
        close(300);
    };
    keys.addButton(okay, "Okay");
    keys.bindScene(*this, "Change will take effect in the next deal");
    keys.setDefault(0);
}

void Warning::applyTheme() {
    dialog.applyTheme();
    okay.applyTheme();
    keys.applyTheme();
}

void Warning::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    md().action = "";
    okay.listen();
    keys.start();
}

void Warning::hide(eng::Phase phase) {
    if (phase != eng::Phase::Will) return;
    okay.stopListening();
    keys.stop();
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
