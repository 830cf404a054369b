// The overlay `winPanel`: the result of a won game over the table, shown once the win's show is
// over. It shows the score, time and moves of the game, marks for a new high score or best
// time, and two buttons: "New Game", which asks nothing since nothing is lost, and "Close",
// which leaves the won table to be looked at. Its answer is md().action: "" until a button is
// pressed (the back key leaves it so, as Close does), "new" for New Game. Whoever opened it
// hears of its closing through whenClosed, whatever the answer, and decides what follows.
// Invariants: it changes nothing but md().action; the statistics were recorded at the win.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/dialogPanel.h"
#include "screens/keyFocus.h"

namespace sol {

// What the panel shows of a won game.
struct WinResult {
    std::string score, time;
    int moves = 0;
    bool newHighScore = false, newBestTime = false;
};

class WinPanel : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { close(100); }
    // The table beneath is the one that saves and keeps its clock: it hears these as if in front.
    void onApplicationSuspend() override;
    void onApplicationResume() override;
    void applyTheme();

    void setResult(const WinResult& r);
    void whenClosed(std::function<void()> fn) { onClosed = std::move(fn); }

private:
    void answer(const std::string& action);
    void close(float fadeMs);
    eng::Scene* beneath() const;

    eng::GroupPtr group;
    DialogPanel dialog;
    struct Row {
        eng::ObjPtr label, value;
    };
    std::array<Row, 3> rows;  // score, time, moves
    float valuesRight = 0;  // the values' right edge
    eng::ObjPtr marks;
    std::array<Button, 2> buttons;  // "New Game", "Close"
    KeyFocus keys;                  // New Game answers Enter
    bool closing = false;
    std::function<void()> onClosed;
};

}  // namespace sol
