// The scene `stats`: the lifetime statistics of the preferences as a four-column table, and a
// Reset button that sets the twenty statistics back to 0 at once (no confirmation).
//
// Invariants: `cells` holds every cell and line of the table and nothing else; the table shows
// the stored values as of its last build (on arrival and after a Reset).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/keyFocus.h"
#include "screens/screenFrame.h"

namespace sol {

// "%.1f%%" of won / played × 100, or "0%" when nothing was played.
std::string winRateText(double played, double won);
// "%dh %02dm %02ds", "%dm %02ds" or "%ds", fractions of a second dropped.
std::string durationText(double seconds);
// The twenty preferences a Reset sets to 0.
const std::vector<std::string>& statisticKeys();

class Stats : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { gotoSettings(); }

    void gotoSettings();
    void reset();

    // The table's cells and lines, in building order (tests read the texts).
    const std::vector<eng::ObjPtr>& tableCells() const { return cells; }
    ScreenFrame frame;

private:
    void buildTable();
    eng::GroupPtr group;
    std::vector<eng::ObjPtr> cells;
    float tableBottom = 0;
    Button resetButton;
    KeyFocus keys;
};

}  // namespace sol
