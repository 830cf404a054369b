// The score of each mode and the texts of the score and the clock.
#include "rules/scoring.h"

#include <cstdio>
#include <cstdlib>

namespace sol {

int ScoreState::shown() const {
    switch (mode) {
        case ScoringMode::Vegas: return vegas;
        case ScoringMode::VegasCumulative: return vegasCumulative;
        default: return standard;
    }
}

std::string formatTime(int seconds) {
    if (seconds < 0) seconds = 0;  // a damaged save never shows a negative clock
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    char buf[32];
    if (hours > 0) std::snprintf(buf, sizeof buf, "%dh %02dm %02ds", hours, minutes, secs);
    else if (minutes > 0) std::snprintf(buf, sizeof buf, "%dm %02ds", minutes, secs);
    else std::snprintf(buf, sizeof buf, "%ds", secs);
    return buf;
}

std::string formatVegasScore(int amount) {
    if (amount < 0) return "-$" + std::to_string(-static_cast<long long>(amount));
    return "$" + std::to_string(amount);
}

}  // namespace sol
