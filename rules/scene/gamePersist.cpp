// Saving, resuming and dealing the table's game, the new-game dialog's opening and closing
// around it, and the app's suspend and resume. The game is written only at the save moments
// (New, the theme selector, the settings, a suspend); a deal writes an empty record at once.
#include <memory>
#include <string>

#include "ads/adMethod.h"
#include "app/md.h"
#include "app/sceneNames.h"
#include "app/tags.h"
#include "engine/log.h"
#include "hints/shuffles.h"
#include "rules/gameState.h"
#include "rules/history.h"
#include "rules/historyCheck.h"
#include "rules/statistics.h"
#include "rules/scoring.h"
#include "screens/newGame.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "table/scene/tableDraw.h"

namespace sol {

namespace {
constexpr const char* kStateFile = "gameState.json";
constexpr const char* kDamagedNotice = "The saved game was damaged: a new game is dealt";
}  // namespace

bool Game::saveGameState() {
    // A table without its deck (no usable card list) must never be written over a good game.
    if (model_.table.deck.cards.size() != 52) return eng::log::line("No deck: the saved game is left as it is"), false;
    // As a pair, so that a restart never finds the game and its history out of step; both
    // carry the save's number, so a save cut short between its renames can be finished.
    return gamesave::prettySavePair(eng::engine().files(), gameStateToJson(model_), kStateFile, history().toJson(),
                                    "history.json", eng::Folder::Documents, ++saveGeneration_);
}

bool Game::loadGame() {
    const auto saved = gamesave::load(eng::engine().files(), kStateFile);
    if (!saved) {
        // Missing or empty is the ordinary first start; anything else was damaged.
        const auto text = eng::engine().files().readText(kStateFile, eng::Folder::Documents);
        if (text && text->find_first_not_of(" \t\r\n") != std::string::npos) {
            eng::log::line("Saved game unreadable, dealing a new one: gameState.json is not JSON");
            eng::engine().services().notice(kDamagedNotice);
        }
        return false;
    }
    if (!saved->is_object() || !saved->contains("deck")) {
        if (!saved->is_object() || !saved->empty()) {
            eng::log::line("Saved game refused, dealing a new one: gameState.json holds no \"deck\"");
            eng::engine().services().notice(kDamagedNotice);
        }
        return false;
    }

    // The whole file is checked before anything is taken from it: a damaged or hand-edited
    // record never leaves a half-restored table.
    std::string why;
    if (!gameStateFromJson(*saved, model_, why)) {
        eng::log::line("Saved game refused, dealing a new one: " + why);
        eng::engine().services().notice(kDamagedNotice);
        return false;
    }
    faces_ = cardFacesOf(model_.table.deck);
    hud_.setTime(formatTime(model_.elapsedSeconds));
    saveGeneration_ = gamesave::saveGenerationOf(*saved).value_or(0);

    // A history that cannot belong to this table is dropped (its load logged why): the game
    // goes on without undo rather than replaying impossible moves.
    if (!history().load(eng::engine().files()) || !historyFitsGame(history(), model_))
        history().reset(eng::engine().files());

    showTimeLabels();
    cards_.updateStockPileIcon();
    return true;
}

void Game::resetGameState() {
    if (model_.table.deck.cards.size() != 52) return;  // see saveGameState
    gamesave::prettySave(eng::engine().files(), nlohmann::json::object(), kStateFile);
    history().reset(eng::engine().files());
}

void Game::newGame() {
    // A hint of the last game names card ids that mean other cards now.
    lastHint_.reset();

    const int draw = preferences::getInt("cardsToDraw");
    Deck& deck = model_.table.deck;
    // Without a usable card list there is no game: an empty table counts as no game played
    // and pays no stake.
    const bool dealt = deck.cards.size() == 52;
    if (dealt) recordDealStatistics(draw);
    else eng::log::line("No usable card list: the empty table is not counted as a game");
    bool random = true;
    // "hard" deals from the Hard lists as "winning" does from the catalogue; an empty list deals at random.
    if (shuffleMethod_ == "winning" || shuffleMethod_ == "hard") {
        if (auto deal = shuffles().getShuffle(shuffleMethod_ == "hard")) random = !deck.loadCards(*deal);
    }
    if (random) {
        deck.shuffle(eng::engine().random());
        if (dealt) recordRandomDeal();
    }
    faces_ = cardFacesOf(deck);

    const ScoringMode mode = scoringModeFromName(preferences::getString("scoreMode"));
    // The stake is paid at the deal, so an abandoned game keeps it paid.
    model_.resetForDeal(draw, mode,
                        dealt ? dealVegasCumulativeStart(mode) : preferences::getInt("vegasCumulativeScore"));
    model_.isRandomShuffle = random;

    showTimeLabels();
    cards_.updateStockPileIcon();
    resetGameState();
}

void Game::showNewGameOverlay() {
    // The pulse asked for this; a cascade would only hang in the air under the dialog.
    celebration_.end(WinCelebration::Return::AtOnce);
    auto& e = eng::engine();
    if (!e.scenes().isRegistered(kScenes.newGame)) {
        eng::log::line("The new game dialog is not registered; the game goes on");
        return;
    }
    pauseUnderOverlay();  // the table's motion and clock wait for the answer
    saveGameState();
    e.scenes().openOverlay(kScenes.newGame, 200, true, [this](eng::Scene* opened) {
        if (auto* dialog = dynamic_cast<NewGame*>(opened)) {
            dialog->whenClosed([this] { launchNewGame(); });
        } else {
            // No answer will come: the table must not stay frozen beneath whatever opened.
            eng::log::line("The new game dialog did not open; the game goes on");
            resumeFromOverlay();
        }
    });
}

void Game::showWinPanel() {
    auto& e = eng::engine();
    // Over the table alone: a dialog opened meanwhile keeps the front, and New is pointed at.
    if (!e.scenes().isRegistered(kScenes.winPanel) || e.scenes().overlay()) return celebration_.pointAtNew();
    pauseUnderOverlay();
    e.scenes().openOverlay(kScenes.winPanel, 200, true, [this](eng::Scene* opened) {
        if (auto* panel = dynamic_cast<WinPanel*>(opened)) {
            panel->setResult(winResult_);
            panel->whenClosed([this] { winPanelClosed(); });
        } else {
            eng::log::line("The result panel did not open; the table goes on");
            resumeFromOverlay();
            celebration_.pointAtNew();
        }
    });
}

void Game::winPanelClosed() {
    // Its New Game is a confirmed new game: dealt at once, an advert first when one is ready.
    if (md().action == "new") return launchNewGame();
    resumeFromOverlay();
    celebration_.pointAtNew();
}

void Game::launchNewGame() {
    auto& e = eng::engine();
    resumeFromOverlay();
    if (md().action != "new") return;
    if (md().adPlayable) {
        // The advert lies over the table; once it closes, the table is what is in front. Said only
        // while this table is still the scene.
        std::weak_ptr<eng::Group> table = viewPtr();
        adMethod::showAdmobIntAd([this, table] {
            if (auto view = table.lock(); view && !view->isRemoved()) sayTableInFront();
        });
    }

    removeHighlightedObjects();
    hideLostNotice();
    rebuildDeck();
    if (referee_) referee_->newDeal();
    refereeCheck(false);
    applyTheme();
    e.timers().after(viewPtr(), 200, [this](const eng::TimerEvent&) { cards_.applyInitialCardTransition(); }, 1, kGameTag);
    updateUndRedo();
    updateTexts();
    autoCompleteMoves_.clear();
    hud_.autoCompleteButton.setOffered(false, false);
}

void Game::onApplicationSuspend() {
    auto& timers = eng::engine().timers();
    if (gameTimer_) timers.pause(gameTimer_);
    saveGameState();  // writes the history too
}

void Game::onApplicationResume() {
    if (gameTimer_) eng::engine().timers().resume(gameTimer_);
}

void Game::showTimeLabels() { hud_.showTimeLabels(model_.scoreState.mode == ScoringMode::StandardTimed); }

}  // namespace sol
