// The display-free table: the piles' card lists and the deck whose records they name.
// Lists run from the bottom of a pile to its top (last = top).
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "table/cards.h"

namespace sol {

struct TableModel {
    Deck deck;
    std::vector<int> stock;
    std::vector<int> waste;
    std::array<std::vector<int>, 7> columns;      // columns[i-1] is column i
    std::array<std::vector<int>, 4> foundations;  // foundations[i-1] is foundation i

    // The list of a pile; id is 1..7 for columns, 1..4 for foundations, ignored otherwise.
    // Inline: every move asks it; a pile that does not exist is the out-of-line noPile.
    std::vector<int>& pile(Pile kind, int id) {
        return const_cast<std::vector<int>&>(std::as_const(*this).pile(kind, id));
    }
    const std::vector<int>& pile(Pile kind, int id) const {
        switch (kind) {
            case Pile::Stock: return stock;
            case Pile::Waste: return waste;
            case Pile::Column:
                if (id >= 1 && id <= 7) return column(id);
                break;
            case Pile::Foundation:
                if (id >= 1 && id <= 4) return foundation(id);
                break;
            case Pile::None: break;
        }
        return noPile(kind, id);
    }
    std::vector<int>& column(int id) { return columns[static_cast<std::size_t>(id - 1)]; }
    const std::vector<int>& column(int id) const { return columns[static_cast<std::size_t>(id - 1)]; }
    std::vector<int>& foundation(int id) { return foundations[static_cast<std::size_t>(id - 1)]; }
    const std::vector<int>& foundation(int id) const { return foundations[static_cast<std::size_t>(id - 1)]; }
    Card& card(int id) { return deck.card(id); }
    const Card& card(int id) const { return deck.card(id); }

    // Takes the card out of the pile its own fields name, searching from the top down;
    // the card's fields are left unchanged. False when that pile does not hold it.
    bool removeFromPile(int cardId);
    // Appends the card to a pile and sets its pile fields as the placing operations do:
    // stock/waste: columnId 0, foundationId 0; column: columnId (foundationId kept);
    // foundation: foundationId, columnId 0.
    void place(Pile kind, int id, int cardId);
    // The cards, when they are the top cards of pile (fromKind, fromId) in this order or in the
    // reverse one (the stock cycle hands its cards over top first), go to pile (toKind, toId)
    // in this order: the same as removeFromPile and place card by card, without searching.
    // False, with nothing changed, when they are not that pile's top or a pile does not exist.
    bool moveTopCards(const std::vector<int>& cards, Pile fromKind, int fromId, Pile toKind, int toId);

    // Stock := ids 1..52 (52 on top), every card pile "stock", revealed true; other piles empty.
    void fillStock();
    // The deal: columns 1..7 get 1..7 cards from the stock's top, the last of each face up
    // (columnDisplay "center"), the others face down ("hide").
    void distribute();

    int foundationCardCount() const {
        int n = 0;
        for (const auto& f : foundations) n += static_cast<int>(f.size());
        return n;
    }

    // Whether (kind, id) names a pile of the table: columns 1..7, foundations 1..4.
    static bool isPile(Pile kind, int id) {
        switch (kind) {
            case Pile::Stock:
            case Pile::Waste: return true;
            case Pile::Column: return id >= 1 && id <= 7;
            case Pile::Foundation: return id >= 1 && id <= 4;
            case Pile::None: break;
        }
        return false;
    }

    // What pile() hands out for a pile that does not exist (with a log line); emptied on every
    // such call, so a bad id never indexes past the arrays.
    const std::vector<int>& noPile(Pile kind, int id) const;
    mutable std::vector<int> nowhere;
};

}  // namespace sol
