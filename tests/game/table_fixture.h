// Helpers of the table's tests: a known table saved as the game in progress and opened, where
// a resting card lies, and positions in the table's coordinates turned into touch points. Cards are named by suit
// and value (cardIds.h).
#pragma once
#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "rules/history.h"
#include "tests/game/cardIds.h"
#include "storage/preferences.h"
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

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
    // Saves `l` as the game in progress ("gameState.json", an empty "history.json").
    void saveLayout(const Layout& l) {
        flow::Layout f;
        f.draw = sol::preferences::getInt("cardsToDraw");
        for (const auto& [col, cards] : l.columns) {
            auto& ids = f.columns[static_cast<std::size_t>(col - 1)];
            for (const Up& u : cards) {
                ids.push_back(u.id);
                if (!u.up) ++f.faceDown[static_cast<std::size_t>(col - 1)];  // face-down cards lie at the foot
            }
        }
        for (const auto& [found, cards] : l.foundations) f.foundations[static_cast<std::size_t>(found - 1)] = cards;
        f.waste = l.waste;
        flow::writeLayout(f);
    }
    // Opens the table on `l`, every card at its place.
    sol::Game& table(const Layout& l) {
        saveLayout(l);
        sol::Game& g = openTable();
        advance(700);
        return g;
    }

    // Where the scene puts the card when it rests: its pile's place, in a column its fan step.
    void expectHome(const sol::Game& g, int id) {
        advance(300);
        const auto& t = g.model().table;
        const auto& geo = g.geometry();
        const sol::Card& c = t.card(id);
        float x = geo.stockX, y = geo.topRowY;
        if (c.pile == sol::Pile::Column) {
            x = geo.columnXOf(c.columnId);
            y = geo.columnY;
            for (int below : t.column(c.columnId)) {
                if (below == id) break;
                y += t.card(below).revealed ? geo.fanOffset : geo.fanOffset * 0.5f;
            }
        } else if (c.pile == sol::Pile::Foundation) {
            x = geo.foundationXOf(c.foundationId);
        } else if (c.pile == sol::Pile::Waste) {
            x = geo.wasteFanX(3);
        }
        const auto& img = *object(cardName(id));
        EXPECT_NEAR(img.x, x, 0.01f) << "card " << id << " was not at home";
        EXPECT_NEAR(img.y, y, 0.01f) << "card " << id << " was not at home";
    }

    // Content (touch) coordinates of a point of the table group.
    void toContent(const sol::Game&, float tx, float ty, float& cx, float& cy) {
        object("tableArea")->localToContent(tx, ty, cx, cy);  // a child: its parent is tableGroup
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
    void grabPoint(const sol::Game& g, int id, float& cx, float& cy) {
        const auto& img = *object(cardName(id));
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

namespace sol {

// Arrangements no touch can make: a hint that names a column the engine would not pick, and
// objects turned off as auto-complete turns them off.
class TableProbe {
public:
    static void setLastHint(Game& g, const Hint& h) { g.lastHint_ = h; }
    static void setCardTouch(Game& g, int cardId, bool on) { g.cards_.view(cardId).canTouch = on; }
    static void setAllCardsTouch(Game& g, bool on) { g.cards_.setCanTouch(on); }
    static void setStockTouch(Game& g, bool on) { g.drag_.stockCanTouch = on; }
    static void setNewButtonTouch(Game& g, bool on) { g.hud_.newButton.canTouch = on; }
};

}  // namespace sol
