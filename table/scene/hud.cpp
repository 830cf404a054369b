// The HUD's objects and what they show.
#include "table/scene/hud.h"

#include "app/md.h"
#include "rules/scoring.h"
#include "screens/theme.h"
#include "table/scene/tableDraw.h"

namespace sol {

namespace {

// A null object is skipped, so a count or time that arrives before its text is built changes
// nothing and does not crash.
void setText(const eng::ObjPtr& obj, const std::string& text) {
    if (obj) obj->setText(text);
}

}  // namespace

void TableHud::buildTexts(eng::Group* h, const TableGeometry& geo) {
    const Md& m = md();
    const float S = m.sizingRatio;
    const float T = geo.hudTop;
    const float W = geo.cardWidth;

    // Three rows, at 2, 4 and 6 percent of the content height below hudTop. With hudTop 40 and ach
    // 800 they lie at y 56, 72 and 88. The score change and the history count share the lowest
    // one.
    const float labelY = T + m.ach * 0.02f, valueY = T + m.ach * 0.04f, deltaY = T + m.ach * 0.06f;
    movesLabel = addTableText(h, "movesLabel", "Moves", m.cw * 0.25f, labelY, m.font2, 12 * S, 1);
    movesText = addTableText(h, "movesText", "0", m.cw * 0.25f, valueY, m.font, 12 * S, 1);
    scoreLabel = addTableText(h, "scoreLabel", "Score", m.cw * 0.5f, labelY, m.font2, 12 * S, 1);
    scoreText = addTableText(h, "scoreText", "0", m.cw * 0.5f, valueY, m.font, 12 * S, 1);
    timeLabel = addTableText(h, "timeLabel", "Time", m.cw * 0.75f, labelY, m.font2, 12 * S, 0);
    timeText = addTableText(h, "timeText", "0s", m.cw * 0.75f, valueY, m.font, 12 * S, 0);
    scoreDeltaText = addTableText(h, "scoreDeltaText", "", m.cw * 0.5f, deltaY, m.font2, 11 * S, 1);
    historyText = addTableText(h, "historyText", "", m.cw * 0.5f, deltaY, m.font2, 12 * S, 0);
    const float bottomRow = geo.bottomRowY;
    // One and a half card widths above the bottom row: bottomRowY 700 and a card width of 50 give
    // 625. buildButtons repeats this formula for Auto-Complete, so the message line and that
    // button share a height; change both together.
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
}

void TableHud::buildButtons(eng::Group* h, const TableGeometry& geo, int hintCount, bool showHintButton) {
    const Md& m = md();
    const float S = m.sizingRatio;
    const float W = geo.cardWidth;
    const float valueY = geo.hudTop + m.ach * 0.04f;
    const float bottomRow = geo.bottomRowY;
    const float autoY = bottomRow - W * 1.5f;
    const float disc = W * 0.4f;
    newButton.build(h, roundButton("newButton", "new", "assets/new.png", m.cw * 0.15f, bottomRow, W, disc));
    {
        // Undo and redo start at the same 0.5 that updateUndRedo uses for "nothing to do", so a
        // table with an empty history starts no fade.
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
    // Settings and theme stand in the row of the values, mirrored about the middle at 8 and 92
    // percent of the width.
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
    // The hint button is still built and only made transparent, so code that reaches its image or
    // text keeps working. Redo takes its place at 0.85 and undo goes to the middle, which leaves
    // New, undo and redo evenly spaced, 0.35 of the width apart. This has to follow the builds, as
    // it uses their objects.
    if (!showHintButton) {
        hintButton.image->alpha = 0;
        hintButton.icon->alpha = 0;
        hintButton.text->alpha = 0;
        redoButton.moveTo(m.cw * 0.85f);
        undoButton.moveTo(m.cw * 0.5f);
    }
}

void TableHud::applyTheme() {
    for (Button* b : buttons()) b->applyTheme();
    for (auto& t : {messageText, movesLabel, movesText, historyText, scoreLabel, scoreText, scoreDeltaText,
                    timeLabel, timeText})
        theme::setTheme(t, "ui");
}

void TableHud::updateTexts(const Klondike& model, const History& h) {
    const ScoreState& s = model.scoreState;
    setText(scoreText, isVegasMode(s.mode) ? formatVegasScore(s.shown()) : std::to_string(s.shown()));
    setText(movesText, std::to_string(model.moveCount));
    // Position, then length: five entries with two undone read "3/5", so three can be undone and
    // two redone.
    setText(historyText, std::to_string(h.historyIndex) + "/" + std::to_string(h.history.size()));
}

// Changes the look only: Game::undoMove and reapplyMove check the history's ends themselves. A
// null history dims both buttons. Both must be built first, as their images are read unchecked.
void TableHud::updateUndRedo(const History* h) {
    auto dim = [](Button& b, bool active) {
        const float target = active ? 1.f : 0.5f;
        // Both targets are exact as floats, so a button at rest compares equal and gets no new
        // tween.
        if (b.image->alpha != target) tweenGame(b.image, {{eng::Prop::Alpha, target}});
    };
    dim(undoButton, h && h->hasPrevHistory());
    dim(redoButton, h && h->hasNextHistory());
}

void TableHud::animateScoreText(const std::string& text) {
    if (!scoreDeltaText) return;
    scoreDeltaText->setText(text);
    // The fade-out is scheduled from the call, so a later call shortens nothing it started.
    tweenGame(scoreDeltaText, {{eng::Prop::Alpha, 1.f}}, 400);
    // The 2000 ms delay runs from the call, not from the end of the fade-in: the text is full from
    // 0.4 s, starts to fade at 2 s and is gone at 3 s.
    tweenGame(scoreDeltaText, {{eng::Prop::Alpha, 0.f}}, 1000, eng::Easing::OutQuad, 2000);
}

// Game::statusSentence reads the alpha of timeText to decide whether the time is spoken, so hiding
// it here also silences it.
void TableHud::showTimeLabels(bool timed) {
    const float alpha = timed ? 1.0f : 0.0f;
    if (timeLabel) timeLabel->alpha = alpha;
    if (timeText) timeText->alpha = alpha;
}

void TableHud::setTime(const std::string& text) { setText(timeText, text); }

void TableHud::setHintCount(int hintCount) { setText(hintButton.text, std::to_string(hintCount)); }

// A button missing from buttons() would get no touches here and no theme colours in applyTheme.
void TableHud::listen() {
    for (Button* b : buttons()) b->listen();
}

void TableHud::stopListening() {
    for (Button* b : buttons()) b->stopListening();
}

}  // namespace sol
