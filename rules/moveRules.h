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

// How many cards, counted down from the top of a pile, may be picked up together: from a
// column its face-up run (any upper part of it goes as well), from the waste and from a
// foundation the top card alone, from the stock none (a touch turns its cards instead).
// `cards` runs from the bottom of the pile to its top; isFaceUp(cardId) tells a column's faces.
template <class IsFaceUp>
constexpr std::size_t pickUpDepth(Pile kind, const std::vector<int>& cards, IsFaceUp isFaceUp) {
    switch (kind) {
        case Pile::Column: {
            std::size_t n = 0;
            while (n < cards.size() && isFaceUp(cards[cards.size() - 1 - n])) ++n;
            return n;
        }
        case Pile::Waste:
        case Pile::Foundation: return cards.empty() ? 0 : 1;
        case Pile::Stock:
        case Pile::None: break;
    }
    return 0;
}

}  // namespace sol::moverules
