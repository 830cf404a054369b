// The four ways of scoring, and the one place their stored names are spelled: the saved game,
// the history, the preference "scoreMode" and dealsim's --mode all convert here.
// In storage, the lowest layer of the model, so that the preference store can check a stored
// name; header-only and constexpr.
#pragma once
#include <array>
#include <string_view>
#include <utility>

namespace sol {

// None: no mode, as in a history entry whose score was never filled.
enum class ScoringMode { None, Standard, StandardTimed, Vegas, VegasCumulative };

inline constexpr std::array<std::pair<ScoringMode, std::string_view>, 4> kScoringModeNames = {{
    {ScoringMode::Standard, "standard"},
    {ScoringMode::StandardTimed, "standard_timed"},
    {ScoringMode::Vegas, "vegas"},
    {ScoringMode::VegasCumulative, "vegas_cumulative"},
}};

// The stored name; "" for None.
constexpr std::string_view scoringModeName(ScoringMode m) {
    for (const auto& [mode, name] : kScoringModeNames)
        if (mode == m) return name;
    return "";
}

// None for anything that is not one of the four stored names.
constexpr ScoringMode scoringModeFromName(std::string_view name) {
    for (const auto& [mode, stored] : kScoringModeNames)
        if (stored == name) return mode;
    return ScoringMode::None;
}

// The modes that pay in dollars and limit the recycles.
constexpr bool isVegasMode(ScoringMode m) { return m == ScoringMode::Vegas || m == ScoringMode::VegasCumulative; }

}  // namespace sol
