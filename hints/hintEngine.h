// The hint engine: a pure function of the table that proposes one move by a fixed order of
// preferences. The game's hint button and the deal simulator both use it.
#pragma once
#include <array>
#include <cstdint>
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

// A set of cards of one deck: bit k is the card with id k (1..52).
using CardSet = std::uint64_t;

// What the engine reads of each card besides `revealed`, by card id, read once per deck. Suit
// and colour become small numbers so that the simulator, which asks millions of times, compares
// no strings; and the placing rules (rules/moveRules.h) are asked once for every pair of cards,
// so that the engine looks up which cards a pile takes instead of asking again.
struct CardFaces {
    struct Face {
        int value = 0;
        int suit = -1;   // equal numbers for equal suit names
        int color = -1;  // equal numbers for equal colour names
    };
    std::array<Face, 53> byId{};  // [0] unused
    std::array<CardSet, 53> onColumnCard{};      // [t]: the cards that may lie on t, a column's face-up top
    std::array<CardSet, 53> onFoundationCard{};  // [t]: the cards that may go on t, a foundation's top
    CardSet onEmptyColumn = 0;
    CardSet onEmptyFoundation = 0;
};
CardFaces cardFacesOf(const Deck& deck);

// The same engine on faces built once per deal; `out` is overwritten and its buffer reused.
void getHint(const Klondike& g, const CardFaces& faces, Hint& out);

// The engine's reading of the columns and foundations, kept by a caller from one call to the
// next (the deal player): after a move the caller refreshes the piles it touched, and after a
// stock move, which changes only the stock and the waste, nothing; the steps that look only at
// columns and foundations, which found nothing on those same piles the call before, are then
// not tried again. The hints are exactly those of a view read afresh.
//
// Besides each pile's size and top it holds, for every card, the columns and the foundations
// that would take it now, so that a step asks one lookup where it would try every pile. The
// arrays are filled by the first reading (viewCurrent false), not at construction: zeroing
// the whole view on every one-call hint would cost as much as a step.
struct HintView {
    // Each column's face-up run where the view is kept; a view read afresh for one call holds
    // every card there, which only sends the one step that asks to the column's cards.
    CardSet run[7];
    std::uint8_t size[7] = {};
    std::uint8_t runStart[7] = {};     // where the face-up run begins (size: none)
    std::uint8_t top[7] = {};          // the run's top and deepest card; 0 without a run
    std::uint8_t base[7] = {};
    std::uint8_t fsize[4] = {};
    std::uint8_t ftop[4] = {};         // 0 for an empty foundation
    std::uint8_t takenByColumns[53];      // bit c-1: column c takes the card (empty or not)
    std::uint8_t takenByFoundations[53];  // bit f-1: foundation f takes it
    CardSet tops = 0;                  // the columns' face-up tops
    std::uint8_t emptyColumns = 0;     // bit c-1: column c is empty
    std::uint8_t runColumns = 0;       // bit c-1: column c has a face-up run
    std::uint8_t faceDownColumns = 0;  // bit c-1: column c holds a face-down card
    std::uint8_t homesAbove[3] = {};   // [n], bit f-1: foundation f holds more than n cards
    bool columnsBarren = false;  // the columns and foundations offered no move at the last call
};
// `viewCurrent` false reads the whole view from the table first.
void getHint(const Klondike& g, const CardFaces& faces, Hint& out, HintView& view, bool viewCurrent);
// Reads again the two piles a move went from and to (stock and waste are not in the view).
void refreshHintView(const Klondike& g, const CardFaces& faces, HintView& view, Pile from, int fromId, Pile to,
                     int toId);

}  // namespace sol
