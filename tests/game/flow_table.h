// Positions for the flow tests (the one table builder's layouts), written to "gameState.json"
// before the table opens. Cards are named by suit and value (cardIds.h). Cards a layout does not
// place lie in the stock.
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
#include "tests/support/tableBuilder.h"

namespace flow {

using namespace cardids;

using testsupport::Layout;

// The model of a layout on a deck fresh from cards.json (the engine must exist).
inline sol::Klondike model(const Layout& l) {
    auto deck = sol::cards::create(eng::engine().files());
    if (!deck) throw std::runtime_error("cards.json could not be read");
    return testsupport::build(l, std::move(*deck));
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
