// Automatic play of one deal with the hint engine, shared by the simulator scenes, the
// command-line tool and the tests: a stock hint touches the stock, any other hint is applied
// as a move, no hint loses, all 52 cards home wins.
//
// The engine is a pure function of the table, the draw count and the recycle allowance, so
// a position that comes back means the play would go round for ever. Past the length of
// nearly every deal each position is hashed, and Brent's cycle detection compares it with one
// saved position: no memory grows with the length of a deal, and such a deal ends as lost.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hints/hintEngine.h"
#include "hints/shuffles.h"
#include "rules/klondike.h"

namespace sol {

class DealPlayer {
public:
    enum class Status { Playing, Won, Lost, Looped };

    // Positions are watched for a loop from this step of a deal on (0: from the first).
    static constexpr long kWatchAfterSteps = 200;
    explicit DealPlayer(Klondike& g, long watchAfterSteps = kWatchAfterSteps) : g_(g), watchAfter_(watchAfterSteps) {
        newDeal();
    }
    // After every new deal on the table: reads the deck's faces, clears the loop detector.
    void newDeal();
    // The same for a deal whose card records are those of the last newDeal (only the piles'
    // order is new): the faces, read once, are kept.
    void newDealOnSameCards();
    // One hint and its move.
    Status step();
    // Steps until the deal ends.
    Status play();
    Status status() const { return status_; }

private:
    std::uint64_t positionHash() const;

    Klondike& g_;
    CardFaces faces_;
    Hint hint_;
    HintView view_;  // kept from step to step: each move refreshes the piles it touched
    bool viewCurrent_ = false;
    std::vector<int> list_;
    Status status_ = Status::Playing;
    bool recyclesLimited_ = false;
    long watchAfter_;
    long steps_ = 0;
    std::uint64_t saved_ = 0;
    long power_ = 1, lambda_ = 0;
};

struct DealResult {
    bool won = false;
    bool looped = false;
    int moves = 0;
};

// Plays the deal that lies on g (dealt and reset) to its end.
DealResult playDeal(Klondike& g);

// A batch of deals, as the command-line tool plays them. Deal i is either element i of
// `catalogue` or a shuffle of the deck in file order by a generator seeded from (seed, i), so
// the outcome does not depend on the number of threads: indices are claimed in chunks, the
// results merged in index order, and the first `keep` won deals by index are kept.
struct DealRunOptions {
    ScoringMode mode = ScoringMode::Standard;
    int draw = 1;
    std::uint64_t seed = 1;
    std::vector<Deal> catalogue;  // replayed when not empty
    long keep = 1000;             // 0: keep every won deal
    long maxDeals = 0;            // 0: no limit for shuffles, the whole catalogue otherwise
    int threads = 1;
    bool collect = true;          // false: only count the won deals (a long run for statistics)
};

struct DealRunReport {
    std::vector<Deal> kept;         // won deals in index order (when collected)
    long keptCount = 0;
    long dealsPlayed = 0;           // deals up to the last kept one (or all, if fewer wins)
    long wins = 0;                  // among those
    std::vector<long> loopedDeals;  // their indices (0-based)
    int longestMoves = 0;           // most moves of a won deal
    long longestDeal = -1;
    int longestLostMoves = 0;       // most moves of a deal that ended without a hint
};

// A deck in file order from a card list outside the app's folders (the tool, benchmarks);
// nullopt when the file cannot be read or does not hold 52 cards.
std::optional<Deck> readDeck(const std::string& path);

// The deal of index i for a seed, as runDeals makes it.
void shuffleForIndex(Deck& deck, const Deck& fileOrder, std::uint64_t seed, long index);

DealRunReport runDeals(const Deck& fileOrder, const DealRunOptions& options);

}  // namespace sol
