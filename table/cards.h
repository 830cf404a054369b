// The deck: 52 card records in deal order. Invariant: cards[k-1].id == k.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/random.h"
#include "table/card.h"

namespace sol {

class Deck {
public:
    Deck() = default;
    // Records in file order, the k-th with id k.
    explicit Deck(nlohmann::json cardsData);

    Card& card(int id) { return cards[static_cast<std::size_t>(id - 1)]; }
    const Card& card(int id) const { return cards[static_cast<std::size_t>(id - 1)]; }

    // Fisher–Yates from the end on the given generator, then ids renumbered 1..52.
    void shuffle(eng::Random& rng);
    // cards[i] becomes a fresh record of description positions[i] with id i (1-based).
    // False (deck unchanged, one log line) when positions is not 52 distinct numbers 1..52.
    bool loadCards(const std::vector<int>& positions);
    // The deal in catalogue form: origId of cards 1..52.
    std::vector<int> deal() const;

    nlohmann::json cardsData;
    std::vector<Card> cards;
};

// True when a deal is 52 distinct positions 1..52: every card of the deck once.
bool isValidDeal(const std::vector<int>& positions);

// True when a decoded "cards.json" is a deck: an object whose "cards" holds 52 descriptions,
// the k-th with the id k, a value 1-13 with its label ("A", "2" to "10", "J", "Q", "K"), one of
// the four suits ("clubs", "diamonds", "hearts", "spades") and its colour ("black" for clubs
// and spades, "red" for the others), no suit and value twice. Otherwise false and the reason in `why`.
// A Deck is only ever built from such a list; from anything else it stays empty.
bool checkCardList(const nlohmann::json& cardsData, std::string& why);

namespace cards {
// Copies "cards.json" from the resource folder into the caches folder (overwriting), reads it
// back and builds the deck in file order. A working copy that cannot be read or is not a deck
// gives way to the shipped list; nullopt (with log lines saying why) when neither is a deck.
std::optional<Deck> create(eng::Files& files);
}

}  // namespace sol
