// The new-game dialog: a panel over the table asking whether the game in progress may be
// abandoned. It only records the answer in md().action and closes; its opener, told when the
// dialog has gone, deals or goes on.
#include "screens/newGame.h"

#include "app/md.h"

namespace sol {

void NewGame::create() {
    // Set before anything can close the dialog: the back key leaves it empty.
    md().action = "";
    closing = false;

    const Md& m = md();
    const float s = m.sizingRatio;
    group = eng::addGroup(&view());
    dialog.build(group.get(), "newGame", 180, "Your current game progress will be lost", 50);

    struct Choice {
        const char* label;
        const char* action;
        const char* name;
        float y;
    };
    const Choice choices[] = {{"New Game", "new", "newGameButton", m.chc + 10 * s},
                          {"Cancel", "cancel", "cancelButton", m.chc + 60 * s}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].build(group.get(), dialog.buttonSpec(choices[i].name, choices[i].action, choices[i].label, choices[i].y));
        buttons[i].onAction = [this](Button& pressed) { answer(pressed.action); };
        keys.addButton(buttons[i], choices[i].label);
    }
    keys.bindScene(*this, "New game? Your current game progress will be lost");
    keys.setDefault(0);
}

void NewGame::applyTheme() {
    dialog.applyTheme();
    for (Button& b : buttons) b.applyTheme();
    keys.applyTheme();
}

void NewGame::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    for (Button& b : buttons) b.listen();
    keys.start();
}

void NewGame::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        for (Button& b : buttons) b.stopListening();
        keys.stop();
        return;
    }
    // Whatever the answer, the opener decides what follows.
    if (auto fn = std::move(onClosed)) fn();
}

void NewGame::destroy() {
    if (group) group->remove();
    group.reset();
}

void NewGame::onBackButtonEvent() { close(100); }

void NewGame::close(float fadeMs) {
    if (closing) return;
    closing = true;
    eng::engine().scenes().closeOverlay(fadeMs);
}

void NewGame::answer(const std::string& action) {
    if (closing) return;
    md().action = action;
    close(300);
}

}  // namespace sol
