// The table scene `game`: geometry, piles, HUD and buttons, the cards' display and motion,
// touch input, and — in files of their own under rules/ and hints/ — the game's flow (clock,
// undo and redo buttons, auto-complete, saving, dealing) and the hint display.
// The rules live in the display-free Klondike model; this scene observes it and draws.
//
// Files
//   table/game.cpp        creation, show, hide, destroy; geometry; applyTheme; buttons; keys
//   table/cardMotion.cpp  card display objects, placing tweens, fans, face layouts, the deal
//   table/touch.cpp       card and stock touch, drop target, tap-to-move
//   rules/gameFlow.cpp    score texts, clock, undo/redo buttons, auto-complete, win hooks
//   rules/gamePersist.cpp saveGameState, loadGame, resetGameState, newGame, dialogs, suspend
//   hints/hintDisplay.cpp showHint, highlightObject, removeHighlightedObjects, animateText
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hints/hintEngine.h"
#include "rules/klondike.h"

namespace sol {

// A HUD button: an image carrying an action, a pressed backdrop, maybe a label.
struct Button {
    eng::ObjPtr image;
    eng::ObjPtr icon;
    eng::ObjPtr text;
    std::string action;
    bool canTouch = false;
    eng::ListenerId listener = 0;
    std::vector<AutoMove> moves;  // autoCompleteButton: what auto-complete will play
};

// The four display objects of a card and its touch state.
struct CardView {
    eng::ObjPtr cardImage, cardImageStroke, rankText, suitImage;
    bool canTouch = true;
    bool isMoving = false, isMoved = false;
    float startX = 0, startY = 0;
    eng::ListenerId listener = 0;
};

// The result of getPileTouched.
struct DropTarget {
    Pile pile = Pile::None;
    int foundationId = 0;
    int columnId = 0;
    int cardId = 0;
};

class Game : public eng::Scene, public MoveObserver {
public:
    // --- scene events
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override {}
    void onApplicationSuspend() override;
    void onApplicationResume() override;

    // --- settings read at creation
    int hintCount = 9999;
    std::string shuffleMethod = "winning";
    std::string gamePosition = "left";
    bool enableTapToMove = true;
    bool showHintButton = true;

    // --- the game
    Klondike model;
    bool gameLoaded = false;
    std::optional<Hint> lastHint;  // the hint shown since the last move, if any

    // --- geometry (content coordinates within tableGroup)
    float cardWidth = 0, cardHeight = 0, fanOffset = 0, slotWidth = 0, tableShiftY = 0;
    float dir = 1;  // +1 "left", -1 "right"
    std::array<float, 7> columnX{};
    std::array<float, 4> foundationX{};
    float stockX = 0, wasteX = 0, topRowY = 0, columnY = 0;

    // --- display
    eng::GroupPtr tableGroup, hudGroup;
    eng::ObjPtr tableArea;
    std::array<eng::ObjPtr, 7> columnSlots;
    std::array<eng::ObjPtr, 4> foundationSlots, foundationIcons;
    eng::ObjPtr stockSlot, stockIcon, stockCard, wasteSlot;
    bool stockCanTouch = true;
    eng::ListenerId stockListener = 0;
    std::vector<CardView> cardViews;  // cardViews[id-1]
    CardView& view(int cardId) { return cardViews[static_cast<std::size_t>(cardId - 1)]; }
    const CardView& view(int cardId) const { return cardViews[static_cast<std::size_t>(cardId - 1)]; }

    eng::ObjPtr movesLabel, movesText, scoreLabel, scoreText, timeLabel, timeText, scoreDeltaText,
        historyText, messageText;
    Button newButton, undoButton, redoButton, hintButton, settingsButton, themeButton, autoCompleteButton;
    std::array<Button*, 7> hudButtons() {
        return {&newButton, &undoButton, &redoButton, &hintButton, &settingsButton, &themeButton, &autoCompleteButton};
    }
    eng::ListenerId keyListener = 0;

    // --- timers
    eng::TimerId gameTimer = 0;
    eng::TimerId undoRedoTimer = 0;
    int undoRedoCount = 0;  // 0: the timer has not fired yet
    eng::TimerId highlightPulseTimer = 0;
    eng::TimerId messageTimer = 0;
    eng::TimerId themeCycleTimer = 0;
    std::vector<eng::ObjPtr> highlightedObjects;
    // Fades started by the flow, cancelled by id so that colour fades on the same objects survive.
    eng::TweenId messageFade = 0;
    std::array<eng::TweenId, 2> autoCompleteFades{};
    std::vector<eng::TweenId> autoCompleteLockFades;

    // --- drag state
    std::vector<int> draggedCards;
    Pile dragSourcePile = Pile::None;
    bool dragAllowed = false;
    std::optional<DropTarget> previewTarget;

    // ===== table/game.cpp
    void buildGeometry();
    void applyTheme();
    void updateUndRedo();
    void showThemes();
    void hideThemes();
    void showSettings();
    bool onButtonTouch(Button& b, const eng::TouchEvent& e);
    bool onKey(const eng::KeyEvent& e);
    void applyMove(const std::vector<int>& cards, Pile toPile, int toPileId, MoveKind kind,
                   bool autoStep = false) {
        model.applyMove(cards, toPile, toPileId, kind, autoStep);
    }

    // ===== table/cardMotion.cpp
    void createDeckImages();
    void listenToCard(int cardId);  // the card touch handler on the card's image
    void deleteDeckImages();
    void faceUp(int cardId);
    void distribute();  // the model's deal plus its display
    void moveCardToWastePile(int cardId, int slot);
    // The top `count` waste cards to their fan slots: the top on 3, then 2, 1, the rest on 0.
    void layWasteTop(std::size_t count);
    void moveCardToOriginalPosition(int cardId);
    void applyColumnCardsTransition(int columnId);
    void cardTransition(int cardId, FaceLayout mode);
    void moveCard(int cardId, float touchX, float touchY);
    void applyInitialCardTransition();
    void placeRestoredCards();  // a resumed game: column cards at their slots at once
    // MoveObserver, display side
    void cardPlaced(int cardId) override;
    void cardRevealed(int cardId) override;
    void cardHidden(int cardId) override;
    void columnChanged(int columnId) override;
    void wasteChanged() override;

    // Display helpers shared by the table's files (table/cardMotion.cpp).
    // The table's standard tween: 200 ms, quadratic ease-out, tag "game".
    static eng::TweenId tweenGame(const eng::ObjPtr& obj, std::vector<std::pair<eng::Prop, float>> to,
                                  float timeMs = 200, eng::Easing easing = eng::Easing::OutQuad,
                                  float delayMs = 0);
    float columnCardY(int columnId, int cardId) const;  // the card's home y in its column
    void fanSlotCenter(int slot, float& x, float& y) const;
    void faceLayout(int cardId, FaceLayout layout, float x, float y, float faceAlpha);
    void bringCardToFront(int cardId);
    void sendDraggedHome();  // the cards of a touch that lands nowhere go back to their places

    // ===== table/touch.cpp
    int dragTouchId = -1;      // the finger that owns the drag; a second finger is ignored
    bool stockPressed = false; // the empty stock's slot saw the press of this touch
    bool onCardTouch(int cardId, const eng::TouchEvent& e);
    bool onStockTouch(const eng::TouchEvent& e);
    void endDrag();  // empties the drag state
    bool draggedRunIntact() const;  // the dragged cards still lie on top of their pile, in order
    static float getOverlapArea(const eng::DisplayObject& a, const eng::DisplayObject& b);
    DropTarget getPileTouched(int cardId);
    bool autoApplyMove(const std::vector<int>& cards);

    // ===== rules/gameFlow.cpp
    void updateTexts();
    void animateScoreText(const std::string& text);
    void updateStockPileIcon();
    void startGameTimer();
    void onGameTimerTick();
    void undoMove() { model.undoMove(); }
    void reapplyMove() { model.reapplyMove(); }
    void undoRedoPressed(const std::string& action);
    void undoRedoReleased(const std::string& action);
    void autoCompleteGame();
    void setAutoCompleteOffer(bool solved, bool animate);
    // MoveObserver, flow side
    void moveStarted() override;
    void layoutDone(bool autoStep) override;
    void scoreShown(const std::string& text) override;
    void textsChanged() override;
    void solvedChecked(bool solved, const std::vector<AutoMove>& moves) override;
    void gameWonNow() override;
    void stockIconChanged() override;
    void recycleRefused() override;

    // ===== rules/gamePersist.cpp
    bool saveGameState();
    bool loadGame();
    void resetGameState();
    void newGame();
    void showNewGameOverlay();
    void launchNewGame();
    void showTimeLabels();  // visible only in "standard_timed"

    // ===== hints/hintDisplay.cpp
    Hint getHint() const { return sol::getHint(model); }
    void showHint();
    void highlightObject(const eng::ObjPtr& target, int n);
    void removeHighlightedObjects();
    void animateText(const std::string& text, float x, float y, float durationMs, float size);
};

}  // namespace sol
