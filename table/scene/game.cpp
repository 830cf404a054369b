// The table scene: its lifecycle, the theme colouring, the undo/redo dimming, the actions of
// the HUD buttons, the theme selector and settings passages, the desktop's shortcuts, the keys of
// keyboard play and the developer keys (plain letters, in the simulator environment only).
// Invariants: every display object lives in tableGroup (piles, cards, highlights) or hudGroup
// (texts, buttons); positions in tableGroup are table coordinates, tableShiftY above the screen's.
#include "table/scene/game.h"

#include <cstdlib>
#include <string>

#include "app/md.h"
#include "app/sceneNames.h"
#include "app/tags.h"
#include "engine/log.h"
#include "screens/announcer.h"
#include "screens/theme.h"
#include "screens/themeSelector.h"
#include "storage/preferences.h"
#include "storage/utils.h"
#include "table/cards.h"

namespace sol {

namespace {

nlohmann::json hintToJson(const Hint& h) {
    nlohmann::json j = nlohmann::json::object();
    j["cards"] = h.cards;
    if (h.hasMove()) {
        j["fromPile"] = pileName(h.fromPile);
        j["fromPileId"] = h.fromPileId;
        j["toPile"] = pileName(h.toPile);
        j["toPileId"] = h.toPileId;
    }
    return j;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void Game::create() {
    // 1. Settings fixed for the scene's life.
    model_.cardsToDraw = preferences::getInt("cardsToDraw");
    hintCount_ = preferences::getInt("hintCount");
    shuffleMethod_ = preferences::getString("shuffleMethod");
    gamePosition_ = preferences::getString("gamePosition");
    enableTapToMove_ = preferences::getBool("enableTapToMove");
    showHintButton_ = preferences::getBool("showHintButton");
    refereeOn_ = preferences::getBool("enableReferee");
    if (gamePosition_ != "left" && gamePosition_ != "right") {
        eng::log::line("Table: unknown layout \"" + gamePosition_ + "\", using \"left\"");
        gamePosition_ = "left";
    }

    model_.observer = this;
    model_.history = &sol::history();
    // Slices measured on the phone's clock, which the headless tests hold still.
    referee_ = std::make_unique<Referee>(Referee::gameLimits(), [] {
        return static_cast<std::int64_t>(eng::engine().services().wallClockSeconds() * 1e6);
    });
    referee_->watch(model_);

    // 2. Groups; they enter the view at the end so that hudGroup draws above tableGroup.
    tableGroup_ = eng::addGroup(nullptr);
    tableGroup_->name = "tableGroup";
    tableGroup_->alpha = 0;
    hudGroup_ = eng::addGroup(nullptr);
    hudGroup_->name = "hudGroup";

    // 3. Table geometry and piles.
    geo_ = TableGeometry::compute(md(), gamePosition_ == "right" ? TableSide::Right : TableSide::Left);
    cards_.bind(model_, geo_, tableGroup_.get());
    cards_.buildPiles();
    drag_.bind(*this, cards_, enableTapToMove_);
    drag_.beforeTouch = [this] { removeHighlightedObjects(); };
    cards_.onCardTouch = [this](int cardId, const eng::TouchEvent& e) { return drag_.onCardTouch(cardId, e); };

    // 4. HUD texts.
    hud_.buildTexts(hudGroup_.get(), geo_);

    // 5-8. The deck, then the saved game or a new deal, then the cards' display.
    if (auto deck = cards::create(eng::engine().files())) {
        model_.table.deck = std::move(*deck);
    } else {
        eng::log::line("Table: no deck could be built from cards.json; the table stays empty");
    }
    if (model_.table.deck.cards.size() == 52) {
        gameLoaded_ = loadGame();
        if (!gameLoaded_) newGame();
        cards_.createDeckImages();
        if (gameLoaded_)
            cards_.placeRestoredCards();
        else
            cards_.distribute();
    }

    // 9. Buttons.
    hud_.buildButtons(hudGroup_.get(), geo_, hintCount_, showHintButton_);
    for (Button* b : hud_.buttons()) b->beforeTouch = [this] { removeHighlightedObjects(); };
    bindButtons();
    notice_.build(hudGroup_.get(), geo_);
    notice_.onUndo = [this] { undoToWinnable(); };
    notice_.onNewGame = [this] { newGameFromNotice(); };
    for (Button* b : {&notice_.undoButton, &notice_.newGameButton}) b->beforeTouch = [this] { removeHighlightedObjects(); };
    celebration_.bind(cards_, model_, geo_, hudGroup_.get(), hud_.newButton);
    celebration_.afterShow = [this] { showWinPanel(); };
    // The pulse points at New: it stops as New is touched, before the press look takes over.
    // Its key may come during the cascade too: the cards go straight home, as the dialog that
    // follows pauses every glide.
    hud_.newButton.beforeTouch = [this] {
        removeHighlightedObjects();
        celebration_.end(WinCelebration::Return::AtOnce);
    };
    eng::Scene::view().insert(tableGroup_);
    eng::Scene::view().insert(hudGroup_);

    // 10. Keyboard play and what the table says.
    speech_.bind(model_);
    keys_.bind(model_, cards_, drag_, geo_, tableGroup_.get(),
               {&hud_.settingsButton, &hud_.themeButton, &hud_.newButton, &hud_.undoButton, &hud_.redoButton,
                &hud_.hintButton, &hud_.autoCompleteButton, &notice_.undoButton, &notice_.newGameButton});
    keys_.beforeKey = [this] { removeHighlightedObjects(); };
    keys_.listen(viewPtr());
}

std::string Game::statusSentence() const {
    auto text = [](const eng::ObjPtr& o) { return o ? o->text : std::string(); };
    std::string s = "Score: " + text(hud_.scoreText) + ". Moves: " + text(hud_.movesText) + ".";
    if (hud_.timeText && hud_.timeText->alpha > 0) s += " Time: " + text(hud_.timeText) + ".";
    return s;
}

void Game::sayTableInFront() const { announcer::say("Table. " + statusSentence()); }

void Game::show(eng::Phase phase) {
    auto& e = eng::engine();
    if (phase == eng::Phase::Will) {
        tableGroup_->y = geo_.tableShiftY;
        updateUndRedo();
        applyTheme();
        // The HUD fades in with the scene: a resumed game's moves and score show from the start.
        updateTexts();
        return;
    }
    if (e.scenes().find(kScenes.settings)) e.scenes().removeScene(kScenes.settings);
    keyListener_ = e.addKeyListener(viewPtr(), [this](const eng::KeyEvent& k) { return onKey(k); });
    cards_.applyInitialCardTransition();
    tableGroup_->alpha = 1;
    if (gameLoaded_) {
        std::vector<AutoMove> moves;
        const bool solved = model_.isGameSolved(moves);
        autoCompleteMoves_ = moves;
        hud_.autoCompleteButton.setOffered(solved, false);
    }
    startGameTimer();
    cards_.listen();
    drag_.listenToStock();
    hud_.listen();
    notice_.listen();
    refereeCheck(false);
    for (Button* b : {&hud_.undoButton, &hud_.redoButton, &hud_.newButton, &hud_.hintButton, &hud_.autoCompleteButton})
        b->canTouch = true;
    sayTableInFront();
    if (e.keyFocusShown()) keys_.layoutDone();  // came back by keys: the ring shows at once
}

void Game::hide(eng::Phase phase) {
    if (phase != eng::Phase::Will) return;
    auto& e = eng::engine();
    // The table's motion stops where it stands as it goes: its tweens and the sequences that
    // move its objects (the view stays a while, until the settings screen removes the scene).
    e.tweens().cancelAll();
    celebration_.end(WinCelebration::Return::AtOnce);
    e.sequences().cancelWithin(view());
    drag_.endDrag();
    keys_.putBack(false);  // held cards are back home when the table shows again
    // Removed by hand: the developer keys work only while the table shows, and the view that
    // owns the listener outlives the hide.
    if (keyListener_) e.removeKeyListener(keyListener_);
    keyListener_ = {};
    cards_.stopListening();
    drag_.stopListening();
    hud_.stopListening();
    notice_.stopListening();
    if (referee_) referee_->stop();
    if (refereeTimer_) e.timers().cancel(refereeTimer_);
    refereeTimer_ = {};
}

void Game::destroy() {
    // The timers, sequences and key listener end with the groups and the view they are bound to;
    // the celebration's own motion is ended here, without its return.
    celebration_.end(WinCelebration::Return::None);
    resumeFromOverlay();  // a pause left standing would freeze the next table's tagged motion
    if (tableGroup_) tableGroup_->remove();
    if (hudGroup_) hudGroup_->remove();
    model_.observer = nullptr;
}

void Game::rebuildDeck() {
    celebration_.end(WinCelebration::Return::None);  // the old cards go, and the old win with them
    drag_.endDrag();  // a drag of the old cards ends with them
    keys_.putBack(false);  // and so do cards held by keys
    cards_.deleteDeckImages();
    newGame();
    hud_.setTime("0s");
    cards_.createDeckImages();
    cards_.distribute();
}

bool Game::touchable(const std::string& name) const {
    if (name == "stock") return drag_.stockCanTouch;
    if (name.rfind("card ", 0) == 0) {
        const int id = std::atoi(name.c_str() + 5);
        return cards_.isCard(id) && cards_.view(id).canTouch;
    }
    for (const Button* b : hud_.buttons())
        if (b->image && b->image->name == name) return b->canTouch;
    return false;
}

// ---------------------------------------------------------------- colours

void Game::applyTheme() {
    if (md().background) theme::setTheme(md().background, "bg");
    cards_.applyTheme();
    hud_.applyTheme();
    keys_.applyTheme();
    notice_.applyTheme();
}

void Game::undoMove() {
    if (!model_.history || model_.history->historyIndex <= 0) return announcer::say("Nothing to undo.");
    speech_.expect(MoveAnnouncer::Kind::Undo);
    model_.undoMove();
    speech_.expect(MoveAnnouncer::Kind::Move);  // an entry that did not fit: the next move is plain
}

void Game::reapplyMove() {
    const History* h = model_.history;
    if (!h || h->historyIndex >= static_cast<int>(h->history.size())) return announcer::say("Nothing to redo.");
    speech_.expect(MoveAnnouncer::Kind::Redo);
    model_.reapplyMove();
    speech_.expect(MoveAnnouncer::Kind::Move);
}

void Game::updateUndRedo() { hud_.updateUndRedo(&history()); }

void Game::updateTexts() { hud_.updateTexts(model_, history()); }

// ---------------------------------------------------------------- theme selector and settings

void Game::showThemes() {
    auto& e = eng::engine();
    if (!e.scenes().isRegistered(kScenes.themeSelector)) {
        eng::log::line("Table: the theme selector is not available");
        return;
    }
    pauseUnderOverlay();
    saveGameState();
    e.scenes().openOverlay(kScenes.themeSelector, 200, true, [this](eng::Scene* opened) {
        if (auto* selector = dynamic_cast<ThemeSelector*>(opened)) {
            selector->whenChosen([this] { applyTheme(); });
            selector->whenClosed([this] { hideThemes(); });
        }
    });
}

void Game::hideThemes() {
    resumeFromOverlay();
    sayTableInFront();
}

// By tag, not by owner: the theme's colour fades (untagged) run on behind the selector, and
// the touch rules stay the overlay's.
void Game::pauseUnderOverlay() {
    eng::engine().pauseTagged(kGameTag);
    pausedUnderOverlay_ = true;
    keys_.setCovered(true);
}

void Game::resumeFromOverlay() {
    if (!pausedUnderOverlay_) return;
    pausedUnderOverlay_ = false;
    eng::engine().resumeTagged(kGameTag);
    keys_.setCovered(false);
}

void Game::showSettings() {
    auto& e = eng::engine();
    if (!e.scenes().isRegistered(kScenes.settings)) {
        eng::log::line("Table: the settings screen is not available");
        return;
    }
    tableGroup_->alpha = 0;
    e.cancelTagged(kGameTag);
    saveGameState();
    keys_.keepSpotForNextTable();
    e.scenes().changeScene(kScenes.settings, 200);
}

// ---------------------------------------------------------------- HUD buttons

// The buttons that leave the table or cover it drop their backdrop at once.
void Game::bindButtons() {
    hud_.newButton.onAction = [this](Button& b) {
        b.hideBackdrop();
        showNewGameOverlay();
    };
    hud_.autoCompleteButton.onAction = [this](Button&) { autoCompleteGame(); };
    hud_.hintButton.onAction = [this](Button&) { showHint(); };
    hud_.themeButton.onAction = [this](Button& b) {
        b.hideBackdrop();
        showThemes();
    };
    hud_.settingsButton.onAction = [this](Button& b) {
        b.hideBackdrop();
        showSettings();
    };
    hud_.undoButton.onAction = [this](Button&) { undoMove(); };
    hud_.redoButton.onAction = [this](Button&) { reapplyMove(); };
}

// ---------------------------------------------------------------- keys

// What a desktop player expects, each as its button or the stock would do it: only with the
// table in front (no dialog above it) and only while that button or the stock answers touches.
bool Game::onShortcut(const eng::KeyEvent& e) {
    if (!eng::engine().scenes().overlayName().empty()) return false;
    const eng::KeyModifiers& mods = e.modifiers;
    const bool ctrlOnly = mods.ctrl && !mods.alt && !mods.super;
    const std::string& k = e.keyName;
    Button* button = nullptr;
    if (ctrlOnly && !mods.shift && k == "z") {
        button = &hud_.undoButton;
    } else if (ctrlOnly && ((mods.shift && k == "z") || (!mods.shift && k == "y"))) {
        button = &hud_.redoButton;
    } else if ((ctrlOnly && !mods.shift && k == "n") || (!mods.command() && k == "f2")) {
        button = &hud_.newButton;
    } else if (!mods.command() && k == "space") {
        if (!drag_.stockCanTouch) return true;
        removeHighlightedObjects();  // as every touch of the table does
        stockPileTouch();
        return true;
    } else {
        return false;
    }
    button->activate();  // as a tap of it would, and only when a tap would answer
    return true;
}

// Keyboard play's letters, in every build (in the simulator they win over the developer's U,
// R and H, which do the same or nearly). Each acts as its button, only while it answers.
bool Game::onPlayerKey(const eng::KeyEvent& e) {
    if (e.modifiers.command() || e.modifiers.shift) return false;
    const std::string& k = e.keyName;
    if (k == "i") {
        announcer::say(statusSentence());
        return true;
    }
    if (k == "f") {
        announcer::say(speech::describeFoundations(model_));
        return true;
    }
    Button* button = k == "h"   ? &hud_.hintButton
                     : k == "u" ? &hud_.undoButton
                     : k == "r" ? &hud_.redoButton
                     : k == "n" ? &hud_.newButton
                     : k == "a" ? &hud_.autoCompleteButton
                                : nullptr;
    if (!button) return false;
    if (k == "h" && md().deviceEnvironment == "simulator") utils::printTable(hintToJson(getHint()));  // as the developer's H did
    // The key follows its button's lock exactly, in every build: under Auto-Complete nothing of
    // these acts.
    if (!button->activate()) announcer::say(k == "a" ? "Auto-Complete is not offered now." : "Not available now.");
    return true;
}

bool Game::onKey(const eng::KeyEvent& e) {
    if (e.phase != eng::KeyPhase::Down) return false;
    if (onShortcut(e)) return true;
    if (!eng::engine().scenes().overlayName().empty()) return false;  // the dialog's keys
    if (keys_.onKey(e, drag_.stockCanTouch)) return true;
    if (onPlayerKey(e)) return true;
    // The developer keys are the plain letters: with Ctrl, Alt or Super held a key is a
    // shortcut of the desktop (Ctrl+Z is no clean table, Ctrl+Q no re-colouring). They exist
    // only for the developer: in a player's build a stray letter must not hide the HUD or
    // cycle the themes.
    if (e.modifiers.command()) return false;
    Md& m = md();
    if (m.deviceEnvironment != "simulator") return false;
    const std::string& k = e.keyName;
    // U, R and H are keyboard play's (undo, redo, hint) and never reach here.
    if (k == "q") {
        m.prevTheme = 1;
        m.currentTheme = 4;
        applyTheme();
    } else if (k == "w") {
        highlightObject(cards_.stockSlot, 1);
    } else if (k == "m") {
        animateText("\xF0\x9F\x9B\x91 No more moves available!", m.cwc, aboveNewButton(2), 2000, 14);
    } else if (k == "z") {
        for (auto& o : {hud_.settingsButton.image, hud_.themeButton.image, hud_.timeLabel, hud_.timeText,
                        hud_.movesLabel, hud_.movesText, hud_.scoreLabel, hud_.scoreText})
            o->alpha = 0;
    } else if (k == "t") {
        if (themeCycleTimer_) eng::engine().timers().cancel(themeCycleTimer_);
        themeCycleTimer_ = eng::engine().timers().after(
            viewPtr(), 1000,
            [this](const eng::TimerEvent&) {
                Md& mm = md();
                mm.prevTheme = mm.currentTheme;
                mm.currentTheme = mm.currentTheme % 35 + 1;
                applyTheme();
            },
            34, kGameTag);
    }
    return false;
}

}  // namespace sol
