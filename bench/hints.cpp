// The hint engine on typical tables: a fresh deal and positions from the middle of games.

#include <benchmark/benchmark.h>

#include "hints/dealPlayer.h"
#include "hints/hintEngine.h"

namespace {

const sol::Deck& fileOrder() {
    static const sol::Deck deck = sol::readDeck(SOL_SOURCE_DIR "/resources/cards.json").value();
    return deck;
}

sol::Klondike dealt(long index) {
    sol::Klondike g;
    g.table.deck = fileOrder();
    sol::shuffleForIndex(g.table.deck, fileOrder(), 1, index);
    g.resetForDeal(1, sol::ScoringMode::Standard, 0);
    g.table.distribute();
    return g;
}

// 64 tables after `moves` steps of automatic play (deals that end sooner are skipped).
std::vector<sol::Klondike> positions(int moves) {
    std::vector<sol::Klondike> out;
    for (long i = 0; out.size() < 64; ++i) {
        sol::Klondike g = dealt(i);
        sol::DealPlayer p(g);
        while (g.moveCount < moves && p.step() == sol::DealPlayer::Status::Playing) {
        }
        if (p.status() == sol::DealPlayer::Status::Playing) out.push_back(g);
    }
    return out;
}

void run(benchmark::State& state, const std::vector<sol::Klondike>& tables) {
    std::vector<sol::CardFaces> faces;
    for (const auto& g : tables) faces.push_back(sol::cardFacesOf(g.table.deck));
    sol::Hint h;
    std::size_t i = 0;
    for (auto _ : state) {
        sol::getHint(tables[i], faces[i], h);
        benchmark::DoNotOptimize(h.toPile);
        i = (i + 1) % tables.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_getHint_freshDeal(benchmark::State& state) { run(state, positions(0)); }
void BM_getHint_midGame(benchmark::State& state) { run(state, positions(static_cast<int>(state.range(0)))); }

// The engine with the faces read from the deck at every call (sol::getHint(g)).
void BM_getHint_readingFaces(benchmark::State& state) {
    const auto tables = positions(40);
    std::size_t i = 0;
    for (auto _ : state) {
        sol::Hint h = sol::getHint(tables[i]);
        benchmark::DoNotOptimize(h.toPile);
        i = (i + 1) % tables.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The hint button's path as Game::getHint takes it: the faces kept since the deal, a new
// Hint record returned by value.
void BM_getHint_buttonPath(benchmark::State& state) {
    const auto tables = positions(40);
    std::vector<sol::CardFaces> faces;
    for (const auto& g : tables) faces.push_back(sol::cardFacesOf(g.table.deck));
    std::size_t i = 0;
    for (auto _ : state) {
        sol::Hint h;
        sol::getHint(tables[i], faces[i], h);
        benchmark::DoNotOptimize(h.toPile);
        i = (i + 1) % tables.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_getHint_freshDeal);
BENCHMARK(BM_getHint_midGame)->Arg(40)->Arg(100);
BENCHMARK(BM_getHint_readingFaces);
BENCHMARK(BM_getHint_buttonPath);

}  // namespace

BENCHMARK_MAIN();
