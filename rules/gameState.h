// "gameState.json": the game in progress written from the model and checked before it is
// used again. A damaged or hand-edited file is refused as a whole: the caller deals anew.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "rules/klondike.h"

namespace sol {

nlohmann::json gameStateToJson(const Klondike& g);
// Restores g (whose deck was just built from cards.json) from a saved object. Checks every
// key's type, the 52 ids each exactly once across the piles, each deck record consistent with
// the pile that lists it and a card of cards.json with its texts, a known mode and a draw count
// of 1 or 3, and that play can reach the table: foundations from the Ace up in one suit, face-up
// column cards alternating and descending, counts and scores in range and within the rules.
// A table with all 52 cards home is restored as won. On failure g is unchanged, `why` says what
// was wrong, and false is returned. A face layout of no known name is no failure: it reads as
// not yet laid out, with a log line.
bool gameStateFromJson(const nlohmann::json& v, Klondike& g, std::string& why);

}  // namespace sol
