// The referee's notice on the table: under the message line's "This deal can no longer be won",
// two choices, "Undo to Winnable" (back to the latest position the solver proves winnable) and
// "New Game". The message line itself is the table's; this part holds the two buttons.
// Invariants: the buttons lie in hudGroup, on the Auto-Complete button's line (a lost position
// is never solved, so the two never show together); hidden, they are at opacity 0 and take no
// touch; they listen only while the table is shown.
#pragma once
#include <functional>

#include "screens/button.h"
#include "table/scene/tableGeometry.h"

namespace sol {

class RefereeNotice {
public:
    void build(eng::Group* hud, const TableGeometry& geo);
    void applyTheme();
    // Fades the choices in; `canUndo` false leaves only the new game (no position is winnable).
    void show(bool canUndo);
    void hide();  // fades them out
    bool shown() const { return shown_; }
    void listen();
    void stopListening();

    std::function<void()> onUndo, onNewGame;
    Button undoButton, newGameButton;

private:
    bool shown_ = false;
};

}  // namespace sol
