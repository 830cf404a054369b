// Lifetime statistics kept in the preference store: what a deal and a win change.
#pragma once
#include "rules/klondike.h"

namespace sol {
void recordDealStatistics(int cardsToDraw, bool randomShuffle);
// The win of g (called once per game); writes the preference file.
void recordWinStatistics(const Klondike& g);
}
