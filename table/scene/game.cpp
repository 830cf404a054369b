// The table scene: its geometry, pile objects, HUD texts and buttons, its lifecycle, the
// theme colouring, the undo/redo dimming, the HUD button handler and the developer keys.
// Invariants: every display object lives in tableGroup (piles, cards, highlights) or hudGroup
// (texts, buttons); positions in tableGroup are table coordinates, tableShiftY above the screen's.
#include "table/scene/game.h"

#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "engine/log.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "storage/utils.h"

namespace sol {

namespace {

eng::ObjPtr newSlot(eng::Group* g, const std::string& name, float x, float y, float w, float h) {
    auto o = eng::addImage(g, "assets/card_empty.png", w, h);
    o->x = x;
    o->y = y;
    o->name = name;
    return o;
}

eng::ObjPtr newHudText(eng::Group* g, const std::string& name, const std::string& text, float x, float y,
                       const std::string& font, float size, float alpha) {
    eng::TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.font = font;
    o.fontSize = size;
    auto t = eng::addText(g, o);
    t->name = name;
    t->alpha = alpha;
    return t;
}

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

// ---------------------------------------------------------------- geometry

void Game::buildGeometry() {
    const Md& m = md();
    geo = TableGeometry::compute(m, gamePosition == "right" ? TableSide::Right : TableSide::Left);
    eng::Group* g = tableGroup.get();
    tableArea = eng::addRect(g, geo.areaX, geo.areaY, geo.areaWidth, geo.areaHeight);
    tableArea->name = "tableArea";
    tableArea->fill = eng::Color{1, 1, 1, 1};
    tableArea->alpha = 0;
    const float W = geo.cardWidth, H = geo.cardHeight;

    for (int i = 0; i < 7; ++i)
        columnSlots[static_cast<std::size_t>(i)] =
            newSlot(g, "column " + std::to_string(i + 1), geo.columnX[static_cast<std::size_t>(i)], geo.columnY, W, H);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string name = "foundation " + std::to_string(i + 1);
        foundationSlots[k] = newSlot(g, name, geo.foundationX[k], geo.topRowY, W, H);
        foundationIcons[k] = newHudText(g, name + " letter", "A", geo.foundationX[k], geo.topRowY - H * 0.15f, m.font,
                                        W * 0.7f, 1);
    }
    stockSlot = newSlot(g, "stock", geo.stockX, geo.topRowY, W, H);
    stockIcon = eng::addImage(g, "assets/stockPileCircle.png", W * 0.6f, W * 0.6f);
    stockIcon->name = "stockIcon";
    stockIcon->x = geo.stockX;
    stockIcon->y = geo.topRowY;
    stockCard = eng::addImage(g, "assets/card.png", W + 1, H + 1);
    stockCard->name = "stockCard";
    stockCard->x = geo.stockX;
    stockCard->y = geo.topRowY;
    wasteSlot = newSlot(g, "waste", geo.wasteX, geo.topRowY, W, H);
    wasteSlot->alpha = 0;
}

// ---------------------------------------------------------------- HUD

namespace {

ButtonSpec roundButton(const std::string& name, const std::string& action, const std::string& image, float x,
                       float y, float size, float discRadius) {
    ButtonSpec b;
    b.name = name;
    b.action = action;
    b.image = image;
    b.x = x;
    b.y = y;
    b.width = b.height = size;
    b.discRadius = discRadius;
    return b;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void Game::create() {
    const Md& m = md();
    const float S = m.sizingRatio;
    const float T = m.statusBarHeight - m.bleedHeightHalf;

    // 1. Settings fixed for the scene's life.
    model.cardsToDraw = preferences::getInt("cardsToDraw");
    hintCount = preferences::getInt("hintCount");
    shuffleMethod = preferences::getString("shuffleMethod");
    gamePosition = preferences::getString("gamePosition");
    enableTapToMove = preferences::getBool("enableTapToMove");
    showHintButton = preferences::getBool("showHintButton");
    if (gamePosition != "left" && gamePosition != "right") {
        eng::log::line("Table: unknown layout \"" + gamePosition + "\", using \"left\"");
        gamePosition = "left";
    }

    model.observer = this;
    model.history = &sol::history();

    // 2. Groups; they enter the view at the end so that hudGroup draws above tableGroup.
    tableGroup = eng::addGroup(nullptr);
    tableGroup->name = "tableGroup";
    tableGroup->alpha = 0;
    hudGroup = eng::addGroup(nullptr);
    hudGroup->name = "hudGroup";

    // 3. Table geometry and piles.
    buildGeometry();
    const float W = geo.cardWidth;

    // 4. HUD texts.
    eng::Group* h = hudGroup.get();
    const float labelY = T + m.ach * 0.02f, valueY = T + m.ach * 0.04f, deltaY = T + m.ach * 0.06f;
    movesLabel = newHudText(h, "movesLabel", "Moves", m.cw * 0.25f, labelY, m.font2, 12 * S, 1);
    movesText = newHudText(h, "movesText", "0", m.cw * 0.25f, valueY, m.font, 12 * S, 1);
    scoreLabel = newHudText(h, "scoreLabel", "Score", m.cw * 0.5f, labelY, m.font2, 12 * S, 1);
    scoreText = newHudText(h, "scoreText", "0", m.cw * 0.5f, valueY, m.font, 12 * S, 1);
    timeLabel = newHudText(h, "timeLabel", "Time", m.cw * 0.75f, labelY, m.font2, 12 * S, 0);
    timeText = newHudText(h, "timeText", "0s", m.cw * 0.75f, valueY, m.font, 12 * S, 0);
    scoreDeltaText = newHudText(h, "scoreDeltaText", "", m.cw * 0.5f, deltaY, m.font2, 11 * S, 1);
    historyText = newHudText(h, "historyText", "", m.cw * 0.5f, deltaY, m.font2, 12 * S, 0);
    const float bottomRow = 0.9f * (m.ch + m.bleedHeightHalf);
    const float autoY = bottomRow - W * 1.5f;
    {
        eng::TextOptions o;
        o.x = m.cw * 0.5f;
        o.y = autoY;
        o.width = m.cw * 0.8f * S;
        o.font = m.font2;
        o.fontSize = 12 * S;
        messageText = eng::addText(h, o);
        messageText->name = "messageText";
    }

    // 5-8. The deck, then the saved game or a new deal, then the cards' display.
    if (auto deck = cards::create(eng::engine().files())) {
        model.table.deck = std::move(*deck);
    } else {
        eng::log::line("Table: no deck could be built from cards.json; the table stays empty");
    }
    if (model.table.deck.cards.size() == 52) {
        gameLoaded = loadGame();
        if (!gameLoaded) newGame();
        createDeckImages();
        if (gameLoaded)
            placeRestoredCards();
        else
            distribute();
    }

    // 9. Buttons.
    const float disc = W * 0.4f;
    newButton.build(h, roundButton("newButton", "new", "assets/new.png", m.cw * 0.15f, bottomRow, W, disc));
    {
        ButtonSpec undo = roundButton("undoButton", "undo", "assets/undo.png", m.cw * 0.383f, bottomRow, W, disc);
        undo.alpha = 0.5f;
        undo.holdRepeatMs = 200;
        undoButton.build(h, undo);
        ButtonSpec redo = roundButton("redoButton", "redo", "assets/redo.png", m.cw * 0.616f, bottomRow, W, disc);
        redo.alpha = 0.5f;
        redo.holdRepeatMs = 200;
        redoButton.build(h, redo);
    }
    {
        ButtonSpec hint = roundButton("hintButton", "hint", "assets/hint.png", m.cw * 0.85f, bottomRow, W, disc);
        // The count is kept but never shown; the press look leaves it alone.
        hint.label = ButtonLabel{std::to_string(hintCount), m.font2, 12 * S, -W * 0.5f, 0, false};
        hintButton.build(h, hint);
    }
    settingsButton.build(h, roundButton("settingsButton", "settings", "assets/settings.png", m.cw * 0.08f, valueY,
                                        W * 0.4f, disc));
    themeButton.build(h, roundButton("themeButton", "theme", "assets/theme.png", m.cw * 0.92f, valueY, W * 0.4f, disc));
    {
        const float bw = m.cw * 0.4f * S;
        ButtonSpec solve;
        solve.name = "autoCompleteButton";
        solve.action = "solve";
        solve.image = "assets/buttonStroke.png";
        solve.x = m.cw * 0.5f;
        solve.y = autoY;
        solve.width = bw;
        solve.height = bw * 0.25f;
        solve.alpha = 0;  // offered only when the position is solved
        solve.label = ButtonLabel{"Auto-Complete", m.font2, 14 * S, 0, 0, true};
        autoCompleteButton.build(h, solve);
    }
    for (Button* b : hudButtons()) {
        b->beforeTouch = [this] { removeHighlightedObjects(); };
        b->onAction = [this](Button& pressed) { onButtonAction(pressed); };
    }
    eng::Scene::view().insert(tableGroup);
    eng::Scene::view().insert(hudGroup);
    if (!showHintButton) {
        hintButton.image->alpha = 0;
        hintButton.icon->alpha = 0;
        hintButton.text->alpha = 0;
        redoButton.moveTo(m.cw * 0.85f);
        undoButton.moveTo(m.cw * 0.5f);
    }
}

void Game::show(eng::Phase phase) {
    auto& e = eng::engine();
    if (phase == eng::Phase::Will) {
        tableGroup->y = geo.tableShiftY;
        updateUndRedo();
        applyTheme();
        return;
    }
    if (e.scenes().find("settings")) e.scenes().removeScene("settings");
    keyListener = e.addKeyListener([this](const eng::KeyEvent& k) { return onKey(k); });
    applyInitialCardTransition();
    tableGroup->alpha = 1;
    if (gameLoaded) {
        std::vector<AutoMove> moves;
        const bool solved = model.isGameSolved(moves);
        autoCompleteMoves = moves;
        autoCompleteButton.setOffered(solved, false);
    }
    updateTexts();
    startGameTimer();
    // The cards listen from their creation; a table shown again after a hide gets them back.
    for (std::size_t i = 0; i < cardViews.size(); ++i)
        if (!cardViews[i].listener) listenToCard(static_cast<int>(i) + 1);
    stockListener = stockSlot->addTouchListener([this](const eng::TouchEvent& t) { return onStockTouch(t); });
    for (Button* b : hudButtons()) b->listen();
    for (Button* b : {&undoButton, &redoButton, &newButton, &hintButton, &autoCompleteButton}) b->canTouch = true;
}

void Game::hide(eng::Phase phase) {
    if (phase != eng::Phase::Will) return;
    auto& e = eng::engine();
    e.tweens().cancelAll();
    endDrag();
    if (keyListener) e.removeKeyListener(keyListener);
    keyListener = 0;
    for (CardView& v : cardViews) {
        if (v.cardImage && v.listener) v.cardImage->removeTouchListener(v.listener);
        v.listener = 0;
    }
    if (stockSlot && stockListener) stockSlot->removeTouchListener(stockListener);
    stockListener = 0;
    for (Button* b : hudButtons()) b->stopListening();
}

void Game::destroy() {
    // Timers that call back into this scene must not outlive it.
    auto& timers = eng::engine().timers();
    for (eng::TimerId t : {gameTimer, highlightPulseTimer, messageTimer, themeCycleTimer})
        if (t) timers.cancel(t);
    gameTimer = highlightPulseTimer = messageTimer = themeCycleTimer = 0;
    for (Button* b : hudButtons()) b->stopListening();
    if (keyListener) eng::engine().removeKeyListener(keyListener);
    keyListener = 0;
    if (tableGroup) tableGroup->remove();
    if (hudGroup) hudGroup->remove();
    model.observer = nullptr;
}

// ---------------------------------------------------------------- colours

void Game::applyTheme() {
    if (md().background) theme::setTheme(md().background, "bg");
    for (auto& s : columnSlots) theme::setTheme(s, "pile");
    for (std::size_t i = 0; i < 4; ++i) {
        theme::setTheme(foundationSlots[i], "pile");
        theme::setTheme(foundationIcons[i], "pile");
    }
    theme::setTheme(stockSlot, "pile");
    theme::setTheme(stockIcon, "pile");
    theme::setTheme(wasteSlot, "pile");
    theme::setTheme(stockCard, "cardBack");
    for (std::size_t i = 0; i < cardViews.size(); ++i) {
        const Card& c = model.table.deck.cards[i];
        CardView& v = cardViews[i];
        theme::setTheme(v.cardImage, c.revealed ? "cardFront" : "cardBack");
        theme::setTheme(v.rankText, c.color);
        theme::setTheme(v.suitImage, c.color);
    }
    for (Button* b : hudButtons()) b->applyTheme();
    for (auto& t : {messageText, movesLabel, movesText, historyText, scoreLabel, scoreText, scoreDeltaText,
                    timeLabel, timeText})
        theme::setTheme(t, "ui");
}

void Game::updateUndRedo() {
    const History* h = model.history;
    auto dim = [](Button& b, bool active) {
        const float target = active ? 1.f : 0.5f;
        if (b.image->alpha != target) tweenGame(b.image, {{eng::Prop::Alpha, target}});
    };
    dim(undoButton, h && h->hasPrevHistory());
    dim(redoButton, h && h->hasNextHistory());
}

// ---------------------------------------------------------------- theme selector and settings

void Game::showThemes() {
    auto& e = eng::engine();
    if (!e.scenes().isRegistered("themeSelector")) {
        eng::log::line("Table: the theme selector is not available");
        return;
    }
    e.tweens().pauseTag(kGameTag);
    e.timers().pauseTag(kGameTag);
    saveGameState();
    e.scenes().openOverlay("themeSelector", 200, true);
}

void Game::hideThemes() {
    auto& e = eng::engine();
    e.tweens().resumeTag(kGameTag);
    e.timers().resumeTag(kGameTag);
}

void Game::showSettings() {
    auto& e = eng::engine();
    if (!e.scenes().isRegistered("settings")) {
        eng::log::line("Table: the settings screen is not available");
        return;
    }
    tableGroup->alpha = 0;
    e.tweens().cancelTag(kGameTag);
    e.timers().cancelTag(kGameTag);
    saveGameState();
    e.scenes().changeScene("settings", 200);
}

// ---------------------------------------------------------------- HUD buttons

void Game::onButtonAction(Button& b) {
    if (b.action == "new") {
        b.hideBackdrop();
        showNewGameOverlay();
    } else if (b.action == "solve") {
        autoCompleteGame();
    } else if (b.action == "hint") {
        showHint();
    } else if (b.action == "theme") {
        b.hideBackdrop();
        showThemes();
    } else if (b.action == "settings") {
        b.hideBackdrop();
        showSettings();
    } else if (b.action == "undo") {
        undoMove();
    } else if (b.action == "redo") {
        reapplyMove();
    }
}

// ---------------------------------------------------------------- developer keys

bool Game::onKey(const eng::KeyEvent& e) {
    if (e.phase != eng::KeyPhase::Down) return false;
    Md& m = md();
    const std::string& k = e.keyName;
    if (k == "u") {
        undoMove();
    } else if (k == "r") {
        reapplyMove();
    } else if (k == "h") {
        utils::printTable(hintToJson(getHint()));
    } else if (k == "q") {
        m.prevTheme = 1;
        m.currentTheme = 4;
        applyTheme();
    } else if (k == "w") {
        highlightObject(stockSlot, 1);
    } else if (k == "m") {
        animateText("\xF0\x9F\x9B\x91 No more moves available!", m.cwc,
                    newButton.image->y - newButton.image->height * 2, 2000, 14);
    } else if (k == "z") {
        for (auto& o : {settingsButton.image, themeButton.image, timeLabel, timeText, movesLabel, movesText,
                        scoreLabel, scoreText})
            o->alpha = 0;
    } else if (k == "t") {
        if (themeCycleTimer) eng::engine().timers().cancel(themeCycleTimer);
        themeCycleTimer = eng::engine().timers().after(
            1000,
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
