// Solving batches of deals, as dealsim --solve and the checks run them: deal i is element i of
// a catalogue or the shuffle of index i for a seed (the deal player's), each solved on its own
// with the same budget, so the verdicts and lines do not depend on the number of threads
// (with a budget in positions; a time budget depends on the machine).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "hints/dealPlayer.h"
#include "hints/solver.h"

namespace sol {

struct SolveRecord {
    long index = 0;  // 0-based
    Deal deal;       // in catalogue form
    SolverResult result;
    bool hintWon = false;
    bool hard() const { return result.verdict == SolverVerdict::Won && !hintWon; }
};

struct SolveRunOptions {
    ScoringMode mode = ScoringMode::Standard;
    int draw = 1;
    std::uint64_t seed = 1;
    std::vector<Deal> catalogue;  // solved when not empty
    long deals = 0;               // shuffles to solve; 0: the whole catalogue (or none)
    int threads = 1;
    SolverBudget budget;          // for each deal
    bool lines = false;           // keep the winning lines
    bool hints = false;           // also play each deal with the hint engine
    // Deals kept that the solver wins and the hint engine does not; the run stops at that many
    // (0: no such stop). Needs `hints`.
    long keepHard = 0;
    // Told of each finished deal, in no order, from the worker threads (one at a time).
    std::function<void(const SolveRecord&)> progress;
};

// The records in index order: every deal up to the last one needed (all of them without
// keepHard).
std::vector<SolveRecord> solveDeals(const Deck& fileOrder, const SolveRunOptions& options);

// A deal dealt as the game deals it, onto a game whose deck is `fileOrder`'s cards.
void dealForSolving(Klondike& g, const Deck& fileOrder, const Deal& deal, int draw, ScoringMode mode);

// How hard a deal is, 1 (the hint engine wins it with the solver's least effort) to 10 (the
// hint engine loses it and the solver needs a million positions or more): five bands of the
// solver's positions, by powers of ten from 1000, the upper five for deals the hint engine loses.
int dealDifficulty(std::int64_t positions, bool hintWon);

}  // namespace sol
