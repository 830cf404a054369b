// The drag, the drop target, tap-to-move and the empty stock's touch. What may be picked up and
// where it may lie are the model's rules (canPickUp, fitsColumn, fitsFoundation).
#include <algorithm>

#include "screens/announcer.h"
#include "screens/theme.h"
#include "storage/utils.h"
#include "table/scene/drag.h"
#include "table/scene/game.h"
#include "table/scene/tableDraw.h"
#include "table/scene/tableSpeech.h"

namespace sol {

namespace {
bool endsTouch(eng::TouchPhase p) { return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Cancelled; }
constexpr float kGlideHomeMs = 200;  // the table's standard tween
}  // namespace

float getOverlapArea(const eng::DisplayObject& a, const eng::DisplayObject& b) {
    const float ox = std::min(a.x + a.width * 0.5f, b.x + b.width * 0.5f) -
                     std::max(a.x - a.width * 0.5f, b.x - b.width * 0.5f);
    const float oy = std::min(a.y + a.height * 0.5f, b.y + b.height * 0.5f) -
                     std::max(a.y - a.height * 0.5f, b.y - b.height * 0.5f);
    return std::max(ox, 0.f) * std::max(oy, 0.f);
}

DropTarget TableDrag::getPileTouched(int cardId) const {
    DropTarget r;
    const auto& t = model().table;
    const eng::DisplayObject& img = *cards_->view(cardId).cardImage;
    float best = 0;
    if (draggedCards_.size() == 1) {
        for (int f = 1; f <= 4; ++f) {
            const float a = getOverlapArea(*cards_->foundationSlots[static_cast<std::size_t>(f - 1)], img);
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
        const eng::DisplayObject* candidate = cards_->columnSlots[static_cast<std::size_t>(col - 1)].get();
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
            if (candidateId) candidate = cards_->view(candidateId).cardImage.get();
        }
        const float a = getOverlapArea(*candidate, img);
        if (a > best) {
            best = a;
            r = DropTarget{Pile::Column, 0, col, candidateId};
        }
    }
    return r;
}

bool TableDrag::autoApplyMove(const std::vector<int>& cards) {
    if (cards.empty()) return false;
    const int c = cards.front();
    // The hint just shown wins; its move is checked again so that a stale hint can never
    // make an illegal move.
    const std::optional<Hint>& hint = game_->lastHint();
    if (cards.size() == 1 && hint && hint->cards.size() == 1 && hint->cards.front() == c &&
        hint->toPile == Pile::Column && model().fitsColumn(c, hint->toPileId)) {
        game_->applyMove(cards, Pile::Column, hint->toPileId, MoveKind::Move);
        return true;
    }
    // A foundation card is not tried on the other foundations (an Ace would fit an empty one).
    if (model().table.card(c).pile != Pile::Foundation) {
        for (int f = 1; f <= 4; ++f)
            if (model().fitsFoundation(c, f)) {
                game_->applyMove(cards, Pile::Foundation, f, MoveKind::Move);
                return true;
            }
    }
    // fitsColumn refuses the card's own column.
    for (int col = 1; col <= 7; ++col) {
        if (model().fitsColumn(c, col)) {
            game_->applyMove(cards, Pile::Column, col, MoveKind::Move);
            return true;
        }
    }
    return false;
}

void TableDrag::sendDraggedHome() { sendCardsHome(draggedCards_, dragSourcePile_); }

void TableDrag::sendCardsHome(const std::vector<int>& cards, Pile source) {
    if (cards.empty()) return;
    const auto& first = model().table.card(cards.front());
    if (source == Pile::Column && first.pile == Pile::Column) {
        cards_->applyColumnCardsTransition(first.columnId);
    } else {
        for (int id : cards) cards_->moveCardToOriginalPosition(id);
    }
}

// The three phases of a card's touch, each in its own function: the press picks up, a move
// carries, the release taps, drops or sends the cards home.
bool TableDrag::onCardTouch(int cardId, const eng::TouchEvent& e) {
    if (beforeTouch) beforeTouch();
    CardView& v = cards_->view(cardId);
    if (!v.canTouch) {
        endLockedTouch(e);
        return true;
    }
    if (e.phase == eng::TouchPhase::Began) {
        press(cardId, e);
        return true;
    }
    if (e.id != dragTouchId_ || !v.isMoving) return true;  // not the touch this card took
    if (e.phase == eng::TouchPhase::Moved) {
        carry(cardId, e);
    } else if (endsTouch(e.phase)) {
        release(cardId, e);
    }
    return true;
}

// Swallowed; but a drag cut short by auto-complete must still end, or its finger would keep
// the cards' focus and no later touch would ever be taken.
void TableDrag::endLockedTouch(const eng::TouchEvent& e) {
    if (!endsTouch(e.phase) || e.id != dragTouchId_) return;
    eng::engine().captureTouch(nullptr, e.id);
    if (dragAllowed_ && !draggedCards_.empty()) sendDraggedHome();
    endDrag();
}

void TableDrag::press(int cardId, const eng::TouchEvent& e) {
    auto& eg = eng::engine();
    cards_->settleShake();  // a card shaking from the last refusal is taken where it rests
    CardView& v = cards_->view(cardId);
    const auto& t = model().table;
    const Card& c = t.card(cardId);
    if (dragTouchId_ >= 0) {
        // Another finger is busy with the cards, unless its touch ended unseen (it lost the
        // focus): then that drag is over and its cards go home.
        if (dragTouchId_ != e.id && eg.focus(dragTouchId_)) return;
        if (dragAllowed_ && !draggedCards_.empty()) sendDraggedHome();
        endDrag();
    }
    dragTouchId_ = e.id;
    eg.captureTouch(v.cardImage.get(), e.id);
    v.isMoving = true;
    v.isMoved = false;
    float lx, ly;
    v.cardImage->contentToLocal(e.x, e.y, lx, ly);
    draggedCards_ = {cardId};
    dragSourcePile_ = c.pile;
    // What may be picked up is the model's rule; the run on it comes along.
    dragAllowed_ = model().canPickUp(cardId);
    if (dragAllowed_ && c.pile == Pile::Column) {
        const auto& col = t.column(std::clamp(c.columnId, 1, 7));
        auto it = std::find(col.begin(), col.end(), cardId);
        if (it != col.end())
            for (++it; it != col.end(); ++it) draggedCards_.push_back(*it);
    }
    for (int id : draggedCards_) {
        CardView& d = cards_->view(id);
        d.startX = lx - d.cardImage->x;
        d.startY = ly - d.cardImage->y;
    }
    if (dragAllowed_) {
        for (int id : draggedCards_) {
            CardView& d = cards_->view(id);
            // A card still gliding from the last move would fight the finger: stop it, then
            // restore the colours a cancelled fade may have cut short.
            for (auto& o : {d.cardImage, d.cardImageStroke, d.rankText, d.suitImage})
                eg.tweens().cancelObject(o.get());
            const Card& dc = t.card(id);
            theme::updateColor(d.cardImage, dc.revealed ? "cardFront" : "cardBack", dc.revealed ? "cardFront" : "cardBack");
            theme::updateColor(d.rankText, dc.color, dc.color);
            theme::updateColor(d.suitImage, dc.color, dc.color);
            cards_->bringCardToFront(id);
            d.cardImageStroke->alpha = 1;
        }
    }
    previewTarget_.reset();
}

// The run follows the finger; the card it would cover shows its "top" look.
void TableDrag::carry(int cardId, const eng::TouchEvent& e) {
    if (!dragAllowed_) return;
    CardView& v = cards_->view(cardId);
    v.isMoved = true;
    float lx, ly;
    v.cardImage->contentToLocal(e.x, e.y, lx, ly);
    for (int id : draggedCards_) cards_->moveCard(id, lx, ly);
    const DropTarget target = getPileTouched(cardId);
    const bool onCard = target.pile == Pile::Column && target.cardId != 0;
    if (onCard) cards_->cardTransition(target.cardId, FaceLayout::Top);
    const int targetColumn = target.pile == Pile::Column ? target.columnId : 0;
    if (previewTarget_ && previewTarget_->columnId != targetColumn) cards_->cardTransition(previewTarget_->cardId, FaceLayout::Center);
    if (onCard && (!previewTarget_ || previewTarget_->cardId != target.cardId)) previewTarget_ = target;
}

void TableDrag::release(int cardId, const eng::TouchEvent& e) {
    CardView& v = cards_->view(cardId);
    eng::engine().captureTouch(nullptr, e.id);
    v.isMoving = false;
    bool tapMoved = false;
    if (!utils::isInRect(e.x, e.y, v.cardImage->contentBounds())) {
        // Nothing is judged; whatever the finger carried goes home rather than float.
        if (dragAllowed_) {
            sendDraggedHome();
            if (previewTarget_) cards_->moveCardToOriginalPosition(previewTarget_->cardId);
        }
    } else if (dragSourcePile_ == Pile::Stock) {
        game_->stockPileTouch();
    } else if (dragAllowed_ && !v.isMoved) {
        // A double-click taps even with tap-to-move off. The click that follows a tap which
        // moved a card is the rest of that double-click, not a tap on what lies there now.
        const bool secondClick = e.tapCount >= 2;
        const bool taps = (enableTapToMove_ || secondClick) && !(secondClick && lastTapMoved_);
        tapMoved = taps && draggedRunIntact() && autoApplyMove(draggedCards_);
        if (!tapMoved)
            for (int id : draggedCards_) cards_->moveCardToOriginalPosition(id);
        if (taps && !tapMoved) cards_->shakeCards(draggedCards_, 0);  // no move for it: not nothing
    } else if (dragAllowed_) {
        drop(cardId);
    }
    lastTapMoved_ = tapMoved;
    endDrag();
}

// The dragged run lands on the pile it overlaps most, if the rules let it; else it goes home.
void TableDrag::drop(int cardId) {
    const Card& c = model().table.card(cardId);
    const DropTarget target = getPileTouched(cardId);
    const int ownColumn = c.pile == Pile::Column ? c.columnId : 0;
    // A run that another finger's undo or redo broke up meanwhile lands nowhere: moving what
    // is left would record cards of two piles as one move.
    const bool intact = draggedRunIntact();
    bool legal = false;
    if (intact && target.pile == Pile::Column)
        legal = model().fitsColumn(cardId, target.columnId);
    else if (intact && target.pile == Pile::Foundation)
        legal = model().fitsFoundation(cardId, target.foundationId);
    if (legal) {
        game_->applyMove(draggedCards_, target.pile, target.pile == Pile::Column ? target.columnId : target.foundationId,
                         MoveKind::Move);
    } else {
        sendDraggedHome();
        if (target.pile == Pile::Column && target.cardId != 0 && target.columnId != ownColumn)
            cards_->moveCardToOriginalPosition(target.cardId);
        // Dropped back on its own pile, or nowhere, is no refusal to tell.
        const int targetId = target.pile == Pile::Column ? target.columnId : target.foundationId;
        if (target.pile != Pile::None && !(target.pile == c.pile && targetId == pileId(c)))
            announcer::say(speech::refused(c, target.pile, targetId));
        // Refused by a pile: once home (the table's 200 ms glide), the cards shake.
        if (target.pile != Pile::None && !(target.pile == Pile::Column && target.columnId == ownColumn))
            cards_->shakeCards(draggedCards_, kGlideHomeMs + 20);
    }
}

bool TableDrag::draggedRunIntact() const {
    if (draggedCards_.empty()) return false;
    const auto& t = model().table;
    const Card& first = t.card(draggedCards_.front());
    if (first.pile != dragSourcePile_ || first.pile == Pile::Stock) return false;
    const int id = pileId(first);
    if (!TableModel::isPile(first.pile, id)) return false;
    const auto& pile = t.pile(first.pile, id);
    return pile.size() >= draggedCards_.size() &&
           std::equal(draggedCards_.begin(), draggedCards_.end(), pile.end() - static_cast<std::ptrdiff_t>(draggedCards_.size()));
}

void TableDrag::bind(Game& game, CardViews& cards, bool enableTapToMove) {
    game_ = &game;
    cards_ = &cards;
    enableTapToMove_ = enableTapToMove;
}

const Klondike& TableDrag::model() const { return game_->model(); }

void TableDrag::listenToStock() {
    if (stockListener_ || !cards_->stockSlot) return;
    stockListener_ = cards_->stockSlot->addTouchListener([this](const eng::TouchEvent& t) { return onStockTouch(t); });
}

void TableDrag::stopListening() {
    if (cards_ && cards_->stockSlot && stockListener_) cards_->stockSlot->removeTouchListener(stockListener_);
    stockListener_ = {};
}

void TableDrag::endDrag() {
    if (!draggedCards_.empty() && cards_->isCard(draggedCards_.front()))
        cards_->view(draggedCards_.front()).isMoving = false;
    dragAllowed_ = false;
    draggedCards_.clear();
    dragSourcePile_ = Pile::None;
    previewTarget_.reset();
    dragTouchId_ = -1;
}

bool TableDrag::onStockTouch(const eng::TouchEvent& e) {
    if (beforeTouch) beforeTouch();
    auto& eg = eng::engine();
    // A press the table locked while held still ends: the slot back to full size, no turn.
    if (!stockCanTouch) {
        if (endsTouch(e.phase) && stockPressed_) {
            stockPressed_ = false;
            tweenGame(cards_->stockSlot, {{eng::Prop::XScale, 1.f}, {eng::Prop::YScale, 1.f}}, 50);
            eg.captureTouch(nullptr, e.id);
        }
        return true;
    }
    if (e.phase == eng::TouchPhase::Began) {
        stockPressed_ = true;
        eg.captureTouch(cards_->stockSlot.get(), e.id);
        tweenGame(cards_->stockSlot, {{eng::Prop::XScale, 0.95f}, {eng::Prop::YScale, 0.95f}}, 50);
        return true;
    }
    if (!endsTouch(e.phase) || !stockPressed_) return true;
    stockPressed_ = false;
    tweenGame(cards_->stockSlot, {{eng::Prop::XScale, 1.f}, {eng::Prop::YScale, 1.f}}, 50);
    eg.captureTouch(nullptr, e.id);
    if (utils::isInRect(e.x, e.y, cards_->stockSlot->contentBounds())) game_->stockPileTouch();
    return true;
}

}  // namespace sol
