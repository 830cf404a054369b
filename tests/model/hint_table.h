// Hand-built tables for the model's tests, laid by the one table builder: piles written as card
// names, bottom card first ("-9C 3D" is a face-down nine of clubs under the three of diamonds).
#pragma once
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hints/dealPlayer.h"
#include "hints/hintEngine.h"
#include "rules/klondike.h"
#include "tests/support/tableBuilder.h"

namespace hinttest {

inline sol::Deck fileOrderDeck() {
    std::ifstream in(SOL_SOURCE_DIR "/resources/cards.json");
    return sol::Deck(nlohmann::json::parse(in));
}

// Deal `index` of the simulator's shuffles for `seed`, dealt under the given rules.
inline sol::Klondike dealtShuffle(const sol::Deck& fileOrder, std::uint64_t seed, long index, int draw,
                                  sol::ScoringMode mode) {
    sol::Klondike g;
    g.table.deck = fileOrder;
    sol::shuffleForIndex(g.table.deck, fileOrder, seed, index);
    g.resetForDeal(draw, mode, 0);
    g.table.distribute();
    return g;
}

// "AH", "10S", "QC" → the card's id in a deck in file order.
inline int cardId(const sol::Deck& deck, const std::string& name) {
    std::string rank = name.substr(0, name.size() - 1);
    char suit = name.back();
    for (const sol::Card& c : deck.cards)
        if (c.rank == rank && std::toupper(static_cast<unsigned char>(c.suit[0])) == suit) return c.id;
    throw std::invalid_argument("no card named " + name);
}

inline std::string cardName(const sol::Deck& deck, int id) {
    const sol::Card& c = deck.card(id);
    return c.rank + static_cast<char>(std::toupper(static_cast<unsigned char>(c.suit[0])));
}

// Every card starts outside the piles; only the piles named here are filled.
struct Table {
    sol::Klondike g;

    explicit Table(int draw = 1, sol::ScoringMode mode = sol::ScoringMode::Standard, int recycleCount = 1) {
        g.table.deck = fileOrderDeck();
        g.cardsToDraw = draw;
        g.scoreState.mode = mode;
        g.recycleCount = recycleCount;
    }
    void put(sol::Pile kind, int id, const std::string& cards) {
        std::istringstream in(cards);
        for (std::string w; in >> w;) {
            const bool down = w[0] == '-';
            testsupport::lay(g.table, kind, id, cardId(g.table.deck, down ? w.substr(1) : w), !down);
        }
    }
    Table& column(int id, const std::string& cards) { put(sol::Pile::Column, id, cards); return *this; }
    Table& foundation(int id, const std::string& cards) { put(sol::Pile::Foundation, id, cards); return *this; }
    Table& waste(const std::string& cards) { put(sol::Pile::Waste, 0, cards); return *this; }
    Table& stock(const std::string& cards) { put(sol::Pile::Stock, 0, cards); return *this; }

    // "column 7 > column 2: 8S 9H", "stock > waste", "none".
    std::string describe(const sol::Hint& h) const {
        if (!h.hasMove()) return h.cards.empty() && h.fromPile == sol::Pile::None ? "none" : "broken empty record";
        auto pile = [](sol::Pile p, int id) {
            std::string s = sol::pileName(p);
            return p == sol::Pile::Column || p == sol::Pile::Foundation ? s + " " + std::to_string(id) : s;
        };
        std::string s = pile(h.fromPile, h.fromPileId) + " > " + pile(h.toPile, h.toPileId);
        for (std::size_t i = 0; i < h.cards.size(); ++i) s += (i ? " " : ": ") + cardName(g.table.deck, h.cards[i]);
        return s;
    }
    std::string hint() const { return describe(sol::getHint(g)); }
};

}  // namespace hinttest
