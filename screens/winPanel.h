// The overlay `winPanel`: the result of a won game over the table, shown once the win's show is
// over. It shows the score, time and moves of the game, marks for a new high score or best
// time, and two buttons: "New Game", which asks nothing since nothing is lost, and "Close",
// which leaves the won table to be looked at. Its answer is md().action: "" until a button is
// pressed (the back key leaves it so, as Close does), "new" for New Game. Whoever opened it
// hears of its closing through whenClosed, whatever the answer, and decides what follows.
// Invariants: it changes nothing but md().action; the statistics were recorded at the win.
#pragma once
#include <array>
#include <string>

#include "screens/buttonDialog.h"

namespace sol {

// What the panel shows of a won game.
struct WinResult {
    std::string score, time;
    int moves = 0;
    bool newHighScore = false, newBestTime = false;
};

// "Game won! Score: 120. Time: 2m 05s. Moves: 95. New high score! New best time!": the marks
// only where set, one space between sentences.
std::string winSentence(const WinResult& r);

class WinPanel : public ButtonDialog {
public:
    void create() override;
    // The table beneath is the one that saves and keeps its clock: it hears these as if in front.
    void onApplicationSuspend() override;
    void onApplicationResume() override;
    void applyTheme() override;

    void setResult(const WinResult& r);

private:
    eng::Scene* beneath() const;

    struct Row {
        eng::ObjPtr label, value;
    };
    std::array<Row, 3> rows;  // score, time, moves
    float valuesRight = 0;  // the values' right edge
    eng::ObjPtr marks;
    std::array<Button, 2> buttons;  // "New Game", "Close"; New Game answers Enter
};

}  // namespace sol
