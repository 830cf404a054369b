// The table's game flow: the one-second clock, auto-complete, and the model's flow hooks (the
// undo/redo dimming after a move, the offer of auto-complete, the win, the Vegas recycle
// notice). The rules themselves are the model's; the HUD shows what the flow gives it.
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
#include "screens/announcer.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "table/scene/tableDraw.h"

namespace sol {

namespace {

constexpr const char* kNoRecycleMessage =
    "In Vegas mode, you can go through the stockpile only a limited number of times. No more recycles left!";

eng::TweenId fadeTo(const eng::ObjPtr& obj, float alpha, float timeMs, float delayMs = 0) {
    return tweenGame(obj, {{eng::Prop::Alpha, alpha}}, timeMs, eng::Easing::OutQuad, delayMs);
}


}  // namespace

void Game::startGameTimer() {
    auto& timers = eng::engine().timers();
    if (gameTimer_) timers.cancel(gameTimer_);
    gameTimer_ = timers.after(viewPtr(), 1000, [this](const eng::TimerEvent&) { onGameTimerTick(); }, 0, kGameTag);
}

void Game::onGameTimerTick() {
    model_.clockTick();
    hud_.setTime(formatTime(model_.elapsedSeconds));
}

void Game::autoCompleteGame() {
    auto& e = eng::engine();
    const std::vector<AutoMove> moves = autoCompleteMoves_;

    const auto locked = hud_.buttons();
    // A hold of undo or redo by another finger stops here: its repeat would undo under the run.
    for (Button* b : locked) {
        b->canTouch = false;
        b->cancelHold();
    }
    drag_.stockCanTouch = false;
    cards_.setCanTouch(false);

    hud_.autoCompleteButton.stopOfferFade();
    autoCompleteLockFades_.clear();
    // The Auto-Complete button's own fade is not among the fades the unlock cuts: a run of one
    // card ends halfway through it, and the button must still go.
    Button& offer = hud_.autoCompleteButton;
    fadeTo(offer.text, 0, 200);
    fadeTo(offer.image, 0, 200);
    for (Button* b : locked)
        if (b != &offer) autoCompleteLockFades_.push_back(fadeTo(b->image, 0, 200));

    // One sequence plays the moves, one every 100 ms, and then gives the table back: cancelled
    // or paused as one, and gone with the view.
    if (autoCompleteRun_) e.sequences().cancel(autoCompleteRun_);  // never two runs over one table
    eng::Sequence run = e.sequence(viewPtr(), kGameTag);
    for (const AutoMove& m : moves) {
        run.delay(100).call([this, m] {
            // The table changed under the run (no button or key can, but a call from outside
            // might): it ends rather than build a foundation out of order.
            if (!autoMoveFits(m)) {
                eng::engine().sequences().cancel(autoCompleteRun_);
                autoCompleteRun_ = {};
                endAutoComplete();
                return;
            }
            applyMove({m.cardId}, Pile::Foundation, m.foundationId, MoveKind::Move, true);
        });
    }
    run.call([this] { endAutoComplete(); });
    autoCompleteRun_ = run.start();
}

bool Game::autoMoveFits(const AutoMove& m) const {
    // Never a foundation's card (an Ace would fit another empty foundation); the legality test
    // comes first, as it refuses an id that is no card.
    return model_.isLegalMove({m.cardId}, Pile::Foundation, m.foundationId) &&
           model_.table.card(m.cardId).pile != Pile::Foundation;
}

void Game::endAutoComplete() {
    auto& tw = eng::engine().tweens();
    for (eng::TweenId id : autoCompleteLockFades_) tw.cancel(id);
    autoCompleteLockFades_.clear();
    for (Button* b : {&hud_.newButton, &hud_.undoButton, &hud_.redoButton, &hud_.hintButton,
                      &hud_.themeButton, &hud_.settingsButton})
        b->canTouch = true;
    drag_.stockCanTouch = true;
    cards_.setCanTouch(true);
    fadeTo(hud_.newButton.image, 1, 200);
    fadeTo(hud_.themeButton.image, 1, 200);
    fadeTo(hud_.settingsButton.image, 1, 200);
    if (showHintButton_) fadeTo(hud_.hintButton.image, 1, 200);
    updateUndRedo();
}

// --- MoveObserver, flow side

void Game::moveStarted() {
    keys_.tableChanged();
    speech_.moveStarted();
    celebration_.end();  // an undo after the win: the table as it is, the New button at rest
    lastHint_.reset();
    preferences::add("totalMoves", 1);
}

void Game::layoutDone(bool autoStep) {
    if (!autoStep) updateUndRedo();
    speech_.layoutDone();
    keys_.layoutDone();
}

void Game::solvedChecked(bool solved, const std::vector<AutoMove>& moves) {
    autoCompleteMoves_ = moves;
    hud_.autoCompleteButton.setOffered(solved, true);
    refereeCheck(solved);
}

void Game::gameWonNow() {
    const WinRecords records = recordWinStatistics(model_);
    const ScoreState& s = model_.scoreState;
    winResult_ = {isVegasMode(s.mode) ? formatVegasScore(s.shown()) : std::to_string(s.shown()),
                  formatTime(model_.elapsedSeconds), model_.moveCount, records.highScore, records.bestTime};
    celebration_.start();
    animateText("Game Won!", md().cwc, aboveNewButton(2.5f), 2500, 14);
    // Said once, in full, at the win: the result panel that follows the show only names itself.
    announcer::say(winSentence(winResult_));
}

void Game::recycleRefused() {
    animateText(kNoRecycleMessage, md().cwc, aboveNewButton(3), 2000, 14);
    announcer::say("No more passes through the stock.");
}

}  // namespace sol
