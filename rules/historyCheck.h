// Whether a history read from "history.json" belongs to the game read from "gameState.json".
// The two are saved as a pair, but a pair can still come apart (a rename that failed, a file
// edited by hand), and a history that does not belong to its table makes every undo fail or,
// worse, builds an impossible table. So before a loaded history is used it is played through on
// a copy of the game:
//   - undone entry by entry down to the first, each entry then being a legal move of the player
//     from the position reached (the cards it names are the ones that move would take, the
//     rules let them go where it says, it uncovers exactly the card it records);
//   - redone through every entry, the redo tail included, each again legal before it is made,
//     coming back to exactly the saved table at the saved position, and, while the game is not
//     won, scoring each move as its entry records.
// Nothing of the game or the history is changed.
#pragma once
#include <string>

#include "rules/history.h"
#include "rules/klondike.h"

namespace sol {

// True when the history fits the game; otherwise false with one log line saying why.
bool historyFitsGame(const History& h, const Klondike& g);

// The reason an entry is not a legal move from g's position, or "" when it is one.
std::string whyNotAMove(const Klondike& g, const HistoryEntry& e);

}  // namespace sol
