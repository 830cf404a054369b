// Solving batches of deals; see dealSolver.h.
#include "hints/dealSolver.h"

#include <algorithm>

#include "hints/batchRun.h"

namespace sol {

// The deck is put back to file order before each deal, so one game object can serve deal after
// deal and nothing carries over from the last.
void dealForSolving(Klondike& g, const Deck& fileOrder, const Deal& deal, int draw, ScoringMode mode) {
    g.table.deck = fileOrder;
    g.table.deck.loadCards(deal);
    g.resetForDeal(draw, mode, 0);
    g.table.distribute();
}

// Positions 25,000 pass the limits 1,000 and 10,000, giving band 3, or 8 when the hint engine
// lost; 999 stays in band 1.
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

    // Changed only in the merge callback, which runs under the batch lock, so it needs no atomic.
    long hard = 0;
    struct State {
        Deck shuffled;
        Klondike g;
    };
    auto work = [&](State& st, long i) {
        SolveRecord r;
        r.index = i;
        if (replay) {
            r.deal = o.catalogue[static_cast<std::size_t>(i)];
        } else {
            shuffleForIndex(st.shuffled, fileOrder, o.seed, i);
            r.deal = st.shuffled.deal();
        }
        if (o.hints) {
            dealForSolving(st.g, fileOrder, r.deal, o.draw, o.mode);
            r.hintWon = playDeal(st.g).won;
        }
        // The hint engine's play has moved the cards, so the solver needs the deal laid out
        // afresh.
        dealForSolving(st.g, fileOrder, r.deal, o.draw, o.mode);
        r.result = solve(st.g, o.budget);
        if (!o.lines) r.result.line.clear();
        return r;
    };
    // A deal a chunk: deals take long and unevenly. Merged in index order, so a stop after
    // keepHard hard deals is the same for any number of threads.
    runBatch(
        limit, o.threads, 1, [] { return State{}; }, work,
        [&](const SolveRecord& r) {
            // May also hear of deals past the stopping point, which never reach the returned
            // records.
            if (o.progress) o.progress(r);
        },
        [&](long, SolveRecord&& r) {
            out.push_back(std::move(r));
            // Reads the stored record, as r has been moved from; the deal that reaches keepHard is
            // itself kept.
            return !(out.back().hard() && o.keepHard > 0 && ++hard == o.keepHard);
        });
    return out;
}

}  // namespace sol
