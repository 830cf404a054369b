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

// How many cards, counted down from the top of a pile, may be picked up together. `cards` runs
// from the bottom of the pile to its top; isFaceUp(cardId) tells a column card's face.
template <class IsFaceUp>
constexpr std::size_t pickUpDepth(Pile kind, const std::vector<int>& cards, IsFaceUp isFaceUp) {
    const std::size_t size = cards.size();
    std::size_t n = 0;
    while (n < size && mayPickUp(kind, size - 1 - n, size, isFaceUp(cards[size - 1 - n]))) ++n;
    return n;
}

}  // namespace sol::moverules
