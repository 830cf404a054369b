// The cards' display: the slots, the deal, the placing displays the model's moves trigger, the
// waste fan, column layouts and face layouts.
#include "table/scene/cardViews.h"

#include <algorithm>
#include <string>

#include "app/md.h"
#include "engine/log.h"
#include "screens/theme.h"
#include "table/scene/tableDraw.h"

namespace sol {

using eng::Prop;

namespace {

// Builds the table's slots and card objects inside one group and keeps them in step with the
// model. bind comes first, since the other methods read the model, geometry and group through the
// pointers it stores; then buildPiles and createDeckImages make the objects that the rest move.
// Places are worked out from the model's lists and the geometry, and reached by tweens or, for the
// deal, a restore and a drag, by direct writes. The hooks at the end follow the model's moves and
// also refresh whether a card answers a touch.
eng::ObjPtr newSlot(eng::Group* g, const std::string& name, float x, float y, float w, float h) {
    auto o = eng::addImage(g, "assets/card_empty.png", w, h);
    o->x = x;
    o->y = y;
    o->name = name;
    return o;
}

}  // namespace

// Stores addresses, not copies: the model, the geometry and the group must outlive their use here,
// and later changes to the geometry are seen by the next layout.
void CardViews::bind(Klondike& model, const TableGeometry& geo, eng::Group* tableGroup) {
    model_ = &model;
    geo_ = &geo;
    group_ = tableGroup;
}

// ---------------------------------------------------------------- piles

void CardViews::buildPiles() {
    const Md& m = md();
    const TableGeometry& geo = *geo_;
    eng::Group* g = group_;
    tableArea = eng::addRect(g, geo.areaX, geo.areaY, geo.areaWidth, geo.areaHeight);
    tableArea->name = "tableArea";
    tableArea->fill = eng::Color{1, 1, 1, 1};
    // The area rectangle exists but is fully transparent.
    tableArea->alpha = 0;
    const float W = geo.cardWidth, H = geo.cardHeight;
    for (int i = 0; i < 7; ++i)
        columnSlots[static_cast<std::size_t>(i)] =
            newSlot(g, "column " + std::to_string(i + 1), geo.columnX[static_cast<std::size_t>(i)], geo.columnY, W, H);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string name = "foundation " + std::to_string(i + 1);
        foundationSlots[k] = newSlot(g, name, geo.foundationX[k], geo.topRowY, W, H);
        // The letter stands 0.15 of a card height above the centre, where the centred face layout
        // puts a card's own label, and has the same font size.
        foundationIcons[k] = addTableText(g, name + " letter", "A", geo.foundationX[k], geo.topRowY - H * 0.15f, m.font,
                                        W * 0.7f, 1);
    }
    stockSlot = newSlot(g, "stock", geo.stockX, geo.topRowY, W, H);
    stockIcon = eng::addImage(g, "assets/stockPileCircle.png", W * 0.6f, W * 0.6f);
    stockIcon->name = "stockIcon";
    stockIcon->x = geo.stockX;
    stockIcon->y = geo.topRowY;
    // One unit larger than a card each way, so it covers the rim of the stock cards lying beneath
    // it.
    stockCard = eng::addImage(g, "assets/card.png", W + 1, H + 1);
    stockCard->name = "stockCard";
    stockCard->x = geo.stockX;
    stockCard->y = geo.topRowY;
    wasteSlot = newSlot(g, "waste", geo.wasteX, geo.topRowY, W, H);
    wasteSlot->alpha = 0;
}

// Needs the slots from buildPiles. Views and deck cards are matched by index, so views_ must have
// been made from the present deck; with no views yet, just the slots are coloured.
void CardViews::applyTheme() {
    for (auto& s : columnSlots) theme::setTheme(s, "pile");
    for (std::size_t i = 0; i < 4; ++i) {
        theme::setTheme(foundationSlots[i], "pile");
        theme::setTheme(foundationIcons[i], "pile");
    }
    theme::setTheme(stockSlot, "pile");
    theme::setTheme(stockIcon, "pile");
    theme::setTheme(wasteSlot, "pile");
    theme::setTheme(stockCard, "cardBack");
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const Card& c = model_->table.deck.cards[i];
        CardView& v = views_[i];
        // A card in the stock normally counts as revealed and gets the front colour; the stock's
        // back image is what hides it.
        theme::setTheme(v.cardImage, c.revealed ? "cardFront" : "cardBack");
        theme::setTheme(v.cardImageStroke, "cardEdge");
        theme::setTheme(v.rankText, c.color);
        theme::setTheme(v.suitImage, c.color);
    }
}

void CardViews::updateStockPileIcon() {
    // Does nothing before buildPiles has made the icon.
    if (!stockIcon) return;
    stockIcon->imagePath = model_->stockIconIsCross() ? "assets/stockPileCross.png" : "assets/stockPileCircle.png";
    // The theme is applied again after the picture has been changed.
    theme::setTheme(stockIcon, "pile");
}

// ---------------------------------------------------------------- places

float CardViews::columnCardY(int columnId, int cardId) const {
    // The step after each card depends on that card: fanOffset if revealed, half if not. With
    // fanOffset 30 and the first two of four cards hidden, the cards lie at 0, 15, 30 and 60 from
    // columnY.
    const auto& col = model_->table.column(columnId);
    float y = geo_->columnY;
    for (std::size_t i = 0; i < col.size(); ++i) {
        if (col[i] == cardId) return y;
        y += model_->table.card(col[i]).revealed ? geo_->fanOffset : geo_->fanOffset * 0.5f;
    }
    // Reached if the model's list lacks the card; it then gets the column's starting height rather
    // than no place at all.
    eng::log::line("Table: card " + std::to_string(cardId) + " is not in column " + std::to_string(columnId));
    return geo_->columnY;
}


// Tweens the rank label and the suit symbol to a layout around (x, y).
void CardViews::faceLayout(int cardId, FaceLayout layout, float x, float y, float faceAlpha) {
    // The image and outline are not touched here: callers move them to the same (x, y), or the
    // face would part from its card.
    CardView& v = view(cardId);
    const float W = geo_->cardWidth, H = geo_->cardHeight;
    if (layout == FaceLayout::Top) {
        // Both parts go to the low-y end of the card, the label left and the symbol right, because
        // the next card in a column lies further down and covers the rest.
        tweenGame(v.rankText, {{Prop::X, x - W * 0.17f}, {Prop::Y, y - H * 0.3f}, {Prop::XScale, 0.6f},
                               {Prop::YScale, 0.6f}, {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x + W * 0.17f}, {Prop::Y, y - H * 0.3f}, {Prop::XScale, 0.7f},
                                {Prop::YScale, 0.7f}, {Prop::Alpha, faceAlpha}});
    } else if (layout == FaceLayout::Strip) {
        // Multiplying by dir keeps the label and symbol on the side that the next fan card leaves
        // uncovered, whichever way the fan opens.
        tweenGame(v.rankText, {{Prop::X, x - W * 0.25f * geo_->dir}, {Prop::Y, y - H * 0.12f}, {Prop::XScale, 0.5f},
                               {Prop::YScale, 0.5f}, {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x - W * 0.25f * geo_->dir}, {Prop::Y, y + H * 0.12f}, {Prop::XScale, 0.7f},
                                {Prop::YScale, 0.7f}, {Prop::Alpha, faceAlpha}});
    } else {  // "center", and "hide" which is "center" unseen
        // Centre and hide share these places, so a card that is turned up needs no more than its
        // opacity changed if it stays uncovered.
        tweenGame(v.rankText, {{Prop::X, x}, {Prop::Y, y - H * 0.15f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f},
                               {Prop::Alpha, faceAlpha}});
        tweenGame(v.suitImage, {{Prop::X, x}, {Prop::Y, y + H * 0.25f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f},
                                {Prop::Alpha, faceAlpha}});
    }
}

void CardViews::bringCardToFront(int cardId) {
    CardView& v = view(cardId);
    // Raised one after another, so the symbol ends on top; another order would let the image cover
    // its own label.
    for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) o->bringToFront();
}

// ---------------------------------------------------------------- creation

void CardViews::createDeckImages() {
    const float W = geo_->cardWidth, H = geo_->cardHeight;
    eng::Group* g = group_;
    const auto n = model_->table.deck.cards.size();
    // The list gets its full size first, since listenToCard reaches the new record through view.
    // Old objects are not removed here, so deleteDeckImages has to come before a second call.
    views_.assign(n, CardView{});
    for (std::size_t i = 0; i < n; ++i) {
        const Card& c = model_->table.deck.cards[i];
        const int id = static_cast<int>(i) + 1;
        const std::string name = "card " + std::to_string(id);
        CardView& v = views_[i];
        v.cardImage = eng::addImage(g, "assets/card.png", W, H);
        v.cardImage->name = name;
        v.cardImage->x = geo_->stockX;
        v.cardImage->y = geo_->topRowY;
        v.cardImageStroke = eng::addImage(g, "assets/card_stroke.png", W, H);
        v.cardImageStroke->name = name + " stroke";
        v.cardImageStroke->x = geo_->stockX;
        v.cardImageStroke->y = geo_->topRowY;
        // The outline and symbol wait unseen at the stock until a layout tween gives them opacity.
        v.cardImageStroke->alpha = 0;
        v.rankText = addTableText(g, name + " rank", c.rank, geo_->stockX, geo_->topRowY - H * 0.1f, md().font, W * 0.7f, 0);
        v.suitImage = eng::addImage(g, "assets/" + c.suit + ".png", W * 0.3f, W * 0.3f);
        v.suitImage->name = name + " suit";
        v.suitImage->x = geo_->stockX;
        v.suitImage->y = geo_->topRowY + H * 0.25f;
        v.suitImage->alpha = 0;
        v.canTouch = true;
        listenToCard(id);
    }
}

// onCardTouch is looked up at each touch, so it may be set or replaced after the cards exist;
// while it is empty the listener answers true. The id is captured because a reference into views_
// would not survive the list being rebuilt.
void CardViews::listenToCard(int cardId) {
    CardView& v = view(cardId);
    v.listener = v.cardImage->addTouchListener(
        [this, cardId](const eng::TouchEvent& e) { return onCardTouch ? onCardTouch(cardId, e) : true; });
}

// Skips cards that still have a listener, so calling it twice does not make a card report each
// touch twice.
void CardViews::listen() {
    // The cards listen from their creation; a table shown again after a hide gets them back.
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (!views_[i].listener) listenToCard(static_cast<int>(i) + 1);
}

void CardViews::stopListening() {
    for (CardView& v : views_) {
        if (v.cardImage && v.listener) v.cardImage->removeTouchListener(v.listener);
        // The emptied handle is what tells listen that this card needs a new listener.
        v.listener = {};
    }
}

// Changes the flag alone; the listeners stay attached.
void CardViews::setCanTouch(bool on) {
    for (CardView& v : views_) v.canTouch = on;
}

void CardViews::deleteDeckImages() {
    // Must come first: the shake holds pointers to these objects, and its tween would go on moving
    // them after their removal.
    settleShake();
    for (CardView& v : views_)
        for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage})
            if (o) o->remove();
    views_.clear();
}

// Sets the front colour at once and lets the label and symbol fade in at full scale. It does not
// place them, so distribute does that beforehand.
void CardViews::faceUp(int cardId) {
    CardView& v = view(cardId);
    theme::setTheme(v.cardImage, "cardFront");
    for (auto& o : {v.rankText, v.suitImage})
        tweenGame(o, {{Prop::Alpha, 1.f}, {Prop::XScale, 1.f}, {Prop::YScale, 1.f}});
}

void CardViews::distribute() {
    // The deal has to be made before the loops, which read the filled columns.
    model_->table.distribute();
    const float W = geo_->cardWidth, H = geo_->cardHeight;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = model_->table.column(i);
        const float x = geo_->columnX[static_cast<std::size_t>(i - 1)];
        for (std::size_t k = 0; k < col.size(); ++k) {
            const int id = col[k];
            CardView& v = view(id);
            bringCardToFront(id);
            // A one-unit step per card keeps the column nearly closed: the fourth card lies at
            // columnY + 3 until applyInitialCardTransition fans it out.
            const float y = geo_->columnY + static_cast<float>(k);
            v.cardImage->x = v.cardImageStroke->x = x;
            v.cardImage->y = v.cardImageStroke->y = y;
            v.rankText->x = x;
            v.rankText->y = y - H * 0.1f;
            v.suitImage->x = x;
            v.suitImage->y = y + H * 0.25f;
            if (model_->table.card(id).revealed) {
                faceUp(id);
            } else {
                // The face of a hidden card is put in the corner places at reduced scale, but its
                // opacity is not set here.
                v.rankText->x = x - W * 0.17f;
                v.rankText->y = y - H * 0.3f;
                v.suitImage->x = x + W * 0.17f;
                v.suitImage->y = y - H * 0.3f;
                v.rankText->xScale = v.rankText->yScale = 0.6f;
                v.suitImage->xScale = v.suitImage->yScale = 0.6f;
            }
        }
    }
    // Comes after the deal, because the answer depends on each card's pile and revealed state.
    markAllAnswering();
    // The loop raised the dealt cards above the back image, which belongs in front of the stock.
    stockCard->bringToFront();
}

void CardViews::placeRestoredCards() {
    // Gathers the cards of each column at the column's start. Steps, stacking order and opacity
    // are left to applyInitialCardTransition.
    const float H = geo_->cardHeight;
    for (int i = 1; i <= 7; ++i) {
        const float x = geo_->columnX[static_cast<std::size_t>(i - 1)];
        for (int id : model_->table.column(i)) {
            CardView& v = view(id);
            v.cardImage->x = v.cardImageStroke->x = v.rankText->x = v.suitImage->x = x;
            v.cardImage->y = v.cardImageStroke->y = geo_->columnY;
            v.rankText->y = geo_->columnY - H * 0.1f;
            v.suitImage->y = geo_->columnY + H * 0.25f;
        }
    }
    markAllAnswering();
    stockCard->bringToFront();
}

// ---------------------------------------------------------------- motion

void CardViews::moveCardToWastePile(int cardId, int slot) {
    CardView& v = view(cardId);
    const float x = geo_->wasteFanX(slot), y = geo_->topRowY;
    tweenGame(v.cardImage, {{Prop::X, x}, {Prop::Y, y}});
    // A card in slot 0 has another exactly above it, so its outline fades out; otherwise the
    // outlines of a deep waste would pile up on one spot.
    tweenGame(v.cardImageStroke, {{Prop::X, x}, {Prop::Y, y}, {Prop::Alpha, slot == 0 ? 0.f : 1.f}});
    // Slot 3 is the uncovered top card and gets the full face; the others show as a strip.
    faceLayout(cardId, slot == 3 ? FaceLayout::Center : FaceLayout::Strip, x, y, 1);
}

// Counts from the end of the list, where the top card is. For five cards and a count of 4, the
// slots from the top down are 3, 2, 1 and 0, and the fifth card is left where it lies.
void CardViews::layWasteTop(std::size_t count) {
    const auto& w = model_->table.waste;
    const auto n = w.size();
    for (std::size_t fromTop = 1; fromTop <= count && fromTop <= n; ++fromTop)
        moveCardToWastePile(w[n - fromTop], fromTop >= 4 ? 0 : 4 - static_cast<int>(fromTop));
}

// The common way back to a resting place: pile, column and revealed state are read from the
// record, and the four objects glide to what follows from them. Calling it again without a change
// in the model aims at the same place.
void CardViews::moveCardToOriginalPosition(int cardId) {
    Card& c = model_->table.card(cardId);
    CardView& v = view(cardId);
    float x = geo_->stockX, y = geo_->topRowY, strokeAlpha = 0, faceAlpha = 1;
    FaceLayout layout = FaceLayout::Center;
    switch (c.pile) {
    case Pile::Waste:
        x = geo_->wasteFanX(3);
        strokeAlpha = 1;
        break;
    case Pile::Column: {
        // The clamped number is used for the list, the x and the y alike, so a wrong columnId
        // still gives one consistent column.
        const int col = std::clamp(c.columnId, 1, 7);
        const auto& cards = model_->table.column(col);
        x = geo_->columnXOf(col);
        y = columnCardY(col, cardId);
        const bool covered = !cards.empty() && cards.back() != cardId;
        // A hidden card is laid out as Hide even when others cover it; Top needs a revealed card
        // that is not the last of its column. The stored value is what cardTransition checks
        // later.
        c.columnDisplay = !c.revealed ? FaceLayout::Hide : covered ? FaceLayout::Top : FaceLayout::Center;
        layout = c.columnDisplay;
        faceAlpha = c.revealed ? 1.f : 0.f;
        strokeAlpha = 1;
        break;
    }
    case Pile::Foundation:
        x = geo_->foundationXOf(c.foundationId);
        strokeAlpha = 1;  // its edge: a card face of the table's own colour must not vanish there
        break;
    default:  // the stock: face unseen under the back image
        faceAlpha = 0;
        break;
    }
    tweenGame(v.cardImage, {{Prop::X, x}, {Prop::Y, y}});
    tweenGame(v.cardImageStroke, {{Prop::X, x}, {Prop::Y, y}, {Prop::Alpha, strokeAlpha}});
    faceLayout(cardId, layout, x, y, faceAlpha);
}

// Takes every card of the column, as a change in one can alter the face layout of the card before
// it and the height of those after it.
void CardViews::applyColumnCardsTransition(int columnId) {
    if (columnId < 1 || columnId > 7) return;
    const auto cards = model_->table.column(columnId);  // a copy: the walk sets layouts only
    for (int id : cards) moveCardToOriginalPosition(id);
}

void CardViews::cardTransition(int cardId, FaceLayout mode) {
    Card& c = model_->table.card(cardId);
    // Compares with the stored layout, not with what is on screen, so columnDisplay must be
    // changed together with the tweens.
    if (c.columnDisplay == mode) return;
    c.columnDisplay = mode;
    const CardView& v = view(cardId);
    // The image's position serves for cards outside the columns. For a column card it could be a
    // point halfway through a glide, so the resting place is computed instead.
    float x = v.cardImage->x, y = v.cardImage->y;
    if (c.pile == Pile::Column && c.columnId >= 1 && c.columnId <= 7) {
        x = geo_->columnXOf(c.columnId);
        y = columnCardY(c.columnId, cardId);
    }
    faceLayout(cardId, mode, x, y, mode == FaceLayout::Hide ? 0.f : 1.f);
}

void CardViews::moveCard(int cardId, float touchX, float touchY) {
    CardView& v = view(cardId);
    // Keeps the card at the same offset from the finger: with startY -5 and a touch at y 200, the
    // image goes to 205.
    const float nx = touchX - v.startX, ny = touchY - v.startY;
    const float dx = nx - v.cardImage->x, dy = ny - v.cardImage->y;
    v.cardImage->x = v.cardImageStroke->x = nx;
    v.cardImage->y = v.cardImageStroke->y = ny;
    // The label and symbol are moved by the same distance as the image instead of being placed
    // anew, so whatever layout they have is kept during the drag.
    for (auto& o : {v.rankText, v.suitImage}) {
        o->x += dx;
        o->y += dy;
    }
}

// Brings the whole table from its starting heap to the laid-out state. Raising the cards in list
// order makes the last card of each pile the topmost.
void CardViews::applyInitialCardTransition() {
    auto& t = model_->table;
    if (t.stock.empty()) {
        // An empty stock shows no back image, which leaves the slot and its icon in view.
        stockCard->alpha = 0;
    } else {
        stockCard->x = geo_->stockX;
        stockCard->y = geo_->topRowY;
        stockCard->alpha = 1;
    }
    for (int id : t.stock) moveCardToOriginalPosition(id);
    for (int id : t.waste) bringCardToFront(id);
    // The count is the full size, so cards below the fan are sent to slot 0 as well.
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

void CardViews::cardPlaced(int cardId) {
    // Runs on the state after the move: the pile in the record names the new pile, and the lists
    // already hold the card.
    auto& t = model_->table;
    Card& c = t.card(cardId);
    CardView& v = view(cardId);
    switch (c.pile) {
    case Pile::Waste: {
        // With a, b, c fanned out and d placed on top, d, c and b take slots 3, 2 and 1, and a has
        // to move back to slot 0; three would leave it in slot 1.
        layWasteTop(4);  // the new top card and the three it pushes along
        if (t.stock.empty()) {
            // Puts the back image at its starting point in case an earlier glide left it
            // elsewhere, then sends it to the waste with the last card.
            stockCard->x = geo_->stockX;
            tweenGame(stockCard, {{Prop::X, geo_->wasteX}, {Prop::Alpha, 0.f}});
        }
        break;
    }
    case Pile::Stock: {
        if (t.stock.size() == 1) {  // the stock was empty before this card
            // The first card to return brings the back image with it from the waste.
            stockCard->x = geo_->wasteX;
            tweenGame(stockCard, {{Prop::X, geo_->stockX}, {Prop::Alpha, 1.f}});
        }
        auto& tw = eng::engine().tweens();
        for (auto& o : {v.rankText, v.suitImage}) {
            // Cancel first, then hide: a tween left running could make the face show again. The
            // new tweens for the label and symbol carry no alpha, so they arrive unseen.
            tw.cancelObject(o.get());
            o->alpha = 0;
        }
        // Cancelling may have cut the face's colour fade: set it again.
        theme::updateColor(v.rankText, c.color, c.color);
        theme::updateColor(v.suitImage, c.color, c.color);
        tweenGame(v.cardImage, {{Prop::X, geo_->stockX}, {Prop::Y, geo_->topRowY}});
        tweenGame(v.cardImageStroke, {{Prop::X, geo_->stockX}, {Prop::Y, geo_->topRowY}, {Prop::Alpha, 0.f}});
        tweenGame(v.rankText, {{Prop::X, geo_->stockX}, {Prop::Y, geo_->topRowY - geo_->cardHeight * 0.1f}, {Prop::XScale, 1.f},
                               {Prop::YScale, 1.f}});
        tweenGame(v.suitImage, {{Prop::X, geo_->stockX}, {Prop::Y, geo_->topRowY + geo_->cardHeight * 0.25f}, {Prop::XScale, 1.f},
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
    // Needed after each move, since a card's pile is part of what decides whether it answers.
    markAnswering(cardId);
    // The moved card lies above everything, the stock's back image above it again.
    bringCardToFront(cardId);
    stockCard->bringToFront();
}

void CardViews::shakeCards(const std::vector<int>& cardIds, float delayMs) {
    // Ends any earlier shake first, so the new one starts from resting positions and not from a
    // card pushed aside.
    settleShake();
    for (int id : cardIds) {
        if (!isCard(id)) continue;
        const CardView& v = view(id);
        for (const eng::ObjPtr& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) shake_.objects.push_back(o);
    }
    // With no objects collected no tween is started, and shaking stays false.
    if (shake_.objects.empty()) return;
    constexpr float kShakeMs = 150, kAmplitude = 3, kPi = 3.14159265f;
    constexpr float kSwings = 2;  // to and fro twice, dying away
    shake_.tween = eng::engine().tweens().progress(
        shake_.objects.front(), kShakeMs, delayMs, eng::Easing::Linear,
        [this](float p) {
            // The resting places are noted at the first step and not when the shake is asked for,
            // because the cards may still be moving during delayMs.
            if (shake_.rests.empty())
                for (const eng::ObjPtr& o : shake_.objects) shake_.rests.push_back(o->x);
            // The sine makes two full swings while 1 - p shrinks them to nothing. At p = 0.125 the
            // shift is 3 * 1 * 0.875, about 2.6; at p = 0.375 it is 3 * -1 * 0.625, about -1.9; at
            // p = 1 it is 0.
            const float dx = kAmplitude * std::sin(2 * kPi * kSwings * p) * (1 - p);
            for (std::size_t i = 0; i < shake_.objects.size(); ++i) shake_.objects[i]->x = shake_.rests[i] + dx;
        },
        kGameTag, [this] { settleShake(); });
}

void CardViews::settleShake() {
    // Back where they rest, and forgotten: a later glide or drag starts from there.
    eng::engine().tweens().cancel(shake_.tween);
    // If the shake is stopped before its first step, rests is empty and the objects stay where
    // they are.
    for (std::size_t i = 0; i < shake_.rests.size() && i < shake_.objects.size(); ++i)
        shake_.objects[i]->x = shake_.rests[i];
    // Drops the pointers to the objects, which also makes shaking return false.
    shake_ = Shake{};
}

// True from the moment shakeCards has found cards, waiting time included, until settleShake.
bool CardViews::shaking() const { return !shake_.objects.empty(); }

// Fades the image from back to front colours. The model must have set revealed beforehand, because
// markAnswering reads it.
void CardViews::cardRevealed(int cardId) {
    theme::updateColor(view(cardId).cardImage, "cardBack", "cardFront");
    markAnswering(cardId);
}

// The same order holds when a card is turned down again: markAnswering sees the new state and
// stops the card from answering if it lies in a column.
void CardViews::cardHidden(int cardId) {
    theme::updateColor(view(cardId).cardImage, "cardFront", "cardBack");
    markAnswering(cardId);
}

// Takes pile and revealed from the record as they are now, so it has to be called again after
// either changes. A face-down card outside the columns would still count as answering.
void CardViews::markAnswering(int cardId) {
    const Card& c = model_->table.card(cardId);
    // A face-down column card swallows a touch and does nothing: no pointing hand over it.
    view(cardId).cardImage->answersTouch = !(c.pile == Pile::Column && !c.revealed);
}

// Card ids run from 1 without gaps, so the walk ends at the first id that isCard refuses; with no
// cards it does nothing.
void CardViews::markAllAnswering() {
    for (int id = 1; isCard(id); ++id) markAnswering(id);
}

}  // namespace sol
