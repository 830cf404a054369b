// The move rules, written once for the Klondike model and the hint engine. Contents:
//   what may lie on a column · what may lie on a foundation · what may be picked up.
// The placing rules take any card face with `value`, `suit` and `color` that compare with ==:
// the model's card records, and the hint engine's compact faces (small numbers, since the deal
// simulator asks millions of times). All of it is constexpr and inline, so sharing costs the
// engine nothing.
// Invariant kept by every move: the face-up cards of a column form a descending run of
// alternating colours, so a run that is picked up is never tested again.
#pragma once
#include <cstddef>
#include <vector>

#include "table/card.h"

namespace sol::moverules {

inline constexpr int kAce = 1;
inline constexpr int kKing = 13;

// --- a column (from any pile; a run is judged by its lowest card)

// An empty column takes a King.
template <class Face>
constexpr bool fitsEmptyColumn(const Face& c) {
    return c.value == kKing;
}

// A column's top card, when it is face up, takes a card one lower of the other colour; a
// face-down top card takes nothing (the caller knows which it is).
template <class Face>
constexpr bool fitsOnColumnCard(const Face& c, const Face& top) {
    return c.value + 1 == top.value && c.color != top.color;
}

// --- a foundation (a single card only; a foundation has no suit until its Ace arrives)

template <class Face>
constexpr bool fitsEmptyFoundation(const Face& c) {
    return c.value == kAce;
}

template <class Face>
constexpr bool fitsOnFoundationCard(const Face& c, const Face& top) {
    return c.value == top.value + 1 && c.suit == top.suit;
}

// --- what may be picked up

// Whether the card at `index` (0 = the bottom) of a pile of `size` cards may be picked up, with
// every card that lies on it: from a column any face-up card (its face-up run, or an upper part
// of it), from the waste and from a foundation the top card alone, from the stock nothing (a
// touch turns its cards instead).
constexpr bool mayPickUp(Pile kind, std::size_t index, std::size_t size, bool faceUp) {
    switch (kind) {
        case Pile::Column: return faceUp;
        case Pile::Waste:
        case Pile::Foundation: return index + 1 == size;
        case Pile::Stock:
        case Pile::None: break;
    }
    return false;
}

// Where a column's face-up run begins, the part mayPickUp lets go of: the index of its deepest
// card, or the column's size when its top card is face down or it is empty. `column` runs from
// the bottom to the top; isFaceUp(cardId) tells a card's face.
// `seen(cardId)`, when given, is told each card of the run, from the top down.
template <class IsFaceUp, class Seen>
constexpr int runStart(const std::vector<int>& column, IsFaceUp isFaceUp, Seen seen) {
    int at = static_cast<int>(column.size());
    for (; at > 0; --at) {
        const int id = column[static_cast<std::size_t>(at - 1)];
        if (!isFaceUp(id)) break;
        seen(id);
    }
    return at;
}
template <class IsFaceUp>
constexpr int runStart(const std::vector<int>& column, IsFaceUp isFaceUp) {
    return runStart(column, isFaceUp, [](int) {});
}

// How many cards, counted down from the top of a pile, may be picked up together.
template <class IsFaceUp>
constexpr std::size_t pickUpDepth(Pile kind, const std::vector<int>& cards, IsFaceUp isFaceUp) {
    if (kind == Pile::Column) return cards.size() - static_cast<std::size_t>(runStart(cards, isFaceUp));
    return !cards.empty() && mayPickUp(kind, cards.size() - 1, cards.size(), true) ? 1 : 0;
}

}  // namespace sol::moverules
