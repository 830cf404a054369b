// The score kept for each mode, and the texts of the score and the clock.
#pragma once
#include <string>

#include "storage/scoringMode.h"

namespace sol {

// The running score, or the change one move made to it (the history keeps those).
struct ScoreState {
    ScoringMode mode = ScoringMode::None;  // None: a change that was never filled
    int standard = 0;
    int vegas = 0;
    int vegasCumulative = 0;
    bool operator==(const ScoreState&) const = default;
    // The counter of the mode, the one the table shows: dollars in the Vegas modes, else points.
    int shown() const;
};

std::string formatTime(int seconds);       // 7s, 1m 00s, 1h 02m 05s
std::string formatVegasScore(int amount);  // -$52, $0, $15
}
