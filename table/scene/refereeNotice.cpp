// The referee's notice: its two buttons. See refereeNotice.h.
#include "table/scene/refereeNotice.h"

#include "app/md.h"

namespace sol {

// Both buttons are built fully transparent, and it takes show() to offer them. The two presses are
// passed on to onUndo and onNewGame, which belong to the owner of the notice.
void RefereeNotice::build(eng::Group* hud, const TableGeometry& geo) {
    const Md& m = md();
    const float S = m.sizingRatio;
    const float y = geo.bottomRowY - geo.cardWidth * 1.5f;  // the Auto-Complete button's line
    const float w = m.cw * 0.42f * S;
    auto make = [&](Button& b, const char* name, const char* action, const char* label, float x) {
        ButtonSpec s = textButton(name, action, label, x, y, w, m.cw * 0.1f * S, 13 * S);
        s.alpha = 0;
        s.label->alpha = 0;  // nothing of the buttons shows until they are offered
        b.build(hud, s);
    };
    make(undoButton, "refereeUndoButton", "refereeUndo", "Undo to Winnable", m.cw * 0.27f);
    make(newGameButton, "refereeNewButton", "refereeNew", "New Game", m.cw * 0.73f);
    // The lambda looks at onUndo when the button is pressed, so the owner may set it before or
    // after build(); while it is empty a press does nothing. It captures this, so the notice must
    // stay at the same address once built.
    undoButton.onAction = [this](Button&) {
        if (onUndo) onUndo();
    };
    newGameButton.onAction = [this](Button&) {
        if (onNewGame) onNewGame();
    };
}

void RefereeNotice::applyTheme() {
    undoButton.applyTheme();
    newGameButton.applyTheme();
}

void RefereeNotice::show(bool canUndo) {
    shown_ = true;
    const float x = md().cw * (canUndo ? 0.73f : 0.5f);  // alone, the new game stands in the middle
    // The place is set again at each show, because an earlier show may have left the button at the
    // other x. The label is a separate object and gets the same x.
    newGameButton.moveTo(x);
    if (newGameButton.text) newGameButton.text->x = x;
    undoButton.setOffered(canUndo, true);
    newGameButton.setOffered(true, true);
}

void RefereeNotice::hide() {
    // A second hide, or one before any show, starts no fade.
    if (!shown_) return;
    shown_ = false;
    undoButton.setOffered(false, true);
    newGameButton.setOffered(false, true);
}

void RefereeNotice::listen() {
    undoButton.listen();
    newGameButton.listen();
}

void RefereeNotice::stopListening() {
    undoButton.stopListening();
    newGameButton.stopListening();
}

}  // namespace sol
