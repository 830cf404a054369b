// The referee on the table: after each move the position is checked a slice a frame (a timer
// of the frame's length, running only while there is work), and a position proven lost is told
// once on the message line, with the choice of going back to the latest winnable position or a
// new game. The search itself is the model's (hints/referee.h).
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "engine/log.h"
#include "rules/history.h"
#include "screens/announcer.h"
#include "table/scene/game.h"

namespace sol {

namespace {
constexpr const char* kLostMessage = "This deal can no longer be won";
constexpr double kFrameMs = 1000.0 / 60;
}  // namespace

void Game::refereeCheck(bool solved) {
    if (!refereeOn_ || rewinding_ || !referee_) return;
    hideLostNotice();  // a move answers the notice as well as its buttons do
    referee_->positionChanged(solved);
    auto& timers = eng::engine().timers();
    if (!referee_->busy()) {
        if (refereeTimer_) timers.cancel(refereeTimer_);
        refereeTimer_ = {};
        return;
    }
    // A timer of a frame's length while there is work, none when idle: the idle loop sleeps.
    if (!refereeTimer_ || !timers.isActive(refereeTimer_))
        refereeTimer_ = timers.after(viewPtr(), kFrameMs, [this](const eng::TimerEvent&) { onRefereeTick(); }, 0,
                                     kGameTag);
}

void Game::onRefereeTick() {
    const std::optional<Referee::Lost> lost = referee_->step();
    if (!referee_->busy()) {
        eng::engine().timers().cancel(refereeTimer_);
        refereeTimer_ = {};
    }
    if (lost) showLostNotice(*lost);
}

void Game::showLostNotice(const Referee::Lost& lost) {
    winnableIndex_ = lost.winnableIndex;
    const bool canUndo = winnableIndex_ >= 0 && winnableIndex_ < history().historyIndex;
    eng::log::line(std::string("Referee: the deal can no longer be won; ") +
                   (canUndo ? "the latest winnable position is move " + std::to_string(winnableIndex_)
                            : "no position of the history is winnable"));
    animateText(kLostMessage, md().cwc, aboveNewButton(2.5f), 2000, 14, true);
    notice_.show(canUndo);
    // Said as well as shown, with the choices that Tab reaches among the table's buttons.
    announcer::say(std::string(kLostMessage) + (canUndo ? ". Undo to Winnable or New Game." : ". New Game."));
}

void Game::hideLostNotice() {
    if (!notice_.shown()) return;
    notice_.hide();
    endHeldMessage();
}

void Game::undoToWinnable() {
    if (winnableIndex_ < 0) return;
    hideLostNotice();
    removeHighlightedObjects();
    // One check for the position reached, not one for each position passed on the way.
    rewinding_ = true;
    while (history().historyIndex > winnableIndex_ && history().hasPrevHistory()) {
        const int before = history().historyIndex;
        undoMove();
        if (history().historyIndex >= before) break;  // an entry that does not fit the table
    }
    rewinding_ = false;
    std::vector<AutoMove> moves;
    refereeCheck(model_.isGameSolved(moves));
}

void Game::newGameFromNotice() {
    hideLostNotice();
    // As the dialog's confirmation does, the advert included.
    md().action = "new";
    launchNewGame();
}

}  // namespace sol
