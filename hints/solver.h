// The solver: a search that sees every card, face-down ones included, and answers whether a
// position can still be won. Won comes with a winning line, lost means no line exists (every
// position reachable under the game's rules was tried), unknown means the budget ran out.
// Contents: the rule set · the budget · the verdict and its line · the one-shot solve ·
// the incremental search the table's referee steps a slice at a time · replaying a line.
//
// Its moves are the game's legal moves as rules/moveRules.h and the Klondike model allow them
// (foundation to column included), the stock turned and recycled in the game's own order, and
// recycles limited as the game limits them. A search owns everything it reads (it copies the
// position when made), keeps no globals and reads the time only through the clock it is given,
// so searches run side by side on threads, and a search made on one thread may be stepped on
// another. Its memory is bounded by the budget: a table of positions already seen, which starts
// small and grows up to the budget's bytes (with a cache of 128 KB in front); a full table ends the
// search as unknown.
//
// Invariant: with a budget in positions only, the verdict and the line depend on the position
// and the budget alone (not on slices, threads or time).
// Making a search plays the hint engine on a copy of the position first (unless the budget says
// not to): a few hundred hints at most, a fraction of a millisecond; the search proper runs only
// in step().
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rules/klondike.h"

namespace sol {

// --- the rule set

struct SolverRules {
    int draw = 1;       // cards turned by a touch of the stock: 1 or 3
    int maxPasses = 0;  // passes through the stock a deal allows; 0: unlimited
};
// The rules the game plays for a draw count and a scoring mode (the Vegas modes limit passes).
SolverRules solverRulesFor(int draw, ScoringMode mode);

// --- the budget

// Microseconds on some steady clock; only differences are read.
using SolverClock = std::function<std::int64_t()>;
// The steady clock of the standard library, for tools and the game.
std::int64_t steadyMicroseconds();

struct SolverBudget {
    std::int64_t positions = 0;        // positions searched at most; 0: no limit
    std::int64_t milliseconds = 0;     // time spent at most (on the clock); 0: no limit
    std::size_t bytes = 64u << 20;     // memory for the table of positions seen (at least 1 MB is used)
    SolverClock clock;                 // read only for time limits; empty: steadyMicroseconds
    // Every shortcut of the search off (moves home made at once, runs split only where it
    // helps): far slower, for checking that the shortcuts never change a verdict.
    bool exhaustive = false;
    // The hint engine's own play is tried first, and its line taken where it wins; off, the
    // effort is the search's alone (as deal ratings measure it).
    bool hintFirst = true;
};

// --- the verdict

enum class SolverVerdict { Won, Lost, Unknown };
const char* solverVerdictName(SolverVerdict v);  // "won", "lost", "unknown"

// One move of a line, in the history entry's terms: the cards go from (fromPile, fromPileId)
// to (toPile, toPileId); `count` is the number of cards the move takes (a column run's length,
// the cards turned by a touch of the stock, the whole waste for a recycle, else 1). Column ids
// are 1..7, foundation ids 1..4, the stock and the waste 0.
struct SolverMove {
    Pile fromPile = Pile::None;
    int fromPileId = 0;
    Pile toPile = Pile::None;
    int toPileId = 0;
    int count = 0;
    bool operator==(const SolverMove&) const = default;
};

struct SolverResult {
    SolverVerdict verdict = SolverVerdict::Unknown;
    std::vector<SolverMove> line;  // Won: from the position to 52 cards home; else empty
    std::int64_t positions = 0;    // positions searched
    double milliseconds = 0;       // time spent in the search (the clock's, summed over slices)
    bool cancelled = false;        // Unknown because cancel() was called
};

// --- the one-shot solve

// The position lying on the table, under the game's rules: its draw count, its scoring mode's
// pass limit and the passes already made (recycleCount).
SolverResult solve(const Klondike& game, const SolverBudget& budget);
// A table under given rules; `passesMade` counts the passes begun, as recycleCount does (1 on
// a new deal).
SolverResult solve(const TableModel& table, const SolverRules& rules, int passesMade, const SolverBudget& budget);

// --- the incremental search

// At most this much work in one step; whichever limit comes first. Both 0: run to the end.
struct SolverSlice {
    std::int64_t positions = 0;
    std::int64_t microseconds = 0;
};

class SolverSearch {
public:
    SolverSearch(const Klondike& game, const SolverBudget& budget);
    SolverSearch(const TableModel& table, const SolverRules& rules, int passesMade, const SolverBudget& budget);
    ~SolverSearch();
    SolverSearch(const SolverSearch&) = delete;
    SolverSearch& operator=(const SolverSearch&) = delete;

    // Searches for at most the slice; true when the search has finished (a verdict, the budget
    // spent, or cancelled). A finished search returns true again and does nothing.
    bool step(const SolverSlice& slice);
    // Ends the search as unknown at the next position; safe to call from any thread while
    // another steps it.
    void cancel();
    bool finished() const;
    // The result so far: while unfinished, Unknown with the effort spent up to now.
    SolverResult result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> cancelled_{false};
};

// --- replaying a line

// Plays one move of a line on the game as the player would: a stock move as a touch of the
// stock, anything else through applyMove. False, with nothing changed, when the move does not
// fit the table or the rules refuse it.
bool applySolverMove(Klondike& game, const SolverMove& move);

}  // namespace sol
