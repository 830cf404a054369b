// The benchmarks' two lengths. A full run (the default) measures for as long as each benchmark
// asks, for its figures. The short run, SOL_BENCH_SHORT=1 (the test command's), gives each a
// moment: proof that it runs through, not a figure. Each benchmark that sets its own time or
// iteration count (which --benchmark_min_time does not shorten) asks here for it.
#pragma once
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

namespace bench {

inline bool shortRun() {
    const char* v = std::getenv("SOL_BENCH_SHORT");
    return v && *v && std::strcmp(v, "0") != 0;
}

// A benchmark's own minimum time in seconds, or a moment in the short run.
inline double minTime(double seconds) { return shortRun() ? 0.01 : seconds; }

// A benchmark's own iteration count, or one in the short run.
inline benchmark::IterationCount iterations(benchmark::IterationCount n) { return shortRun() ? 1 : n; }

// Any other length of a benchmark (a wait, a batch), full or short.
template <typename T>
T length(T full, T inShortRun) {
    return shortRun() ? inShortRun : full;
}

}  // namespace bench
