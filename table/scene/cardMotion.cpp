// The cards' display: four objects per card (image, outline, rank label, suit symbol), the deal,
// the placing displays the model's moves trigger, the waste fan, column layouts and the face
// layouts "center", "top", "hide" and the waste strip.
// Invariants: the card records and pile lists are the model's and are never changed here except
// by distribute (which asks the model to deal) and a card's columnDisplay, the layout shown for
// it; the stock's back image is visible exactly while the stock holds cards and stays in front
// of them.
#include <algorithm>
#include <string>

#include "app/md.h"
#include "engine/log.h"
#include "screens/theme.h"
#include "table/scene/game.h"

namespace sol {

using eng::Prop;

// Shows the model's cards on the table by moving four objects per card together. The model decides
// pile, order and revealed state; the methods here work out a place and a face layout from that
// and glide the objects there through tweenGame, which tags its tweens "game" and returns 0 for a
// null object. createDeckImages must run before anything that asks for a card's view. distribute
// and placeRestoredCards set column cards down directly, applyInitialCardTransition spreads all
// piles, and the hooks at the end follow single moves.
eng::TweenId Game::tweenGame(const eng::ObjPtr& obj, std::vector<std::pair<Prop, float>> to, float timeMs,
                             eng::Easing easing, float delayMs) {
    if (!obj) return 0;
    eng::TweenParams p;
    p.to = std::move(to);
    p.timeMs = timeMs;
    p.delayMs = delayMs;
    p.easing = easing;
    p.tag = "game";
    return eng::engine().tweens().animate(obj, std::move(p));
}

// ---------------------------------------------------------------- places

float Game::columnCardY(int columnId, int cardId) const {
    // Adds up a step for each card lying before this one: a full fanOffset past a revealed card,
    // half past a hidden one. With fanOffset 40, two hidden cards and then two revealed ones lie
    // at 0, 20, 40 and 80 from columnY. Revealing a card therefore shifts those after it.
    const auto& col = model.table.column(columnId);
    float y = columnY;
    for (std::size_t i = 0; i < col.size(); ++i) {
        if (col[i] == cardId) return y;
        y += model.table.card(col[i]).revealed ? fanOffset : fanOffset * 0.5f;
    }
    // A card missing from the list is logged and gets the place of the column's first card.
    eng::log::line("Table: card " + std::to_string(cardId) + " is not in column " + std::to_string(columnId));
    return columnY;
}

// Slot 3 is the top card of the fan. With a card width of 100 and dir 1, slots 1, 2 and 3 lie at
// 0, 40 and 80 from wasteX, and slot 0 shares the place of slot 1. The sign of dir decides which
// way the fan opens.
void Game::fanSlotCenter(int slot, float& x, float& y) const {
    const float shift = slot == 3 ? 0.8f : slot == 2 ? 0.4f : 0.f;
    x = wasteX + cardWidth * shift * dir;
    y = topRowY;
}

// Tweens the rank label and the suit symbol to a layout around (x, y).
void Game::faceLayout(int cardId, FaceLayout layout, float x, float y, float faceAlpha) {
    // Moves the label and symbol alone; the caller moves the image and outline to the same (x, y).
    CardView& v = view(cardId);
    const float W = cardWidth, H = cardHeight;
    if (layout == FaceLayout::Top) {
        // Label and symbol sit side by side at the low-y end of the card, since the next card of a
        // column lies at a larger y and covers the rest.
        tweenGame(v.rankText, {{Prop::X, x - W * 0.17f}, {Prop::Y, y - H * 0.3f}, {Prop::XScale, 0.6f},
                               {Prop::YScale, 0.6f}, {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x + W * 0.17f}, {Prop::Y, y - H * 0.3f}, {Prop::XScale, 0.7f},
                                {Prop::YScale, 0.7f}, {Prop::Alpha, faceAlpha}});
    } else if (layout == FaceLayout::Strip) {
        // Fan neighbours lie 0.4 of a width apart, so with dir 1 a covered card shows from 0.5 to
        // 0.1 of a width left of its centre. The label and symbol at 0.25 fall inside that strip.
        tweenGame(v.rankText, {{Prop::X, x - W * 0.25f * dir}, {Prop::Y, y - H * 0.12f}, {Prop::XScale, 0.5f},
                               {Prop::YScale, 0.5f}, {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x - W * 0.25f * dir}, {Prop::Y, y + H * 0.12f}, {Prop::XScale, 0.7f},
                                {Prop::YScale, 0.7f}, {Prop::Alpha, faceAlpha}});
    } else {  // "center", and "hide" which is "center" unseen
        // Hiding comes from faceAlpha alone, so a caller that passes FaceLayout::Hide must pass 0
        // with it.
        tweenGame(v.rankText, {{Prop::X, x}, {Prop::Y, y - H * 0.15f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f},
                               {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x}, {Prop::Y, y + H * 0.25f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f},
                                {Prop::Alpha, faceAlpha}});
    }
}

void Game::bringCardToFront(int cardId) {
    CardView& v = view(cardId);
    // The order of the list is the stacking order: the outline ends above the image, and the label
    // and symbol above both.
    for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) o->bringToFront();
}

// ---------------------------------------------------------------- creation

void Game::createDeckImages() {
    const float W = cardWidth, H = cardHeight;
    eng::Group* g = tableGroup.get();
    const auto n = model.table.deck.cards.size();
    // Sizes the list before the loop, because listenToCard looks the card up through view.
    // Replacing the records does not call remove on the objects of earlier ones; deleteDeckImages
    // does that.
    cardViews.assign(n, CardView{});
    for (std::size_t i = 0; i < n; ++i) {
        const Card& c = model.table.deck.cards[i];
        // Relies on the deck's rule that the card at index i has id i + 1.
        const int id = static_cast<int>(i) + 1;
        const std::string name = "card " + std::to_string(id);
        CardView& v = cardViews[i];
        v.cardImage = eng::addImage(g, "assets/card.png", W, H);
        v.cardImage->name = name;
        v.cardImage->x = stockX;
        v.cardImage->y = topRowY;
        v.cardImageStroke = eng::addImage(g, "assets/card_stroke.png", W, H);
        v.cardImageStroke->name = name + " stroke";
        v.cardImageStroke->x = stockX;
        v.cardImageStroke->y = topRowY;
        // Outline, label and symbol start unseen, so a new card shows just its plain image at the
        // stock.
        v.cardImageStroke->alpha = 0;
        eng::TextOptions o;
        o.text = c.rank;
        o.x = stockX;
        o.y = topRowY - H * 0.1f;
        o.font = md().font;
        o.fontSize = W * 0.7f;
        v.rankText = eng::addText(g, o);
        v.rankText->name = name + " rank";
        v.rankText->alpha = 0;
        v.suitImage = eng::addImage(g, "assets/" + c.suit + ".png", W * 0.3f, W * 0.3f);
        v.suitImage->name = name + " suit";
        v.suitImage->x = stockX;
        v.suitImage->y = topRowY + H * 0.25f;
        v.suitImage->alpha = 0;
        v.canTouch = true;
        listenToCard(id);
    }
}

// The listener captures the id and not the CardView, since a reference into cardViews would dangle
// once the list is cleared or refilled.
void Game::listenToCard(int cardId) {
    CardView& v = view(cardId);
    v.listener = v.cardImage->addTouchListener([this, cardId](const eng::TouchEvent& e) { return onCardTouch(cardId, e); });
}

void Game::deleteDeckImages() {
    endDrag();  // a drag of the old cards ends with them
    for (CardView& v : cardViews)
        for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage})
            if (o) o->remove();
    // From here until createDeckImages runs again, no card has a view.
    cardViews.clear();
}

// The front colours are set at once, while the label and symbol fade and grow to full size. Their
// position is left alone; distribute sets it before calling this.
void Game::faceUp(int cardId) {
    CardView& v = view(cardId);
    theme::setTheme(v.cardImage, "cardFront");
    for (auto& o : {v.rankText, v.suitImage})
        tweenGame(o, {{Prop::Alpha, 1.f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f}});
}

void Game::distribute() {
    // The model deals first, as the loops below read the columns it fills.
    model.table.distribute();
    const float W = cardWidth, H = cardHeight;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = model.table.column(i);
        const float x = columnX[static_cast<std::size_t>(i - 1)];
        for (std::size_t k = 0; k < col.size(); ++k) {
            const int id = col[k];
            CardView& v = view(id);
            bringCardToFront(id);
            // Cards of a column lie one unit apart for now, the third at columnY + 2.
            // applyInitialCardTransition spreads them to their full steps.
            const float y = columnY + static_cast<float>(k);
            v.cardImage->x = v.cardImageStroke->x = x;
            v.cardImage->y = v.cardImageStroke->y = y;
            v.rankText->x = x;
            v.rankText->y = y - H * 0.1f;
            v.suitImage->x = x;
            v.suitImage->y = y + H * 0.25f;
            if (model.table.card(id).revealed) {
                faceUp(id);
            } else {
                // A hidden card's label and symbol are placed and scaled but get no opacity here,
                // so on newly created cards they stay unseen.
                v.rankText->x = x - W * 0.17f;
                v.rankText->y = y - H * 0.3f;
                v.suitImage->x = x + W * 0.17f;
                v.suitImage->y = y - H * 0.3f;
                v.rankText->xScale = v.rankText->yScale = 0.6f;
                v.suitImage->xScale = v.suitImage->yScale = 0.6f;
            }
        }
    }
    // Bringing the column cards to the front put them above the stock's back image, so it is
    // raised again.
    stockCard->bringToFront();
}

void Game::placeRestoredCards() {
    // Puts the cards of a column on one spot at columnY, without fanning or restacking them.
    // applyInitialCardTransition does both afterwards.
    const float H = cardHeight;
    for (int i = 1; i <= 7; ++i) {
        const float x = columnX[static_cast<std::size_t>(i - 1)];
        for (int id : model.table.column(i)) {
            CardView& v = view(id);
            v.cardImage->x = v.cardImageStroke->x = v.rankText->x = v.suitImage->x = x;
            v.cardImage->y = v.cardImageStroke->y = columnY;
            v.rankText->y = columnY - H * 0.1f;
            v.suitImage->y = columnY + H * 0.25f;
        }
    }
    stockCard->bringToFront();
}

// ---------------------------------------------------------------- motion

void Game::moveCardToWastePile(int cardId, int slot) {
    CardView& v = view(cardId);
    float x, y;
    fanSlotCenter(slot, x, y);
    tweenGame(v.cardImage, {{Prop::X, x}, {Prop::Y, y}});
    // Slot 0 lies exactly under slot 1, so its outline fades out there.
    tweenGame(v.cardImageStroke, {{Prop::X, x}, {Prop::Y, y}, {Prop::Alpha, slot == 0 ? 0.f : 1.f}});
    faceLayout(cardId, slot == 3 ? FaceLayout::Center : FaceLayout::Strip, x, y, 1);
}

void Game::layWasteTop(std::size_t count) {
    // The last entry of waste is the top card. From the top down, cards get slots 3, 2 and 1, and
    // deeper ones slot 0. With two cards in the waste, slots 3 and 2 are filled and slot 1 stays
    // empty.
    const auto& w = model.table.waste;
    const auto n = w.size();
    // The test against n also keeps the unsigned n - fromTop from wrapping round.
    for (std::size_t fromTop = 1; fromTop <= count && fromTop <= n; ++fromTop)
        moveCardToWastePile(w[n - fromTop], fromTop >= 4 ? 0 : 4 - static_cast<int>(fromTop));
}

// Works out from the card's record where it belongs and glides all four objects there. A waste
// card is treated as the top of the fan whatever its depth; deeper ones are laid by layWasteTop.
void Game::moveCardToOriginalPosition(int cardId) {
    Card& c = model.table.card(cardId);
    CardView& v = view(cardId);
    // These defaults describe a centred face at the stock; each case changes what differs.
    float x = stockX, y = topRowY, strokeAlpha = 0, faceAlpha = 1;
    FaceLayout layout = FaceLayout::Center;
    switch (c.pile) {
    case Pile::Waste:
        fanSlotCenter(3, x, y);
        strokeAlpha = 1;
        break;
    case Pile::Column: {
        // Keeps the index into columnX in range even if the record holds a wrong column number.
        const int col = std::clamp(c.columnId, 1, 7);
        const auto& cards = model.table.column(col);
        x = columnX[static_cast<std::size_t>(col - 1)];
        y = columnCardY(col, cardId);
        const bool covered = !cards.empty() && cards.back() != cardId;
        // Hidden wins over covered. The choice is stored because cardTransition compares against
        // it to see whether there is anything to do.
        c.columnDisplay = !c.revealed ? FaceLayout::Hide : covered ? FaceLayout::Top : FaceLayout::Center;
        layout = c.columnDisplay;
        faceAlpha = c.revealed ? 1.f : 0.f;
        strokeAlpha = 1;
        break;
    }
    case Pile::Foundation:
        x = foundationX[static_cast<std::size_t>(std::clamp(c.foundationId, 1, 4) - 1)];
        break;
    default:  // the stock: face unseen under the back image
        faceAlpha = 0;
        break;
    }
    tweenGame(v.cardImage, {{Prop::X, x}, {Prop::Y, y}});
    tweenGame(v.cardImageStroke, {{Prop::X, x}, {Prop::Y, y}, {Prop::Alpha, strokeAlpha}});
    faceLayout(cardId, layout, x, y, faceAlpha);
}

// Lays the whole column again, since one card added, removed or turned can change the layout of
// its neighbour and the y of those after it. Numbers outside 1 to 7 are ignored.
void Game::applyColumnCardsTransition(int columnId) {
    if (columnId < 1 || columnId > 7) return;
    const auto cards = model.table.column(columnId);  // a copy: the walk sets layouts only
    for (int id : cards) moveCardToOriginalPosition(id);
}

void Game::cardTransition(int cardId, FaceLayout mode) {
    Card& c = model.table.card(cardId);
    // The same layout again starts no tween, so this is no way to move a card whose place alone
    // has changed.
    if (c.columnDisplay == mode) return;
    c.columnDisplay = mode;
    const CardView& v = view(cardId);
    float x = v.cardImage->x, y = v.cardImage->y;
    // In a column the resting place is worked out afresh, because the image may still be gliding.
    // Elsewhere the image's present position is used.
    if (c.pile == Pile::Column && c.columnId >= 1 && c.columnId <= 7) {
        x = columnX[static_cast<std::size_t>(c.columnId - 1)];
        y = columnCardY(c.columnId, cardId);
    }
    faceLayout(cardId, mode, x, y, mode == FaceLayout::Hide ? 0.f : 1.f);
}

void Game::moveCard(int cardId, float touchX, float touchY) {
    CardView& v = view(cardId);
    // startX and startY are the offset between finger and card. With startX 12, a touch at 112
    // puts the image at 100; if it stood at 97, the label and symbol move by 3 and so keep their
    // layout.
    const float nx = touchX - v.startX, ny = touchY - v.startY;
    const float dx = nx - v.cardImage->x, dy = ny - v.cardImage->y;
    v.cardImage->x = v.cardImageStroke->x = nx;
    v.cardImage->y = v.cardImageStroke->y = ny;
    for (auto& o : {v.rankText, v.suitImage}) {
        o->x += dx;
        o->y += dy;
    }
}

// Glides the cards of every pile to their places. In the waste, foundations and columns each card
// is raised in list order, so later cards end up above earlier ones.
void Game::applyInitialCardTransition() {
    auto& t = model.table;
    if (t.stock.empty()) {
        stockCard->alpha = 0;
    } else {
        stockCard->x = stockX;
        stockCard->y = topRowY;
        stockCard->alpha = 1;
    }
    for (int id : t.stock) moveCardToOriginalPosition(id);
    for (int id : t.waste) bringCardToFront(id);
    // Lays the full waste, not just the fan: of ten cards, three go to slots 3, 2 and 1 and seven
    // to slot 0.
    layWasteTop(t.waste.size());
    for (int f = 1; f <= 4; ++f)
        for (int id : t.foundation(f)) {
            bringCardToFront(id);
            moveCardToOriginalPosition(id);
        }
    for (int c = 1; c <= 7; ++c)
        for (int id : t.column(c)) {
            bringCardToFront(id);
            moveCardToOriginalPosition(id);
        }
}

// ---------------------------------------------------------------- the model's hooks

void Game::cardPlaced(int cardId) {
    // Expects the model to have finished the move: the card's pile and the pile lists are read as
    // they stand afterwards.
    auto& t = model.table;
    Card& c = t.card(cardId);
    CardView& v = view(cardId);
    switch (c.pile) {
    case Pile::Waste: {
        layWasteTop(4);  // the new top card and the three it pushes along
        if (t.stock.empty()) {
            // The last stock card has gone, so the back image travels with it from the stock to
            // the waste and fades out on the way.
            stockCard->x = stockX;
            tweenGame(stockCard, {{Prop::X, wasteX}, {Prop::Alpha, 0.f}});
        }
        break;
    }
    case Pile::Stock: {
        if (t.stock.size() == 1) {  // the stock was empty before this card
            // The reverse trip: the back image starts at the waste and fades in as it glides to
            // the stock.
            stockCard->x = wasteX;
            tweenGame(stockCard, {{Prop::X, stockX}, {Prop::Alpha, 1.f}});
        }
        auto& tw = eng::engine().tweens();
        // A tween still running on the label or symbol could raise its opacity again, so it is
        // cancelled before alpha is set to 0. The tweens started below leave alpha out for the
        // same reason.
        for (auto& o : {v.rankText, v.suitImage}) {
            tw.cancelObject(o.get());
            o->alpha = 0;
        }
        // Cancelling may have cut the face's colour fade: set it again.
        theme::updateColor(v.rankText, c.color, c.color);
        theme::updateColor(v.suitImage, c.color, c.color);
        tweenGame(v.cardImage, {{Prop::X, stockX}, {Prop::Y, topRowY}});
        tweenGame(v.cardImageStroke, {{Prop::X, stockX}, {Prop::Y, topRowY}, {Prop::Alpha, 0.f}});
        tweenGame(v.rankText, {{Prop::X, stockX}, {Prop::Y, topRowY - cardHeight * 0.1f}, {Prop::XScale, 1.f},
                               {Prop::YScale, 1.f}});
        tweenGame(v.suitImage, {{Prop::X, stockX}, {Prop::Y, topRowY + cardHeight * 0.25f}, {Prop::XScale, 1.f},
                                {Prop::YScale, 1.f}});
        break;
    }
    case Pile::Column:
    case Pile::Foundation:
        moveCardToOriginalPosition(cardId);
        break;
    default:
        eng::log::line("Table: card " + std::to_string(cardId) + " was placed on no pile");
        break;
    }
    // The moved card lies above everything, the stock's back image above it again.
    bringCardToFront(cardId);
    stockCard->bringToFront();
}

// Changes the image's colour only. The label and symbol get their opacity from
// moveCardToOriginalPosition, which reads revealed.
void Game::cardRevealed(int cardId) { theme::updateColor(view(cardId).cardImage, "cardBack", "cardFront"); }

void Game::cardHidden(int cardId) { theme::updateColor(view(cardId).cardImage, "cardFront", "cardBack"); }

void Game::columnChanged(int columnId) { applyColumnCardsTransition(columnId); }

// Three cards are enough once the top card has left: of a, b, c, d without d, the cards c, b and a
// take slots 3, 2 and 1, and anything deeper already lies in slot 0.
void Game::wasteChanged() { layWasteTop(3); }

}  // namespace sol
