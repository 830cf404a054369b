// Lifetime statistics in the preference store: the deal's counts and the win's records.
#include "rules/statistics.h"

#include "storage/preferences.h"

namespace sol {

namespace {
// The win counts call this first, so a won count never rises while its played count is still 0.
void raiseToOne(const std::string& key) {
    // Counts reset mid-game must not say a game was won without being played.
    if (preferences::getInt(key) == 0) preferences::add(key, 1);
}

// Returns true only when the stored value was raised: an equal score is no new record, and against
// a stored 0 a Vegas win at -10 changes nothing.
bool keepHigher(const std::string& key, int value) {
    if (value <= preferences::getInt(key)) return false;
    preferences::set(key, value);
    return true;
}
}  // namespace

void recordDealStatistics(int cardsToDraw) {
    preferences::add("gamesPlayed", 1);
    preferences::add(cardsToDraw == 1 ? "gamesPlayed1Card" : "gamesPlayed3Card", 1);
}

void recordRandomDeal() { preferences::add("randomGamesPlayed", 1); }

// With 100 stored, each mode gets 48 back, but only VegasCumulative writes the 48; elsewhere the
// carried total stays 100.
int dealVegasCumulativeStart(ScoringMode mode) {
    const int start = preferences::getInt("vegasCumulativeScore") - 52;
    if (mode == ScoringMode::VegasCumulative) preferences::set("vegasCumulativeScore", start);
    return start;
}

WinRecords recordWinStatistics(const Klondike& g) {
    WinRecords r;
    const ScoreState& s = g.scoreState;
    raiseToOne("gamesPlayed");
    preferences::add("gamesWon", 1);
    if (g.isRandomShuffle) {
        raiseToOne("randomGamesPlayed");
        preferences::add("randomGamesWon", 1);
    }
    if (s.mode == ScoringMode::VegasCumulative) {
        // The final total replaces the one stored at the deal, so the next deal takes its 52 from
        // this win's result.
        preferences::set("vegasCumulativeScore", s.vegasCumulative);
        r.highScore = keepHigher("highscoreVegasCumulative", s.vegasCumulative);
    }
    // Any draw count but 1 falls under 3Card, the same split the deal's counts use, so played and
    // won stay in step.
    const std::string draw = g.cardsToDraw == 1 ? "1Card" : "3Card";
    raiseToOne("gamesPlayed" + draw);
    preferences::add("gamesWon" + draw, 1);
    switch (s.mode) {
        case ScoringMode::Standard: r.highScore = keepHigher("highscore" + draw + "Standard", s.standard); break;
        case ScoringMode::StandardTimed:
            r.highScore = keepHigher("highscore" + draw + "StandardTimed", s.standard);
            break;
        case ScoringMode::Vegas: r.highScore = keepHigher("highscore" + draw + "Vegas", s.vegas); break;
        case ScoringMode::VegasCumulative:  // its high score is kept above, across games
        case ScoringMode::None: break;
    }
    const std::string best = "bestTime" + draw;
    const int bestTime = preferences::getInt(best);
    // A stored 0 means no time yet: a first win in 185 seconds stores 185, and a later 185 is no
    // record.
    if (g.elapsedSeconds < bestTime || bestTime == 0) {
        preferences::set(best, g.elapsedSeconds);
        r.bestTime = true;
    }
    preferences::save();
    return r;
}

}  // namespace sol
