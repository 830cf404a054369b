// Positions for the flow tests, written to "gameState.json" before the table opens. Cards are
// named by suit and value (cardIds.h). Cards a layout does not place lie in the stock.
#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "rules/gameState.h"
#include "rules/history.h"
#include "table/cards.h"
#include "table/scene/game.h"
#include "tests/game/cardIds.h"

namespace flow {

using namespace cardids;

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
};

// The model of a layout on a deck fresh from cards.json (the engine must exist).
inline sol::Klondike model(const Layout& l) {
    sol::Klondike k;
    auto deck = sol::cards::create(eng::engine().files());
    if (!deck) throw std::runtime_error("cards.json could not be read");
    k.table.deck = std::move(*deck);
    k.resetForDeal(l.draw, l.mode, -52);
    auto& t = k.table;
    t.stock.clear();
    std::vector<bool> used(53, false);
    auto put = [&](sol::Pile p, int id, int cardId) {
        t.place(p, id, cardId);
        used[static_cast<std::size_t>(cardId)] = true;
    };
    for (int f = 0; f < 4; ++f)
        for (int id : l.foundations[static_cast<std::size_t>(f)]) put(sol::Pile::Foundation, f + 1, id);
    for (int c = 0; c < 7; ++c) {
        const auto& col = l.columns[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < col.size(); ++i) {
            put(sol::Pile::Column, c + 1, col[i]);
            const bool down = static_cast<int>(i) < l.faceDown[static_cast<std::size_t>(c)];
            t.card(col[i]).revealed = !down;
            t.card(col[i]).columnDisplay = down ? sol::FaceLayout::Hide : sol::FaceLayout::Center;
        }
    }
    std::vector<int> rest;
    for (int id = 1; id <= 52; ++id)
        if (!used[static_cast<std::size_t>(id)] &&
            std::find(l.waste.begin(), l.waste.end(), id) == l.waste.end())
            rest.push_back(id);
    if (!l.restInStock)
        for (int id : rest) put(sol::Pile::Waste, 0, id);
    for (int id : l.waste) put(sol::Pile::Waste, 0, id);
    if (l.restInStock)
        for (int id : rest) put(sol::Pile::Stock, 0, id);
    k.recycleCount = l.recycleCount;
    k.moveCount = l.moveCount;
    k.elapsedSeconds = l.time;
    k.gameWon = l.gameWon;
    return k;
}

// Writes the layout as the saved game, with an empty history, so the next table resumes it.
inline void writeLayout(const Layout& l) {
    const sol::Klondike k = model(l);
    auto& files = eng::engine().files();
    ASSERT_TRUE(files.writeTextAtomic("gameState.json", eng::Folder::Documents,
                                      eng::jsonPretty(sol::gameStateToJson(k))));
    ASSERT_TRUE(files.writeTextAtomic("history.json", eng::Folder::Documents, "{}"));
    // The history outlives the table, and so the test before this one.
    sol::history().history.clear();
    sol::history().historyIndex = 0;
}

// Each suit home from its Ace up to `top`, on foundations 1 to 4 by suit (clubs, diamonds,
// hearts, spades); the rest in the stock.
inline Layout homeUpTo(int top) {
    Layout l;
    for (int v = 1; v <= top; ++v) {
        l.foundations[0].push_back(clubs(v));
        l.foundations[1].push_back(diamonds(v));
        l.foundations[2].push_back(hearts(v));
        l.foundations[3].push_back(spades(v));
    }
    return l;
}
inline Layout allHome() { return homeUpTo(13); }

// The 20 cards from 9 to King of each suit in four alternating runs, the rest at home:
// solved, and auto-complete plays 20 moves.
inline Layout solvedLayout() {
    Layout l = homeUpTo(8);
    l.columns[0] = {clubs(13), diamonds(12), clubs(11), diamonds(10), clubs(9)};
    l.columns[1] = {diamonds(13), clubs(12), diamonds(11), clubs(10), diamonds(9)};
    l.columns[2] = {hearts(13), spades(12), hearts(11), spades(10), hearts(9)};
    l.columns[3] = {spades(13), hearts(12), spades(11), hearts(10), spades(9)};
    return l;
}

inline const eng::DisplayObject& obj(sol::Game& g, const std::string& name) {
    auto o = g.eng::Scene::view().findByName(name);
    if (!o) throw std::runtime_error("no display object \"" + name + "\"");
    return *o;
}

}  // namespace flow
