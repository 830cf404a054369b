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

// The engine's reading of the columns and foundations, kept by a caller from one call to the
// next (the deal player): after a move the caller refreshes the piles it touched, and after a
// stock move, which changes only the stock and the waste, nothing; the steps that look only at
// columns and foundations, which found nothing on those same piles the call before, are then
// not tried again. The hints are exactly those of a view read afresh.
struct HintView {
    int size[7] = {};
    int runStart[7] = {};            // where each column's face-up run begins
    CardFaces::Face top[7] = {};     // face-up tops only
    int topId[7] = {};
    int fsize[4] = {};
    CardFaces::Face ftop[4] = {};
    int ftopId[4] = {};
    bool anyFaceDown = false;
    bool columnsBarren = false;  // the columns and foundations offered no move at the last call
};
// `viewCurrent` false reads the whole view from the table first.
void getHint(const Klondike& g, const CardFaces& faces, Hint& out, HintView& view, bool viewCurrent);
// Reads again the two piles a move went from and to (stock and waste are not in the view).
void refreshHintView(const Klondike& g, const CardFaces& faces, HintView& view, Pile from, int fromId, Pile to,
                     int toId);

}  // namespace sol
