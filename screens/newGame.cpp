// The new-game dialog: a panel over the table asking whether the game in progress may be
// abandoned. It only records the answer in md().action and closes; the table, once the
// dialog has gone, deals or goes on (launchNewGame).
#include "screens/newGame.h"

#include "app/md.h"
#include "screens/theme.h"
#include "storage/utils.h"
#include "table/scene/game.h"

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
        DialogButton& b = buttons[i];
        b = DialogButton{};
        b.action = choices[i].action;
        b.stroke = eng::addImage(group.get(), "assets/buttonStroke.png", buttonWidth, buttonHeight);
        b.stroke->x = m.cwc;
        b.stroke->y = choices[i].y;
        b.stroke->name = choices[i].name;
        b.backdrop = eng::addImage(group.get(), "assets/button.png", buttonWidth, buttonHeight);
        b.backdrop->x = m.cwc;
        b.backdrop->y = choices[i].y;
        b.backdrop->alpha = 0;
        eng::TextOptions t;
        t.text = choices[i].label;
        t.x = m.cwc;
        t.y = choices[i].y;
        t.font = m.font2;
        t.fontSize = 14 * s;
        b.label = eng::addText(group.get(), t);
    }
}

void NewGame::applyTheme() {
    theme::setTheme(panel, "bg");
    panel->stroke = theme::colorOf(md().currentTheme, "ui");
    theme::setTheme(message, "ui");
    for (DialogButton& b : buttons) {
        theme::setTheme(b.stroke, "ui");
        theme::setTheme(b.label, "ui");
        theme::setTheme(b.backdrop, "cardFront");
    }
}

void NewGame::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    for (DialogButton& b : buttons) {
        DialogButton* bp = &b;
        b.listener = b.stroke->addTouchListener([this, bp](const eng::TouchEvent& e) { return onButtonTouch(*bp, e); });
    }
}

void NewGame::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        for (DialogButton& b : buttons) {
            if (b.listener) b.stroke->removeTouchListener(b.listener);
            b.listener = 0;
            b.pressed = false;
        }
        return;
    }
    // Whatever the answer, the table decides what follows.
    if (auto* table = dynamic_cast<Game*>(eng::engine().scenes().find("game"))) table->launchNewGame();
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

bool NewGame::onButtonTouch(DialogButton& b, const eng::TouchEvent& e) {
    auto& eng = eng::engine();
    auto fadeBackdrop = [&](float alpha) {
        eng::TweenParams p;  // the tween service's default duration
        p.to = {{eng::Prop::Alpha, alpha}};
        p.tag = "game";
        eng.tweens().animate(b.backdrop, std::move(p));
    };
    switch (e.phase) {
    case eng::TouchPhase::Began:
        b.pressed = true;
        eng.captureTouch(b.stroke.get(), e.id);
        theme::setTheme(b.stroke, "uiContrast");
        theme::setTheme(b.label, "uiContrast");
        fadeBackdrop(1);
        break;
    case eng::TouchPhase::Moved:
        break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
        const bool wasPressed = b.pressed;
        b.pressed = false;
        eng.captureTouch(nullptr, e.id);
        theme::setTheme(b.stroke, "ui");
        theme::setTheme(b.label, "ui");
        fadeBackdrop(0);
        // Only a touch that began here and is lifted inside answers the dialog.
        if (wasPressed && e.phase == eng::TouchPhase::Ended && !closing &&
            utils::isInRect(e.x, e.y, b.stroke->contentBounds())) {
            md().action = b.action;
            close(300);
        }
        break;
    }
    }
    return true;
}

}  // namespace sol
