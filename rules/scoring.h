// The score kept for each mode, and the texts of the score and the clock.
#pragma once
#include <string>

namespace sol {

// The running score, or the change one move made to it (the history keeps those).
struct ScoreState {
    std::string mode;  // "standard", "standard_timed", "vegas", "vegas_cumulative"; "" = none
    int standard = 0;
    int vegas = 0;
    int vegasCumulative = 0;
    bool operator==(const ScoreState&) const = default;
    // The counter of the mode, the one the table shows: dollars in the Vegas modes, else points.
    int shown() const;
};

// "vegas" and "vegas_cumulative": the modes that pay in dollars and limit the recycles.
bool isVegasMode(const std::string& mode);


std::string formatTime(int seconds);       // 7s, 1m 00s, 1h 02m 05s
std::string formatVegasScore(int amount);  // -$52, $0, $15
}
