// The table's display of piles and cards: the slots, the stock's symbol and back image, and
// four objects per card (image, outline, rank label, suit symbol) with the placing tweens the
// model's moves trigger, the waste fan, column layouts and the face layouts "center", "top",
// "hide" and the waste strip.
// Invariants: the card records and pile lists are the model's and are never changed here except
// by distribute (which asks the model to deal) and a card's columnDisplay, the layout shown for
// it; the stock's back image is visible exactly while the stock holds cards and stays in front
// of them. Every object lies in tableGroup.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/klondike.h"
#include "table/scene/tableGeometry.h"

namespace sol {

// The four display objects of a card and its touch state.
struct CardView {
    eng::ObjPtr cardImage, cardImageStroke, rankText, suitImage;
    bool canTouch = true;
    bool isMoving = false, isMoved = false;
    float startX = 0, startY = 0;
    eng::ListenerId listener;
};

class CardViews {
public:
    void bind(Klondike& model, const TableGeometry& geo, eng::Group* tableGroup);

    // The slots in drawing order: tableArea, columns, foundations with their letters, the stock
    // with its symbol and back image, the waste.
    void buildPiles();
    void applyTheme();
    void updateStockPileIcon();

    // --- the cards' objects; each card's image calls onCardTouch while listening
    std::function<bool(int cardId, const eng::TouchEvent&)> onCardTouch;
    void createDeckImages();
    void deleteDeckImages();
    void listen();         // every card that is not listening
    void stopListening();
    void setCanTouch(bool on);
    bool hasCards() const { return !views_.empty(); }
    CardView& view(int cardId) { return views_[static_cast<std::size_t>(cardId - 1)]; }
    const CardView& view(int cardId) const { return views_[static_cast<std::size_t>(cardId - 1)]; }
    bool isCard(int cardId) const { return cardId >= 1 && static_cast<std::size_t>(cardId) <= views_.size(); }

    // --- motion
    void distribute();  // the model's deal plus its display
    void placeRestoredCards();  // a resumed game: column cards at their slots at once
    void applyInitialCardTransition();
    void moveCardToOriginalPosition(int cardId);
    void applyColumnCardsTransition(int columnId);
    void cardTransition(int cardId, FaceLayout mode);
    void moveCard(int cardId, float touchX, float touchY);
    void bringCardToFront(int cardId);
    float columnCardY(int columnId, int cardId) const;  // the card's home y in its column
    // A refused tap or drop: the cards shake sideways where they rest, 150 ms, after delayMs
    // (a drop's glide home first). A new shake, or settleShake, ends the last one in place.
    void shakeCards(const std::vector<int>& cardIds, float delayMs);
    void settleShake();
    bool shaking() const;

    // --- the model's move hooks, display side
    void cardPlaced(int cardId);
    void cardRevealed(int cardId);
    void cardHidden(int cardId);
    void columnChanged(int columnId) { applyColumnCardsTransition(columnId); }
    void wasteChanged() { layWasteTop(3); }

    eng::ObjPtr tableArea;
    std::array<eng::ObjPtr, 7> columnSlots;
    std::array<eng::ObjPtr, 4> foundationSlots, foundationIcons;
    eng::ObjPtr stockSlot, stockIcon, stockCard, wasteSlot;

private:
    void listenToCard(int cardId);
    void markAnswering(int cardId);  // whether the card answers a touch, as the pointer shows
    void markAllAnswering();
    void faceUp(int cardId);
    void moveCardToWastePile(int cardId, int slot);
    // The top `count` waste cards to their fan slots: the top on 3, then 2, 1, the rest on 0.
    void layWasteTop(std::size_t count);
    void faceLayout(int cardId, FaceLayout layout, float x, float y, float faceAlpha);

    Klondike* model_ = nullptr;
    const TableGeometry* geo_ = nullptr;
    eng::Group* group_ = nullptr;
    std::vector<CardView> views_;  // views_[id-1]
    struct Shake {
        eng::TweenId tween;
        std::vector<eng::ObjPtr> objects;
        std::vector<float> rests;  // their x at rest, taken as the shake starts
    } shake_;
};

}  // namespace sol
