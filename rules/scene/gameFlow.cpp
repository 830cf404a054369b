// The table's game flow: score, moves and clock texts, the one-second clock, the undo and redo
// buttons with their hold-to-repeat, auto-complete, and the model's flow hooks (the win,
// the stock icon, the Vegas recycle notice). The rules themselves are the model's.
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"

namespace sol {

namespace {

constexpr const char* kNoRecycleMessage =
    "In Vegas mode, you can go through the stockpile only a limited number of times. No more recycles left!";

eng::TweenId fadeTo(const eng::ObjPtr& obj, float alpha, float timeMs, float delayMs = 0) {
    return Game::tweenGame(obj, {{eng::Prop::Alpha, alpha}}, timeMs, eng::Easing::OutQuad, delayMs);
}

void setText(const eng::ObjPtr& obj, const std::string& text) {
    if (obj) obj->setText(text);
}

}  // namespace

void Game::updateTexts() {
    const ScoreState& s = model.scoreState;
    setText(scoreText, isVegasMode(s.mode) ? formatVegasScore(s.shown()) : std::to_string(s.shown()));
    setText(movesText, std::to_string(model.moveCount));
    const History& h = history();
    setText(historyText, std::to_string(h.historyIndex) + "/" + std::to_string(h.history.size()));
}

void Game::animateScoreText(const std::string& text) {
    if (!scoreDeltaText) return;
    scoreDeltaText->setText(text);
    // The fade-out is scheduled from the call, so a later call shortens nothing it started.
    fadeTo(scoreDeltaText, 1, 400);
    fadeTo(scoreDeltaText, 0, 1000, 2000);
}

void Game::updateStockPileIcon() {
    if (!stockIcon) return;
    stockIcon->imagePath = model.stockIconIsCross() ? "assets/stockPileCross.png" : "assets/stockPileCircle.png";
    eng::engine().markDirty();
    theme::setTheme(stockIcon, "pile");
}

void Game::startGameTimer() {
    auto& timers = eng::engine().timers();
    if (gameTimer) timers.cancel(gameTimer);
    gameTimer = timers.after(1000, [this](const eng::TimerEvent&) { onGameTimerTick(); }, 0, kGameTag);
}

void Game::onGameTimerTick() {
    model.clockTick();
    setText(timeText, formatTime(model.elapsedSeconds));
}

void Game::autoCompleteGame() {
    auto& e = eng::engine();
    const std::vector<AutoMove> moves = autoCompleteMoves;

    const auto locked = hudButtons();
    for (Button* b : locked) b->canTouch = false;
    stockCanTouch = false;
    for (CardView& v : cardViews) v.canTouch = false;

    autoCompleteButton.stopOfferFade();
    autoCompleteLockFades.clear();
    autoCompleteLockFades.push_back(fadeTo(autoCompleteButton.text, 0, 200));
    for (Button* b : locked) autoCompleteLockFades.push_back(fadeTo(b->image, 0, 200));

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
            for (eng::TweenId id : autoCompleteLockFades) tw.cancel(id);
            autoCompleteLockFades.clear();
            for (Button* b : {&newButton, &undoButton, &redoButton, &hintButton, &themeButton, &settingsButton})
                b->canTouch = true;
            stockCanTouch = true;
            for (CardView& v : cardViews) v.canTouch = true;
            fadeTo(newButton.image, 1, 200);
            fadeTo(themeButton.image, 1, 200);
            fadeTo(settingsButton.image, 1, 200);
            if (showHintButton) fadeTo(hintButton.image, 1, 200);
            updateUndRedo();
        },
        1, kGameTag);
}

// --- MoveObserver, flow side

void Game::moveStarted() {
    lastHint.reset();
    preferences::add("totalMoves", 1);
}

void Game::layoutDone(bool autoStep) {
    if (!autoStep) updateUndRedo();
}

void Game::scoreShown(const std::string& text) { animateScoreText(text); }

void Game::textsChanged() { updateTexts(); }

void Game::solvedChecked(bool solved, const std::vector<AutoMove>& moves) {
    autoCompleteMoves = moves;
    autoCompleteButton.setOffered(solved, true);
}

void Game::gameWonNow() { recordWinStatistics(model); }

void Game::stockIconChanged() { updateStockPileIcon(); }

void Game::recycleRefused() {
    const float y = newButton.image ? newButton.image->y - 3 * newButton.image->height : md().chc;
    animateText(kNoRecycleMessage, md().cwc, y, 2000, 14);
}

}  // namespace sol
