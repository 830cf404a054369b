// The new-game dialog: a panel over the table asking whether the game in progress may be
// abandoned. It only records the answer in md().action and closes; its opener, told when the
// dialog has gone, deals or goes on.
#include "screens/newGame.h"

#include "app/md.h"
#include "screens/theme.h"

namespace sol {

void NewGame::create() {
    // Set before anything can close the dialog: the back key leaves it empty.
    md().action = "";
    closing = false;

    const Md& m = md();
    const float s = m.sizingRatio;
    const float panelWidth = m.cw * 0.8f * s;
    const float panelHeight = 180 * s;
    const float buttonWidth = panelWidth * 0.7f;
    const float buttonHeight = 40 * s;

    group = eng::addGroup(&view());
    panel = eng::addRoundedRect(group.get(), m.cwc, m.chc, panelWidth, panelHeight, 12 * s);
    panel->strokeWidth = 2;
    panel->name = "newGamePanel";

    eng::TextOptions msg;
    msg.text = "Your current game progress will be lost";
    msg.x = m.cwc;
    msg.y = m.chc - 50 * s;
    msg.width = panelWidth * 0.85f;
    msg.font = m.font2;
    msg.fontSize = 14 * s;
    msg.align = eng::TextAlign::Center;
    message = eng::addText(group.get(), msg);
    message->name = "newGameMessage";

    struct Choice {
        const char* label;
        const char* action;
        const char* name;
        float y;
    };
    const Choice choices[] = {{"New Game", "new", "newGameButton", m.chc + 10 * s},
                          {"Cancel", "cancel", "cancelButton", m.chc + 60 * s}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The outline carries the touch; the filled backdrop lies above it, the label on top.
        ButtonSpec b;
        b.name = choices[i].name;
        b.action = choices[i].action;
        b.image = "assets/buttonStroke.png";
        b.x = m.cwc;
        b.y = choices[i].y;
        b.width = buttonWidth;
        b.height = buttonHeight;
        b.backdropAlpha = 0;
        b.backdropOverImage = true;
        b.backdropToBack = false;
        b.backdropFadeMs = 500;  // the tween service's default: the dialog sets none
        b.strictRelease = true;
        b.label = ButtonLabel{choices[i].label, m.font2, 14 * s, 0, 1, true};
        buttons[i].build(group.get(), b);
        buttons[i].onAction = [this](Button& pressed) { answer(pressed.action); };
    }
}

void NewGame::applyTheme() {
    theme::setTheme(panel, "bg");
    panel->stroke = theme::colorOf(md().currentTheme, "ui");
    theme::setTheme(message, "ui");
    for (Button& b : buttons) b.applyTheme();
}

void NewGame::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    for (Button& b : buttons) b.listen();
}

void NewGame::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        for (Button& b : buttons) b.stopListening();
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
