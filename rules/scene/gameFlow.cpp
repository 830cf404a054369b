// The table's game flow: the one-second clock, auto-complete, and the model's flow hooks (the
// undo/redo dimming after a move, the offer of auto-complete, the win, the Vegas recycle
// notice). The rules themselves are the model's; the HUD shows what the flow gives it.
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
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
    gameTimer_ = timers.after(1000, [this](const eng::TimerEvent&) { onGameTimerTick(); }, 0, kGameTag);
}

void Game::onGameTimerTick() {
    model_.clockTick();
    hud_.setTime(formatTime(model_.elapsedSeconds));
}

void Game::autoCompleteGame() {
    auto& e = eng::engine();
    const std::vector<AutoMove> moves = autoCompleteMoves_;

    const auto locked = hud_.buttons();
    for (Button* b : locked) b->canTouch = false;
    drag_.stockCanTouch = false;
    cards_.setCanTouch(false);

    hud_.autoCompleteButton.stopOfferFade();
    autoCompleteLockFades_.clear();
    autoCompleteLockFades_.push_back(fadeTo(hud_.autoCompleteButton.text, 0, 200));
    for (Button* b : locked) autoCompleteLockFades_.push_back(fadeTo(b->image, 0, 200));

    const int n = static_cast<int>(moves.size());
    for (int i = 1; i <= n; ++i) {
        const AutoMove m = moves[static_cast<std::size_t>(i - 1)];
        e.timers().after(
            i * 100.0,
            [this, m](const eng::TimerEvent&) {
                applyMove({m.cardId}, Pile::Foundation, m.foundationId, MoveKind::Move, true);
            },
            1, kGameTag);
    }
    // Created after the steps, so at the same due time it fires after the last one.
    e.timers().after(
        n * 100.0,
        [this](const eng::TimerEvent&) {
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
        },
        1, kGameTag);
}

// --- MoveObserver, flow side

void Game::moveStarted() {
    celebration_.end();  // an undo after the win: the table as it is, the New button at rest
    lastHint_.reset();
    preferences::add("totalMoves", 1);
}

void Game::layoutDone(bool autoStep) {
    if (!autoStep) updateUndRedo();
}

void Game::solvedChecked(bool solved, const std::vector<AutoMove>& moves) {
    autoCompleteMoves_ = moves;
    hud_.autoCompleteButton.setOffered(solved, true);
}

void Game::gameWonNow() {
    recordWinStatistics(model_);
    celebration_.start();
    const eng::ObjPtr& nb = hud_.newButton.image;
    animateText("Game Won!", md().cwc, nb ? nb->y - 2.5f * nb->height : md().chc, 2500, 14);
}

void Game::recycleRefused() {
    const float y = hud_.newButton.image ? hud_.newButton.image->y - 3 * hud_.newButton.image->height : md().chc;
    animateText(kNoRecycleMessage, md().cwc, y, 2000, 14);
}

}  // namespace sol
