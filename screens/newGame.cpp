// The new-game dialog: a panel over the table asking whether the game in progress may be
// abandoned. It only records the answer in md().action and closes; its opener, told when the
// dialog has gone, deals or goes on.
#include "screens/newGame.h"

#include "app/md.h"

namespace sol {

void NewGame::create() {
    const Md& m = md();
    const float s = m.sizingRatio;
    buildPanel("newGame", 180, "Your current game progress will be lost", 50,
               "New game? Your current game progress will be lost");
    addChoice(buttons[0], "newGameButton", "new", "New Game", "new", m.chc + 10 * s);
    addChoice(buttons[1], "cancelButton", "cancel", "Cancel", "cancel", m.chc + 60 * s);
}

}  // namespace sol
