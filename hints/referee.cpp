// The table's referee; see referee.h. A check is a solver search on a copy of the position,
// stepped a slice at a time; a position proven lost starts the look back, which undoes the
// history on a copy of the game, move by move, until the solver proves a position winnable.
// Along one line of play the verdicts are ordered (every position after a lost one is lost,
// every one before a won one is won), so the first winnable position found going back is the
// latest.
#include "hints/referee.h"


namespace sol {

namespace {
// Timer firings closer together than this are one frame's catching up, not frames of their own.
constexpr std::int64_t kFrameWindowUs = 10'000;
}  // namespace

Referee::Limits Referee::gameLimits() {
    return Limits{
        .checkPositions = 1'000'000,
        .checkBytes = 64u << 20,
        .slicePositions = 4'000,
        .sliceMicroseconds = 3'000,
    };
}

Referee::Referee(Limits limits, SolverClock clock) : limits_(limits), clock_(std::move(clock)) {
    if (!clock_) clock_ = steadyMicroseconds;
}

Referee::~Referee() = default;

void Referee::watch(const Klondike& game) {
    game_ = &game;
    newDeal();
}

void Referee::newDeal() {
    stop();
    proven_.clear();
    announced_ = false;
}

void Referee::stop() {
    search_.reset();
    phase_ = Phase::Idle;
}

void Referee::positionChanged(bool solved) {
    stop();  // the running search ends first: never two tables of positions at once
    if (!game_ || game_->gameWon || game_->isGameWon()) return;
    if (solved) {
        proven_[keyOf(*game_)] = true;
        announced_ = false;
        return;
    }
    phase_ = Phase::Check;  // the search is made at the first slice: a burst of undos makes none
}

bool Referee::busy() const { return phase_ != Phase::Idle; }

SolverVerdict Referee::verdictNow() const {
    if (!game_) return SolverVerdict::Unknown;
    auto it = proven_.find(keyOf(*game_));
    if (it == proven_.end()) return SolverVerdict::Unknown;
    return it->second ? SolverVerdict::Won : SolverVerdict::Lost;
}

std::string Referee::keyOf(const Klondike& k) {
    // Every pile in order, a card's face in the high bit; the passes made, which a pass limit reads.
    const TableModel& t = k.table;
    std::string key;
    key.reserve(72);
    auto add = [&](const std::vector<int>& pile) {
        for (int id : pile) key.push_back(static_cast<char>(id | (t.card(id).revealed ? 0x40 : 0)));
        key.push_back(static_cast<char>(0x7f));
    };
    add(t.stock);
    add(t.waste);
    for (const auto& f : t.foundations) add(f);
    for (const auto& c : t.columns) add(c);
    key.push_back(static_cast<char>(k.recycleCount & 0x7f));
    return key;
}

std::optional<SolverVerdict> Referee::startOrRecall(const Klondike& at) {
    auto it = proven_.find(keyOf(at));
    if (it != proven_.end()) return it->second ? SolverVerdict::Won : SolverVerdict::Lost;
    SolverBudget budget;
    budget.positions = limits_.checkPositions;
    budget.bytes = limits_.checkBytes;
    budget.clock = clock_;
    search_ = std::make_unique<SolverSearch>(at, budget);
    return std::nullopt;
}

std::optional<Referee::Lost> Referee::step() {
    if (phase_ == Phase::Idle) return std::nullopt;
    const std::int64_t start = clock_();
    if (start < windowStartUs_ || start - windowStartUs_ >= kFrameWindowUs) {
        windowStartUs_ = start;
        windowSpentUs_ = 0;
    }
    if (windowSpentUs_ >= limits_.sliceMicroseconds) return std::nullopt;  // this frame had its slice
    std::optional<Lost> found;

    if (phase_ == Phase::Check) {
        std::optional<SolverVerdict> v;
        if (!search_) v = startOrRecall(*game_);
        if (!v && search_->step({limits_.slicePositions, limits_.sliceMicroseconds - windowSpentUs_})) {
            const SolverResult r = search_->result();
            positionsSearched_ += r.positions;
            v = r.verdict;
            if (v != SolverVerdict::Unknown) proven_[keyOf(*game_)] = v == SolverVerdict::Won;
            search_.reset();
        }
        if (v) found = finishSearch(*v);
    } else {
        lookBackOne(found);
    }
    windowSpentUs_ += clock_() - start;
    return found;
}

std::optional<Referee::Lost> Referee::finishSearch(SolverVerdict v) {
    phase_ = Phase::Idle;
    if (v == SolverVerdict::Won) announced_ = false;
    // Unknown says nothing; a loss already told is not told again along the same line.
    if (v != SolverVerdict::Lost || announced_) return std::nullopt;
    if (!game_->history) {
        announced_ = true;
        return Lost{-1};
    }
    scan_ = *game_;
    scanHistory_ = *game_->history;
    scan_.history = &scanHistory_;
    scan_.observer = nullptr;
    phase_ = Phase::LookBack;
    return std::nullopt;
}

bool Referee::lookBackOne(std::optional<Lost>& found) {
    auto done = [&](int index) {
        stop();
        announced_ = true;
        found = Lost{index};
        return true;
    };
    if (search_) {
        if (!search_->step({limits_.slicePositions, limits_.sliceMicroseconds - windowSpentUs_})) return false;
        const SolverResult r = search_->result();
        positionsSearched_ += r.positions;
        search_.reset();
        if (r.verdict != SolverVerdict::Unknown) proven_[keyOf(scan_)] = r.verdict == SolverVerdict::Won;
        if (r.verdict == SolverVerdict::Won) return done(scanHistory_.historyIndex);
        // Lost, or not proven either way: further back.
    }
    // Positions already proven are passed at once; the first that needs a search waits for the next slice.
    while (scanHistory_.hasPrevHistory()) {
        const int before = scanHistory_.historyIndex;
        scan_.undoMove();
        if (scanHistory_.historyIndex != before - 1) break;  // a history that does not fit: no further
        const std::optional<SolverVerdict> v = startOrRecall(scan_);
        if (!v) return false;
        if (*v == SolverVerdict::Won) return done(scanHistory_.historyIndex);
    }
    return done(-1);
}

}  // namespace sol
