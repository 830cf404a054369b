// The table's head-up display: the moves, score and time texts, the score change, the message
// line and the seven buttons. It shows what it is given; the flow decides what that is.
// Invariants: every object lies in hudGroup, which draws above tableGroup; historyText stays
// at opacity 0; the buttons listen only while the table is shown.
#pragma once
#include <array>
#include <string>

#include "engine/engine.h"
#include "rules/history.h"
#include "rules/klondike.h"
#include "screens/button.h"
#include "table/scene/tableGeometry.h"

namespace sol {

class TableHud {
public:
    // The texts are made before the deck and the buttons after it, in the order they are drawn.
    void buildTexts(eng::Group* hud, const TableGeometry& geo);
    void buildButtons(eng::Group* hud, const TableGeometry& geo, int hintCount, bool showHintButton);
    void applyTheme();

    void updateTexts(const Klondike& model, const History& history);
    void updateUndRedo(const History* history);  // dims undo and redo when there is nothing to do
    void animateScoreText(const std::string& text);
    void showTimeLabels(bool timed);  // visible only in "standard_timed"
    void setTime(const std::string& text);
    void setHintCount(int hintCount);

    std::array<Button*, 7> buttons() {
        return {&newButton, &undoButton, &redoButton, &hintButton, &settingsButton, &themeButton, &autoCompleteButton};
    }
    std::array<const Button*, 7> buttons() const {
        return {&newButton, &undoButton, &redoButton, &hintButton, &settingsButton, &themeButton, &autoCompleteButton};
    }
    void listen();
    void stopListening();

    eng::ObjPtr movesLabel, movesText, scoreLabel, scoreText, timeLabel, timeText, scoreDeltaText, historyText,
        messageText;
    Button newButton, undoButton, redoButton, hintButton, settingsButton, themeButton, autoCompleteButton;
};

}  // namespace sol
