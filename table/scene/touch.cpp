// Touches on cards and on the empty stock: press, drag with the run following the finger, the
// "top" preview on the card the run would cover, the drop by greatest overlap, tap-to-move.
// Every legal change goes through the model's applyMove; what may be picked up and where it may
// lie are the model's rules (canPickUp, fitsColumn, fitsFoundation).
// Invariants: one finger owns a drag at a time; the drag state is empty between touches; no
// dragged card is left where the finger let it go unless a move put it there.
#include <algorithm>

#include "screens/theme.h"
#include "storage/utils.h"
#include "table/scene/game.h"

namespace sol {

namespace {
bool endsTouch(eng::TouchPhase p) { return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Cancelled; }
}  // namespace

float Game::getOverlapArea(const eng::DisplayObject& a, const eng::DisplayObject& b) {
    const float ox = std::min(a.x + a.width * 0.5f, b.x + b.width * 0.5f) -
                     std::max(a.x - a.width * 0.5f, b.x - b.width * 0.5f);
    const float oy = std::min(a.y + a.height * 0.5f, b.y + b.height * 0.5f) -
                     std::max(a.y - a.height * 0.5f, b.y - b.height * 0.5f);
    return std::max(ox, 0.f) * std::max(oy, 0.f);
}

DropTarget Game::getPileTouched(int cardId) {
    DropTarget r;
    const auto& t = model.table;
    const eng::DisplayObject& img = *view(cardId).cardImage;
    float best = 0;
    if (draggedCards.size() == 1) {
        for (int f = 1; f <= 4; ++f) {
            const float a = getOverlapArea(*foundationSlots[static_cast<std::size_t>(f - 1)], img);
            if (a > best) {
                best = a;
                const auto& cards = t.foundation(f);
                r = DropTarget{Pile::Foundation, f, 0, cards.empty() ? 0 : cards.back()};
            }
        }
    }
    if (r.pile != Pile::None) return r;
    const Card& c = t.card(cardId);
    for (int col = 1; col <= 7; ++col) {
        const auto& cards = t.column(col);
        const eng::DisplayObject* candidate = columnSlots[static_cast<std::size_t>(col - 1)].get();
        int candidateId = 0;
        if (!cards.empty()) {
            if (c.pile == Pile::Column && c.columnId == col) {
                const auto it = std::find(cards.begin(), cards.end(), cardId);
                if (it != cards.begin() && it != cards.end()) {
                    const int beneath = *(it - 1);
                    if (!t.card(beneath).revealed) continue;  // the own column offers nothing
                    candidateId = beneath;
                }
            } else {
                candidateId = cards.back();
            }
            if (candidateId) candidate = view(candidateId).cardImage.get();
        }
        const float a = getOverlapArea(*candidate, img);
        if (a > best) {
            best = a;
            r = DropTarget{Pile::Column, 0, col, candidateId};
        }
    }
    return r;
}

bool Game::autoApplyMove(const std::vector<int>& cards) {
    if (!enableTapToMove || cards.empty()) return false;
    const int c = cards.front();
    // The hint just shown wins; its move is checked again so that a stale hint can never
    // make an illegal move.
    if (cards.size() == 1 && lastHint && lastHint->cards.size() == 1 && lastHint->cards.front() == c &&
        lastHint->toPile == Pile::Column && model.fitsColumn(c, lastHint->toPileId)) {
        applyMove(cards, Pile::Column, lastHint->toPileId, MoveKind::Move);
        return true;
    }
    // A foundation card is not tried on the other foundations (an Ace would fit an empty one).
    if (model.table.card(c).pile != Pile::Foundation) {
        for (int f = 1; f <= 4; ++f)
            if (model.fitsFoundation(c, f)) {
                applyMove(cards, Pile::Foundation, f, MoveKind::Move);
                return true;
            }
    }
    // fitsColumn refuses the card's own column.
    for (int col = 1; col <= 7; ++col) {
        if (model.fitsColumn(c, col)) {
            applyMove(cards, Pile::Column, col, MoveKind::Move);
            return true;
        }
    }
    return false;
}

void Game::sendDraggedHome() {
    const auto& first = model.table.card(draggedCards.front());
    if (dragSourcePile == Pile::Column && first.pile == Pile::Column) {
        applyColumnCardsTransition(first.columnId);
    } else {
        for (int id : draggedCards) moveCardToOriginalPosition(id);
    }
}

bool Game::onCardTouch(int cardId, const eng::TouchEvent& e) {
    removeHighlightedObjects();
    CardView& v = view(cardId);
    auto& eg = eng::engine();
    if (!v.canTouch) {
        // Swallowed; but a drag cut short by auto-complete must still end, or its finger
        // would keep the cards' focus and no later touch would ever be taken.
        if (endsTouch(e.phase) && e.id == dragTouchId) {
            eg.captureTouch(nullptr, e.id);
            if (dragAllowed && !draggedCards.empty()) sendDraggedHome();
            endDrag();
        }
        return true;
    }
    auto& t = model.table;
    const Card& c = t.card(cardId);

    if (e.phase == eng::TouchPhase::Began) {
        if (dragTouchId >= 0) {
            // Another finger is busy with the cards, unless its touch ended unseen (it lost
            // the focus): then that drag is over and its cards go home.
            if (dragTouchId != e.id && eg.focus(dragTouchId)) return true;
            if (dragAllowed && !draggedCards.empty()) sendDraggedHome();
            endDrag();
        }
        dragTouchId = e.id;
        eg.captureTouch(v.cardImage.get(), e.id);
        v.isMoving = true;
        v.isMoved = false;
        float lx, ly;
        v.cardImage->contentToLocal(e.x, e.y, lx, ly);
        draggedCards = {cardId};
        dragSourcePile = c.pile;
        dragAllowed = model.canPickUp(cardId);
        if (dragAllowed && c.pile == Pile::Column) {
            const auto& col = t.column(std::clamp(c.columnId, 1, 7));
            auto it = std::find(col.begin(), col.end(), cardId);
            if (it != col.end())
                for (++it; it != col.end(); ++it) draggedCards.push_back(*it);
        }
        for (int id : draggedCards) {
            CardView& d = view(id);
            d.startX = lx - d.cardImage->x;
            d.startY = ly - d.cardImage->y;
        }
        if (dragAllowed) {
            for (int id : draggedCards) {
                CardView& d = view(id);
                // A card still gliding from the last move would fight the finger: stop it,
                // then restore the colours a cancelled fade may have cut short.
                for (auto& o : {d.cardImage, d.cardImageStroke, d.rankText, d.suitImage})
                    eg.tweens().cancelObject(o.get());
                const Card& dc = t.card(id);
                theme::updateColor(d.cardImage, dc.revealed ? "cardFront" : "cardBack",
                                   dc.revealed ? "cardFront" : "cardBack");
                theme::updateColor(d.rankText, dc.color, dc.color);
                theme::updateColor(d.suitImage, dc.color, dc.color);
                bringCardToFront(id);
                d.cardImageStroke->alpha = 1;
            }
        }
        previewTarget.reset();
        return true;
    }

    if (e.id != dragTouchId || !v.isMoving) return true;  // not the touch this card took

    if (e.phase == eng::TouchPhase::Moved) {
        if (!dragAllowed) return true;
        v.isMoved = true;
        float lx, ly;
        v.cardImage->contentToLocal(e.x, e.y, lx, ly);
        for (int id : draggedCards) moveCard(id, lx, ly);
        const DropTarget target = getPileTouched(cardId);
        const bool onCard = target.pile == Pile::Column && target.cardId != 0;
        if (onCard) cardTransition(target.cardId, FaceLayout::Top);
        const int targetColumn = target.pile == Pile::Column ? target.columnId : 0;
        if (previewTarget && previewTarget->columnId != targetColumn) cardTransition(previewTarget->cardId, FaceLayout::Center);
        if (onCard && (!previewTarget || previewTarget->cardId != target.cardId)) previewTarget = target;
        return true;
    }

    if (!endsTouch(e.phase)) return true;
    eg.captureTouch(nullptr, e.id);
    v.isMoving = false;
    if (!utils::isInRect(e.x, e.y, v.cardImage->contentBounds())) {
        // Nothing is judged; whatever the finger carried goes home rather than float.
        if (dragAllowed) {
            sendDraggedHome();
            if (previewTarget) moveCardToOriginalPosition(previewTarget->cardId);
        }
    } else if (dragSourcePile == Pile::Stock) {
        model.stockPileTouch();
    } else if (dragAllowed && !v.isMoved) {
        if (!draggedRunIntact() || !autoApplyMove(draggedCards))
            for (int id : draggedCards) moveCardToOriginalPosition(id);
    } else if (dragAllowed) {
        const DropTarget target = getPileTouched(cardId);
        const int ownColumn = c.pile == Pile::Column ? c.columnId : 0;
        // A run that another finger's undo or redo broke up meanwhile lands nowhere: moving
        // what is left would record cards of two piles as one move.
        const bool intact = draggedRunIntact();
        bool legal = false;
        if (intact && target.pile == Pile::Column)
            legal = model.fitsColumn(cardId, target.columnId);
        else if (intact && target.pile == Pile::Foundation)
            legal = model.fitsFoundation(cardId, target.foundationId);
        if (legal) {
            applyMove(draggedCards, target.pile,
                      target.pile == Pile::Column ? target.columnId : target.foundationId, MoveKind::Move);
        } else {
            sendDraggedHome();
            if (target.pile == Pile::Column && target.cardId != 0 && target.columnId != ownColumn)
                moveCardToOriginalPosition(target.cardId);
        }
    }
    endDrag();
    return true;
}

bool Game::draggedRunIntact() const {
    if (draggedCards.empty()) return false;
    const auto& t = model.table;
    const Card& first = t.card(draggedCards.front());
    if (first.pile != dragSourcePile || first.pile == Pile::Stock) return false;
    const int id = pileId(first);
    if (!TableModel::isPile(first.pile, id)) return false;
    const auto& pile = t.pile(first.pile, id);
    return pile.size() >= draggedCards.size() &&
           std::equal(draggedCards.begin(), draggedCards.end(), pile.end() - static_cast<std::ptrdiff_t>(draggedCards.size()));
}

void Game::endDrag() {
    if (!draggedCards.empty() && static_cast<std::size_t>(draggedCards.front()) <= cardViews.size())
        view(draggedCards.front()).isMoving = false;
    dragAllowed = false;
    draggedCards.clear();
    dragSourcePile = Pile::None;
    previewTarget.reset();
    dragTouchId = -1;
}

bool Game::onStockTouch(const eng::TouchEvent& e) {
    removeHighlightedObjects();
    if (!stockCanTouch) return true;
    auto& eg = eng::engine();
    if (e.phase == eng::TouchPhase::Began) {
        stockPressed = true;
        eg.captureTouch(stockSlot.get(), e.id);
        tweenGame(stockSlot, {{eng::Prop::XScale, 0.95f}, {eng::Prop::YScale, 0.95f}}, 50);
        return true;
    }
    if (!endsTouch(e.phase) || !stockPressed) return true;
    stockPressed = false;
    tweenGame(stockSlot, {{eng::Prop::XScale, 1.f}, {eng::Prop::YScale, 1.f}}, 50);
    eg.captureTouch(nullptr, e.id);
    if (utils::isInRect(e.x, e.y, stockSlot->contentBounds())) model.stockPileTouch();
    return true;
}

}  // namespace sol
