// The table scene `game`. It joins the display-free Klondike model to its parts: the geometry
// (a value), the card views (piles and cards), the HUD (texts and buttons) and the drag; and it
// holds the game's flow — clock, auto-complete, saving and dealing — and the hint display.
// The rules live in the model; this scene observes it (MoveObserver) and hands each hook to
// the part that draws it.
//
// Files
//   table/scene/game.cpp          creation, show, hide, destroy; applyTheme; button actions; keys
//   table/scene/tableGeometry.*   where everything lies
//   table/scene/cardViews.*       slots, card objects, placing tweens, fans, face layouts, the deal
//   table/scene/hud.*             texts, buttons, updateTexts, updateUndRedo
//   table/scene/drag.h, touch.cpp card and stock touch, drop target, tap-to-move
//   table/scene/celebration.*     the win's cascade and the New button's pulse
//   table/scene/tableKeys.*       keyboard play: the focus, its ring, picking up and dropping by keys
//   table/scene/tableSpeech.*     card and pile names, the sentence of each move
//   table/scene/refereeNotice.*   the two choices under the referee's notice
//   rules/scene/gameFlow.cpp      clock, auto-complete, the model's flow hooks
//   rules/scene/gamePersist.cpp   saveGameState, loadGame, resetGameState, newGame, dialogs, suspend
//   hints/scene/hintDisplay.cpp   showHint, highlightObject, removeHighlightedObjects, animateText
//   hints/scene/refereeDisplay.cpp the referee: a check a slice a frame, the notice of a loss
//
// Invariants: every field is private; tests and tools act through the driver by object names
// and read the model and the geometry through the const accessors. Every timer, sequence and
// key listener of the table is bound to its view (or to the object it serves) and ends with it.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hints/hintEngine.h"
#include "hints/referee.h"
#include "table/scene/refereeNotice.h"
#include "rules/klondike.h"
#include "screens/winPanel.h"
#include "table/scene/cardViews.h"
#include "table/scene/celebration.h"
#include "table/scene/drag.h"
#include "table/scene/hud.h"
#include "table/scene/tableGeometry.h"
#include "table/scene/tableKeys.h"
#include "table/scene/tableSpeech.h"

namespace sol {

class Game : public eng::Scene, public MoveObserver {
public:
    // --- scene events
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    // Held cards go back; nothing else (the app stays on the table).
    void onBackButtonEvent() override { keys_.putBack(true); }
    void onApplicationSuspend() override;
    void onApplicationResume() override;

    // --- the table's operations
    void applyTheme();
    void updateUndRedo();
    void showThemes();
    void hideThemes();
    void showSettings();
    // The one way into the model for every touch, key, hint and auto-complete step.
    bool applyMove(const std::vector<int>& cards, Pile toPile, int toPileId, MoveKind kind,
                   bool autoStep = false) {
        return model_.applyMove(cards, toPile, toPileId, kind, autoStep);
    }
    void stockPileTouch() { model_.stockPileTouch(); }
    void undoMove();
    void reapplyMove();
    void updateTexts();
    void autoCompleteGame();
    bool saveGameState();
    bool loadGame();
    void resetGameState();
    void newGame();
    void showNewGameOverlay();
    void launchNewGame();
    // The result of the win over the table, once the show is over; its New Game deals at once.
    void showWinPanel();
    // On the faces read when the deck was dealt or restored: no string is compared per press.
    Hint getHint() const {
        Hint h;
        sol::getHint(model_, faces_, h);
        return h;
    }
    void showHint();
    // `held`: the message stays, faded in, until endHeldMessage (the referee's notice).
    void animateText(const std::string& text, float x, float y, float durationMs, float size, bool held = false);
    // The height of a message line this many button heights above the New button (the
    // content's middle before the HUD is built).
    float aboveNewButton(float heights) const;

    // --- read-only views
    const Klondike& model() const { return model_; }
    const TableGeometry& geometry() const { return geo_; }
    const std::optional<Hint>& lastHint() const { return lastHint_; }
    bool gameLoaded() const { return gameLoaded_; }
    // What the finger carries now, the touched card first (empty between touches).
    const std::vector<int>& draggedCards() const { return drag_.draggedCards(); }
    const std::vector<AutoMove>& autoCompleteMoves() const { return autoCompleteMoves_; }
    // Whether the named button, "stock" or "card N" answers touches now (auto-complete turns
    // them off while it plays); false for any other name.
    bool touchable(const std::string& name) const;
    const WinCelebration& celebration() const { return celebration_; }
    const TableKeys& keys() const { return keys_; }
    const MoveAnnouncer& moveSpeech() const { return speech_; }
    // "Score: 120. Moves: 15. Time: 2m 05s." as the HUD shows them.
    std::string statusSentence() const;
    // The table in front again (back from settings, the theme selector or an advert): "Table. " and the above.
    void sayTableInFront() const;
    // The referee of this table, or nullptr before the table is built.
    const Referee* referee() const { return referee_.get(); }

private:
    // The history the model records into: the one way to it, set once at creation.
    History& history() { return *model_.history; }
    // MoveObserver: the display side goes to the card views, the flow side stays here.
    void moveStarted() override;
    void cardPlaced(int cardId) override {
        cards_.cardPlaced(cardId);
        speech_.cardPlaced(cardId);
    }
    void cardRevealed(int cardId) override {
        cards_.cardRevealed(cardId);
        speech_.cardRevealed(cardId);
    }
    void cardHidden(int cardId) override {
        cards_.cardHidden(cardId);
        speech_.cardHidden(cardId);
    }
    void columnChanged(int columnId) override { cards_.columnChanged(columnId); }
    void wasteChanged() override { cards_.wasteChanged(); }
    void layoutDone(bool autoStep) override;
    void scoreShown(const std::string& text) override { hud_.animateScoreText(text); }
    void textsChanged() override { updateTexts(); }
    void solvedChecked(bool solved, const std::vector<AutoMove>& moves) override;
    void gameWonNow() override;
    void stockIconChanged() override { cards_.updateStockPileIcon(); }
    void recycleRefused() override;

    void winPanelClosed();
    void bindButtons();  // each HUD button to what it does
    bool onKey(const eng::KeyEvent& e);
    bool onShortcut(const eng::KeyEvent& e);  // the desktop's keys; true when it acted
    bool onPlayerKey(const eng::KeyEvent& e);  // the plain letters of keyboard play; true when it acted
    void startGameTimer();
    void onGameTimerTick();
    void showTimeLabels();
    void rebuildDeck();  // new card objects for a new deal
    void highlightObject(const eng::ObjPtr& target, int n);
    // The table's tweens, timers and sequences (tag kGameTag) wait under an overlay. A pause is
    // a state of the engine: the table lifts its own at the latest when it goes.
    void pauseUnderOverlay();
    void resumeFromOverlay();
    void removeHighlightedObjects();
    void endHeldMessage();  // fades out a held message line

    // The referee (hints/scene/refereeDisplay.cpp): after each move, `solved` when the table
    // already knows it is won.
    void refereeCheck(bool solved);
    void onRefereeTick();
    void showLostNotice(const Referee::Lost& lost);
    void hideLostNotice();
    void undoToWinnable();
    void newGameFromNotice();

    // --- settings read at creation
    int hintCount_ = 9999;
    std::string shuffleMethod_ = "winning";
    std::string gamePosition_ = "left";
    bool enableTapToMove_ = true;
    bool showHintButton_ = true;
    bool refereeOn_ = true;

    // --- the game
    Klondike model_;
    bool gameLoaded_ = false;
    long long saveGeneration_ = 0;  // the number of the last save of the game and its history
    std::optional<Hint> lastHint_;  // the hint shown since the last move, if any
    CardFaces faces_;               // the hint engine's reading of the deck, set with every deal and restore
    std::vector<AutoMove> autoCompleteMoves_;  // what the autoCompleteButton will play
    WinResult winResult_;  // the figures of the win, for the result panel

    // --- the parts
    TableGeometry geo_;
    eng::GroupPtr tableGroup_, hudGroup_;
    CardViews cards_;
    TableHud hud_;
    TableDrag drag_;
    WinCelebration celebration_;
    TableKeys keys_;
    MoveAnnouncer speech_;
    eng::ListenerId keyListener_;  // bound to the view; removed at hide (keys only while shown)

    // --- the flow's and the hint display's timers and sequences; each is bound to the view or
    // to the object it moves, and tagged kGameTag, so none outlives the table
    eng::TimerId gameTimer_;        // paused by id across a suspend
    eng::TimerId themeCycleTimer_;  // restarted by id by the developer key
    eng::SequenceId autoCompleteRun_;
    // Whether an auto-complete step still fits the table as it now lies.
    bool autoMoveFits(const AutoMove& m) const;
    void endAutoComplete();  // gives the table back after a run
    eng::SequenceId messageLine_;  // the message line's fade in, hold and fade out
    bool pausedUnderOverlay_ = false;
    std::vector<eng::ObjPtr> highlightedObjects_;
    // Fades started by the flow, cancelled by id so that colour fades on the same objects survive.
    std::vector<eng::TweenId> autoCompleteLockFades_;
    bool messageHeld_ = false;  // the message line shows the referee's notice until answered

    // --- the referee: its search, stepped by a frame timer that runs only while it has work
    std::unique_ptr<Referee> referee_;
    RefereeNotice notice_;
    eng::TimerId refereeTimer_;
    int winnableIndex_ = -1;  // where "Undo to Winnable" goes
    bool rewinding_ = false;  // the undos of "Undo to Winnable" are checked once, at the end
};

}  // namespace sol
