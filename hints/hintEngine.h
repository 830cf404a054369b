// The hint engine: a pure function of the table that proposes one move by a fixed order of
// preferences. The game's hint button and the deal simulator both use it.
#pragma once
#include <vector>

#include "rules/klondike.h"

namespace sol {

struct Hint {
    std::vector<int> cards;  // a column run: top card first, down to the card that lands
    Pile fromPile = Pile::None;
    int fromPileId = 0;
    Pile toPile = Pile::None;  // None: no move
    int toPileId = 0;
    bool hasMove() const { return toPile != Pile::None; }
    bool isStockMove() const { return fromPile == Pile::Stock; }
};

Hint getHint(const Klondike& g);

}  // namespace sol
