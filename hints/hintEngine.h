// The hint engine: a pure function of the table that proposes one move by a fixed order of
// preferences. The game's hint button and the deal simulator both use it.
#pragma once
#include <array>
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

// What the engine reads of each card besides `revealed`, by card id. Suit and colour become
// small numbers so that the simulator, which asks millions of times, compares no strings.
struct CardFaces {
    struct Face {
        int value = 0;
        int suit = -1;   // equal numbers for equal suit names
        int color = -1;  // equal numbers for equal colour names
    };
    std::array<Face, 53> byId{};  // [0] unused
};
CardFaces cardFacesOf(const Deck& deck);

// The same engine on faces built once per deal; `out` is overwritten and its buffer reused.
void getHint(const Klondike& g, const CardFaces& faces, Hint& out);

}  // namespace sol
