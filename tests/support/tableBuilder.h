// The one table builder of the tests: every hand-made position is laid card by card through
// the model's own placing (lay), either pile by pile (the model tests' Table, by card names) or
// from a whole Layout (the game tests' saved positions, by card ids).
#pragma once
#include <algorithm>
#include <array>
#include <vector>

#include "rules/klondike.h"
#include "table/tableModel.h"

namespace testsupport {

// Puts the card on top of the pile, face up or down; a face-down column card is hidden, as a
// deal leaves it.
inline void lay(sol::TableModel& t, sol::Pile kind, int pileId, int cardId, bool faceUp = true) {
    t.place(kind, pileId, cardId);
    sol::Card& c = t.card(cardId);
    c.revealed = faceUp;
    if (kind == sol::Pile::Column) c.columnDisplay = faceUp ? sol::FaceLayout::Center : sol::FaceLayout::Hide;
}

struct Layout {
    sol::ScoringMode mode = sol::ScoringMode::Standard;
    int draw = 3;
    int recycleCount = 1;
    int moveCount = 0;
    int time = 0;
    bool gameWon = false;
    std::vector<int> waste;                        // bottom first
    std::array<std::vector<int>, 4> foundations;   // Ace first
    std::array<std::vector<int>, 7> columns;       // bottom first
    std::array<int, 7> faceDown{};                 // face-down cards at the foot of each column
    bool restInStock = true;                       // false: unplaced cards go under the waste
    std::vector<int> stock;                        // bottom first, laid on the rest
};

// The game of a layout on `deck`: the cards it does not place lie in the stock (or under the
// waste), beneath the layout's own stock.
inline sol::Klondike build(const Layout& l, sol::Deck deck) {
    sol::Klondike k;
    k.table.deck = std::move(deck);
    k.resetForDeal(l.draw, l.mode, -52);
    auto& t = k.table;
    t.stock.clear();
    std::vector<bool> used(53, false);
    auto put = [&](sol::Pile p, int id, int cardId, bool faceUp = true) {
        lay(t, p, id, cardId, faceUp);
        used[static_cast<std::size_t>(cardId)] = true;
    };
    for (int f = 0; f < 4; ++f)
        for (int id : l.foundations[static_cast<std::size_t>(f)]) put(sol::Pile::Foundation, f + 1, id);
    for (int c = 0; c < 7; ++c) {
        const auto& col = l.columns[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < col.size(); ++i)
            put(sol::Pile::Column, c + 1, col[i], static_cast<int>(i) >= l.faceDown[static_cast<std::size_t>(c)]);
    }
    std::vector<int> rest;
    auto named = [](const std::vector<int>& pile, int id) { return std::find(pile.begin(), pile.end(), id) != pile.end(); };
    for (int id = 1; id <= 52; ++id)
        if (!used[static_cast<std::size_t>(id)] && !named(l.waste, id) && !named(l.stock, id)) rest.push_back(id);
    if (!l.restInStock)
        for (int id : rest) put(sol::Pile::Waste, 0, id);
    for (int id : l.waste) put(sol::Pile::Waste, 0, id);
    if (l.restInStock)
        for (int id : rest) put(sol::Pile::Stock, 0, id);
    for (int id : l.stock) put(sol::Pile::Stock, 0, id);
    k.recycleCount = l.recycleCount;
    k.moveCount = l.moveCount;
    k.elapsedSeconds = l.time;
    k.gameWon = l.gameWon;
    return k;
}

}  // namespace testsupport
