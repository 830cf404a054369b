// Touches on cards and on the empty stock: press, drag with the run following the finger, the
// "top" preview on the card the run would cover, the drop by greatest overlap, tap-to-move
// (a tap when it is on, the second click of a mouse's double-click in any case).
// Every change goes through the table scene's own operations (Game::applyMove, stockPileTouch),
// as the hint, auto-complete and the keys do; the rules are the model's fits tests.
// Invariants: one finger owns a drag at a time; the drag state is empty between touches; no
// dragged card is left where the finger let it go unless a move put it there.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "hints/hintEngine.h"
#include "rules/klondike.h"
#include "table/scene/cardViews.h"

namespace sol {

// The result of getPileTouched.
struct DropTarget {
    Pile pile = Pile::None;
    int foundationId = 0;
    int columnId = 0;
    int cardId = 0;
};

// The area of the intersection of two objects' rectangles, each from its centre and size.
float getOverlapArea(const eng::DisplayObject& a, const eng::DisplayObject& b);

class Game;

class TableDrag {
public:
    // A tap follows the game's last hint (the one shown since the last move) first.
    void bind(Game& game, CardViews& cards, bool enableTapToMove);

    std::function<void()> beforeTouch;  // every touch first clears the hint marks
    bool onCardTouch(int cardId, const eng::TouchEvent& e);
    bool onStockTouch(const eng::TouchEvent& e);
    void listenToStock();
    void stopListening();
    void endDrag();  // empties the drag state

    bool stockCanTouch = true;
    const std::vector<int>& draggedCards() const { return draggedCards_; }

    // Tap-to-move: the cards (a run picked up, lowest first) to the hint's column, else the
    // first foundation, else the first column that takes them; false when none does.
    bool autoApplyMove(const std::vector<int>& cards);
    // Cards that land nowhere back to their places; a column's run with its column's layout.
    void sendCardsHome(const std::vector<int>& cards, Pile source);

private:
    // The phases of a card's touch.
    void endLockedTouch(const eng::TouchEvent& e);
    void press(int cardId, const eng::TouchEvent& e);
    void carry(int cardId, const eng::TouchEvent& e);
    void release(int cardId, const eng::TouchEvent& e);
    void drop(int cardId);
    DropTarget getPileTouched(int cardId) const;
    bool draggedRunIntact() const;  // the dragged cards still lie on top of their pile, in order
    void sendDraggedHome();  // the cards of a touch that lands nowhere go back to their places

    const Klondike& model() const;
    Game* game_ = nullptr;
    CardViews* cards_ = nullptr;
    bool enableTapToMove_ = true;

    std::vector<int> draggedCards_;
    Pile dragSourcePile_ = Pile::None;
    bool dragAllowed_ = false;
    std::optional<DropTarget> previewTarget_;
    int dragTouchId_ = -1;       // the finger that owns the drag; a second finger is ignored
    bool lastTapMoved_ = false;  // the last release on a card was a tap that moved it
    bool stockPressed_ = false;  // the empty stock's slot saw the press of this touch
    eng::ListenerId stockListener_;
};

}  // namespace sol
