// The solver on a fixed set of deals, per rule set: 16 shuffles of seed 1, each searched to a
// verdict or 100,000 positions without the hint engine's line to start from, so the figure is
// the search's own. Counters: positions a second, and the verdicts (they must not change
// when the search is only made faster). BM_solverSlice is one slice of 2 ms as the table's
// referee runs it in a frame.

#include <benchmark/benchmark.h>

#include "hints/dealSolver.h"
#include "hints/solver.h"

namespace {

const sol::Deck& fileOrder() {
    static const sol::Deck deck = sol::readDeck(SOL_SOURCE_DIR "/resources/cards.json").value();
    return deck;
}

std::vector<sol::Klondike> deals(int draw, sol::ScoringMode mode) {
    std::vector<sol::Klondike> out;
    sol::Deck shuffled;
    for (long i = 0; i < 16; ++i) {
        sol::shuffleForIndex(shuffled, fileOrder(), 1, i);
        sol::Klondike g;
        sol::dealForSolving(g, fileOrder(), shuffled.deal(), draw, mode);
        out.push_back(std::move(g));
    }
    return out;
}

sol::SolverBudget budget() {
    sol::SolverBudget b;
    b.positions = 100000;
    b.bytes = 64u << 20;
    b.hintFirst = false;
    return b;
}

void BM_solveDeals(benchmark::State& state, int draw, sol::ScoringMode mode) {
    const std::vector<sol::Klondike> tables = deals(draw, mode);
    std::int64_t positions = 0;
    int won = 0, lost = 0, unknown = 0;
    for (auto _ : state) {
        won = lost = unknown = 0;
        for (const sol::Klondike& g : tables) {
            const sol::SolverResult r = sol::solve(g, budget());
            positions += r.positions;
            (r.verdict == sol::SolverVerdict::Won ? won : r.verdict == sol::SolverVerdict::Lost ? lost : unknown)++;
        }
    }
    state.counters["positions/s"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
    state.counters["won"] = won;
    state.counters["lost"] = lost;
    state.counters["unknown"] = unknown;
}
BENCHMARK_CAPTURE(BM_solveDeals, standard1, 1, sol::ScoringMode::Standard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_solveDeals, standard3, 3, sol::ScoringMode::Standard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_solveDeals, vegas1, 1, sol::ScoringMode::Vegas)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_solveDeals, vegas3, 3, sol::ScoringMode::Vegas)->Unit(benchmark::kMillisecond);

// One 2 ms slice of a long search (a deal it does not decide in 100,000 positions), made anew
// when it ends: what a frame of the referee costs.
void BM_solverSlice(benchmark::State& state) {
    const std::vector<sol::Klondike> tables = deals(1, sol::ScoringMode::Standard);
    const sol::Klondike* hard = &tables.front();
    for (const sol::Klondike& g : tables)
        if (sol::solve(g, budget()).verdict == sol::SolverVerdict::Unknown) hard = &g;
    sol::SolverBudget b = budget();
    b.positions = 0;
    auto search = std::make_unique<sol::SolverSearch>(*hard, b);
    for (auto _ : state) {
        if (search->step({0, 2000})) {
            state.PauseTiming();
            search = std::make_unique<sol::SolverSearch>(*hard, b);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_solverSlice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
