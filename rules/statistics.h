// Lifetime statistics kept in the preference store: what a deal and a win change.
#pragma once
#include <string>

#include "rules/klondike.h"

namespace sol {
// A deal: counted before its deal is taken from the catalogue, whose save then carries it.
void recordDealStatistics(int cardsToDraw);
// The deal came from a random shuffle.
void recordRandomDeal();
// The vegasCumulative counter a new deal starts from: the carried total less the stake of 52.
// A "vegas_cumulative" deal pays the stake at once (stored in memory), even if abandoned.
int dealVegasCumulativeStart(ScoringMode mode);
// Which records a win set, for the result shown at the win.
struct WinRecords {
    bool highScore = false;  // the mode's high score was raised
    bool bestTime = false;   // the draw count's best time was lowered (or set for the first time)
};
// The win of g (called once per game); writes the preference file.
WinRecords recordWinStatistics(const Klondike& g);
}
