// Deals played per second by the simulator's batch runner, on one thread and on all cores:
// random shuffles under each rule set the catalogue is made for.
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/benchMode.h"
#include "hints/dealPlayer.h"

namespace {

const sol::Deck& fileOrder() {
    static const sol::Deck deck = sol::readDeck(SOL_SOURCE_DIR "/resources/cards.json").value();
    return deck;
}

void BM_deals(benchmark::State& state, sol::ScoringMode mode, int draw) {
    sol::DealRunOptions o;
    o.mode = mode;
    o.draw = draw;
    o.keep = 0;
    o.threads = static_cast<int>(state.range(0));
    o.maxDeals = bench::length(2000L, 20L) * o.threads;
    long deals = 0, wins = 0;
    for (auto _ : state) {
        const sol::DealRunReport r = sol::runDeals(fileOrder(), o);
        deals += r.dealsPlayed;
        wins += r.wins;
        ++o.seed;  // fresh deals each round
    }
    state.SetItemsProcessed(deals);
    // Deals a second per thread: beside the one-thread line it gives the scaling ratio.
    state.counters["perThread"] = benchmark::Counter(static_cast<double>(deals) / o.threads, benchmark::Counter::kIsRate);
    state.counters["winRate"] = deals ? static_cast<double>(wins) / static_cast<double>(deals) : 0;
}

const int kCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
using sol::ScoringMode;

BENCHMARK_CAPTURE(BM_deals, standard_draw1, ScoringMode::Standard, 1)->Arg(1)->Arg(kCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_deals, standard_draw3, ScoringMode::Standard, 3)->Arg(1)->Arg(kCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_deals, vegas_draw1, ScoringMode::Vegas, 1)->Arg(1)->Arg(kCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_deals, vegas_draw3, ScoringMode::Vegas, 3)->Arg(1)->Arg(kCores)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
