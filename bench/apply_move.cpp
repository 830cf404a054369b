// applyMove on the bare model, as the deal simulator drives it: no observer, no history.
#include <benchmark/benchmark.h>

#include <fstream>

#include "rules/klondike.h"

namespace {

sol::Deck fileDeck() {
    std::ifstream in(SOL_SOURCE_DIR "/resources/cards.json");
    return sol::Deck(nlohmann::json::parse(in));
}

sol::Klondike dealt(const sol::Deck& deck) {
    sol::Klondike g;
    g.table.deck = deck;
    g.resetForDeal(3, sol::ScoringMode::Standard, -52);
    g.table.distribute();
    return g;
}

// Turning the whole stock and recycling it: 9 touches a pass with three cards drawn.
void BM_StockTouch(benchmark::State& state) {
    sol::Klondike g = dealt(fileDeck());
    for (auto _ : state) {
        g.stockPileTouch();
        benchmark::DoNotOptimize(g.table.waste.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StockTouch);

// A card moved from one column to another and back, scored each way.
void BM_ColumnMove(benchmark::State& state) {
    sol::Klondike g = dealt(fileDeck());
    // Column 1 holds card 52, the king of spades; column 2's two cards go to the waste.
    g.table.column(2).clear();
    for (int id : {51, 50}) {
        g.table.card(id).pile = sol::Pile::Waste;
        g.table.waste.push_back(id);
    }
    const std::vector<int> king{52};
    int to = 2;
    for (auto _ : state) {
        g.applyMove(king, sol::Pile::Column, to, sol::MoveKind::Move);
        to = to == 2 ? 1 : 2;
        benchmark::DoNotOptimize(g.scoreState.standard);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColumnMove);

// The solved test the table scene runs after each move, on a table one pass from the end.
void BM_IsGameSolved(benchmark::State& state) {
    sol::Klondike g;
    g.table.deck = fileDeck();
    // Each suit stacked king-first in its own column, ace on top, all face up.
    for (int s = 0; s < 4; ++s)
        for (int v = 13; v >= 1; --v) {
            int id = s * 13 + v;
            g.table.card(id).pile = sol::Pile::Column;
            g.table.card(id).columnId = s + 1;
            g.table.column(s + 1).push_back(id);
        }
    std::vector<sol::AutoMove> moves;
    for (auto _ : state) benchmark::DoNotOptimize(g.isGameSolved(moves));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsGameSolved);

}  // namespace

BENCHMARK_MAIN();
