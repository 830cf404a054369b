// Texts of the score and the clock.
#pragma once
#include <string>

namespace sol {
std::string formatTime(int seconds);       // 7s, 1m 00s, 1h 02m 05s
std::string formatVegasScore(int amount);  // -$52, $0, $15
}
