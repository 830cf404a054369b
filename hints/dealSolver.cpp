// Solving batches of deals; see dealSolver.h.
#include "hints/dealSolver.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace sol {

void dealForSolving(Klondike& g, const Deck& fileOrder, const Deal& deal, int draw, ScoringMode mode) {
    g.table.deck = fileOrder;
    g.table.deck.loadCards(deal);
    g.resetForDeal(draw, mode, 0);
    g.table.distribute();
}

int dealDifficulty(std::int64_t positions, bool hintWon) {
    int band = 1;
    for (std::int64_t limit = 1000; band < 5 && positions >= limit; limit *= 10) ++band;
    return (hintWon ? 0 : 5) + band;
}

std::vector<SolveRecord> solveDeals(const Deck& fileOrder, const SolveRunOptions& o) {
    const bool replay = !o.catalogue.empty();
    long limit = replay ? static_cast<long>(o.catalogue.size()) : o.deals;
    if (replay && o.deals > 0) limit = std::min(limit, o.deals);
    std::vector<SolveRecord> out;
    if (limit <= 0) return out;

    std::atomic<long> next{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::map<long, SolveRecord> waiting;  // finished out of order, before the merge reaches them
    long hard = 0;

    auto worker = [&] {
        Deck shuffled;
        Klondike g;
        for (long i = next++; i < limit && !stop; i = next++) {
            SolveRecord r;
            r.index = i;
            if (replay) {
                r.deal = o.catalogue[static_cast<std::size_t>(i)];
            } else {
                shuffleForIndex(shuffled, fileOrder, o.seed, i);
                r.deal = shuffled.deal();
            }
            if (o.hints) {
                dealForSolving(g, fileOrder, r.deal, o.draw, o.mode);
                r.hintWon = playDeal(g).won;
            }
            dealForSolving(g, fileOrder, r.deal, o.draw, o.mode);
            r.result = solve(g, o.budget);
            if (!o.lines) r.result.line.clear();
            std::lock_guard<std::mutex> lock(m);
            if (o.progress) o.progress(r);
            if (stop) break;
            waiting.emplace(i, std::move(r));
            // Merged in index order, so a stop after keepHard hard deals is the same for any
            // number of threads.
            for (auto it = waiting.find(static_cast<long>(out.size())); it != waiting.end();
                 it = waiting.find(static_cast<long>(out.size()))) {
                out.push_back(std::move(it->second));
                waiting.erase(it);
                if (out.back().hard() && o.keepHard > 0 && ++hard == o.keepHard) {
                    stop = true;
                    break;
                }
            }
        }
    };
    const int n = std::max(1, o.threads);
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
    return out;
}

}  // namespace sol
