// The life of the overlay dialogs. See buttonDialog.h.
#include "screens/buttonDialog.h"

#include "app/md.h"

namespace sol {

void ButtonDialog::buildPanel(const std::string& name, float height, const std::string& text, float messageAbove,
                              const std::string& spoken) {
    // Set before anything can close the dialog: the back key leaves it empty.
    md().action = "";
    closing_ = false;
    buttons_.clear();
    group = eng::addGroup(&view());
    dialog.build(group.get(), name, height, text, messageAbove);
    keys.bindScene(*this, spoken);
    keys.setDefault(0);
}

void ButtonDialog::addChoice(Button& b, const std::string& name, const std::string& action, const std::string& label,
                             const std::string& answer, float y) {
    b.build(group.get(), dialog.buttonSpec(name, action, label, y));
    b.onAction = [this, answer](Button&) {
        if (closing_) return;
        md().action = answer;
        close(300);
    };
    keys.addButton(b, label);
    buttons_.push_back(&b);
}

void ButtonDialog::applyTheme() {
    dialog.applyTheme();
    for (Button* b : buttons_) b->applyTheme();
    keys.applyTheme();
}

void ButtonDialog::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing_) return;  // closed while it was still fading in
    for (Button* b : buttons_) b->listen();
    keys.start();
}

void ButtonDialog::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        for (Button* b : buttons_) b->stopListening();
        keys.stop();
        return;
    }
    // Whatever the answer, the opener decides what follows.
    if (auto fn = std::move(onClosed_)) fn();
}

void ButtonDialog::destroy() {
    if (group) group->remove();
    group.reset();
}

void ButtonDialog::close(float fadeMs) {
    if (closing_) return;
    closing_ = true;
    eng::engine().scenes().closeOverlay(fadeMs);
}

}  // namespace sol
