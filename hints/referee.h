// The table's referee: whether the position on the table can still be won. After each move the
// solver checks the new position, a slice at a time, so that no frame waits for it; when it
// proves the position lost, the referee looks back through the history for the latest position
// the solver proves winnable and tells the table once. It knows the face-down cards, as the
// solver does, and tells only won or lost: never a card or a move.
//
// Contents: the limits · watching a game · the slices · what it found.
//
// Invariants: at most one search exists at a time (a new position ends the running one first),
// so the memory stays within one check's budget; a check that spends its budget says nothing;
// what is proven is kept per position (not per history index), so undo, redo and a new line of
// moves all reuse it, until the next deal. Display-free: the table scene drives it from its
// frame timer and draws what step() reports.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "hints/solver.h"
#include "rules/history.h"
#include "rules/klondike.h"

namespace sol {

class Referee {
public:
    // --- the limits
    struct Limits {
        std::int64_t checkPositions;     // one check's budget in positions (its verdict depends on no clock)
        std::size_t checkBytes;          // one check's table of positions seen
        std::int64_t slicePositions;     // one slice's work at most ...
        std::int64_t sliceMicroseconds;  // ... and its time at most, within one frame
    };
    // The game's: a few milliseconds a frame, well within a phone browser's memory.
    static Limits gameLimits();

    // `clock` measures the slices (empty: the steady clock). A clock that stands still leaves
    // each slice to its positions alone, as the headless tests' does.
    explicit Referee(Limits limits = gameLimits(), SolverClock clock = {});
    ~Referee();
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    // --- watching a game
    // The game on the table (its history is read through game.history). Forgets what it knew.
    void watch(const Klondike& game);
    // The table shows a new position (a move, an undo, a redo, a restore): the running search
    // ends and the new position waits for its check. `solved`: the table already knows it is
    // won (auto-complete is offered), so no search is needed.
    void positionChanged(bool solved = false);
    // A new deal on the same game: what was proven belongs to the old deal.
    void newDeal();
    // Nothing more to do (the game is won, or the referee is turned off) until the next change.
    void stop();

    // --- the slices
    // Whether a check or the look back is under way (the table keeps its frame timer only then).
    bool busy() const;
    // What the referee found when a position is proven lost: the history index of the latest
    // position the solver proves winnable, or -1 when no position of the history is.
    struct Lost {
        int winnableIndex = -1;
    };
    // One slice of work; the finding once it is complete. Within one frame (a burst of late
    // timer firings) the slices together keep to one slice's time.
    std::optional<Lost> step();

    // --- what it found (for tests and the log)
    // The proven verdict of the game's position now: Won, Lost, or Unknown (not proven).
    SolverVerdict verdictNow() const;
    std::int64_t positionsSearched() const { return positionsSearched_; }

private:
    enum class Phase { Idle, Check, LookBack };
    static std::string keyOf(const Klondike& k);
    // The search for the position `at`, or the verdict already known for it.
    std::optional<SolverVerdict> startOrRecall(const Klondike& at);
    // Looks back from the scan position towards the deal; true when the finding is complete.
    bool lookBackOne(std::optional<Lost>& found);
    std::optional<Lost> finishSearch(SolverVerdict v);

    Limits limits_;
    SolverClock clock_;
    const Klondike* game_ = nullptr;
    Phase phase_ = Phase::Idle;
    std::unique_ptr<SolverSearch> search_;
    std::unordered_map<std::string, bool> proven_;  // position → won (true) or lost (false)
    bool announced_ = false;  // a loss was told, and no position proven won came since
    // The look back: a copy of the game and its history, undone one move at a time.
    Klondike scan_;
    History scanHistory_;
    std::int64_t positionsSearched_ = 0;
    std::int64_t windowStartUs_ = 0, windowSpentUs_ = 0;  // the slices' time in the current frame
};

}  // namespace sol
