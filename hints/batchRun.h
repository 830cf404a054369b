// The batch runner that the deal player's runs and the solver's runs share: work on the indices
// 0..limit-1 spread over threads, the results handed on in index order, so that what a run
// makes does not depend on the number of threads.
//
// Indices are claimed in chunks; a finished chunk waits until those before it are merged.
// `makeState()` gives each thread its own working state; `work(state, i)` makes the result of
// index i; `finished(result)` hears of each result as its chunk ends, in no order (a progress
// report); `merge(i, result)` takes them in index order and returns false to stop the run there:
// no later result is merged. The last two are called under one lock, never at once.
#pragma once
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sol {

template <class MakeState, class Work, class Finished, class Merge>
void runBatch(long limit, int threads, long chunk, MakeState makeState, Work work, Finished finished, Merge merge) {
    using State = decltype(makeState());
    using Result = decltype(work(std::declval<State&>(), 0L));
    std::atomic<long> nextChunk{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::map<long, std::vector<Result>> waiting;  // finished chunks, until those before them are merged
    long merged = 0;                              // chunks merged

    auto worker = [&] {
        State state = makeState();
        while (!stop) {
            const long c = nextChunk++;
            const long first = c * chunk;
            if (first >= limit) break;
            const long last = std::min(first + chunk, limit);
            std::vector<Result> results;
            results.reserve(static_cast<std::size_t>(last - first));
            for (long i = first; i < last && !stop; ++i) results.push_back(work(state, i));
            std::lock_guard<std::mutex> lock(m);
            if (stop) break;
            for (const Result& r : results) finished(r);
            waiting.emplace(c, std::move(results));
            for (auto it = waiting.find(merged); it != waiting.end() && !stop; it = waiting.find(merged)) {
                long i = merged * chunk;
                for (Result& r : it->second)
                    if (!merge(i++, std::move(r))) {
                        stop = true;
                        break;
                    }
                waiting.erase(it);
                ++merged;
            }
        }
    };
    const int n = std::max(1, threads);
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
}

}  // namespace sol
