// Helpers of the table's tests: a known table laid out through the scene's own operations,
// and positions in the table's coordinates turned into touch points. Cards are named by suit
// and value (cardIds.h).
#pragma once
#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "rules/history.h"
#include "tests/game/cardIds.h"
#include "tests/game/fixture.h"

namespace tabletest {

using namespace cardids;

struct Up {  // a column card and whether it lies face up
    int id;
    bool up = true;
};

struct Layout {
    std::vector<std::pair<int, std::vector<Up>>> columns = {};      // column number, cards bottom first
    std::vector<std::pair<int, std::vector<int>>> foundations = {}; // foundation number, Ace first
    std::vector<int> waste = {};                                    // bottom first
    // Every other card goes to the stock, lowest id on top.
};

class TableTest : public GameTest {
protected:
    // Replaces the dealt game by `l`, rebuilds the cards' display and lets it settle.
    void arrange(sol::Game& g, const Layout& l) {
        auto& t = g.model.table;
        std::vector<int> order(52);
        std::iota(order.begin(), order.end(), 1);
        ASSERT_TRUE(t.deck.loadCards(order));
        g.deleteDeckImages();
        t.stock.clear();
        t.waste.clear();
        for (auto& c : t.columns) c.clear();
        for (auto& f : t.foundations) f.clear();
        std::vector<bool> used(53, false);
        for (const auto& [col, cards] : l.columns)
            for (const Up& u : cards) {
                t.place(sol::Pile::Column, col, u.id);
                t.card(u.id).revealed = u.up;
                used[static_cast<std::size_t>(u.id)] = true;
            }
        for (const auto& [f, cards] : l.foundations)
            for (int id : cards) {
                t.place(sol::Pile::Foundation, f, id);
                used[static_cast<std::size_t>(id)] = true;
            }
        for (int id : l.waste) {
            t.place(sol::Pile::Waste, 0, id);
            used[static_cast<std::size_t>(id)] = true;
        }
        for (int id = 52; id >= 1; --id)
            if (!used[static_cast<std::size_t>(id)]) t.place(sol::Pile::Stock, 0, id);
        sol::history().reset(eng::engine().files());
        g.lastHint.reset();
        g.createDeckImages();
        g.applyTheme();
        g.applyInitialCardTransition();
        advance(400);
    }

    // Content (touch) coordinates of a point of the table group.
    static void toContent(const sol::Game& g, float tx, float ty, float& cx, float& cy) {
        g.tableArea->localToContent(tx, ty, cx, cy);  // a child: its parent is tableGroup
    }
    static std::string card(int id) { return cardName(id); }

    // One touch event of finger `id` at a content point, through the engine's dispatch.
    void touch(eng::TouchPhase phase, float x, float y, int id) {
        eng::TouchEvent t;
        t.phase = phase;
        t.x = x;
        t.y = y;
        t.id = id;
        engine().dispatchTouch(t);
    }

    // Where a finger takes the card: its top strip, which shows even when cards lie on it.
    static void grabPoint(const sol::Game& g, int id, float& cx, float& cy) {
        const auto& img = *g.view(id).cardImage;
        toContent(g, img.x, img.y - g.geometry().cardHeight * 0.4f, cx, cy);
    }
    void tapCard(const sol::Game& g, int id) {
        float x, y;
        grabPoint(g, id, x, y);
        driver().tapAt(x, y);
    }
    // Drags the card by its top strip so that its centre ends at (tx, ty) of the table.
    void dragCardTo(sol::Game& g, int id, float tx, float ty, int steps = 8) {
        float x0, y0, x1, y1;
        grabPoint(g, id, x0, y0);
        toContent(g, tx, ty - g.geometry().cardHeight * 0.4f, x1, y1);
        driver().dragFromTo(x0, y0, x1, y1, steps);
    }
};

}  // namespace tabletest
