// Automatic play of deals with the hint engine; see dealPlayer.h.
#include "hints/dealPlayer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <memory>

#include "engine/log.h"
#include "hints/batchRun.h"

namespace sol {

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

inline void mix(std::uint64_t& h, std::uint64_t x) {
    h = (h ^ x) * kMul;
    h ^= h >> 29;
}

inline void mixPile(std::uint64_t& h, const std::vector<int>& pile) {
    for (int id : pile) mix(h, static_cast<std::uint64_t>(id));
    mix(h, 0xFFu);  // the end of a pile, so that cards cannot slide between piles unnoticed
}

DealResult resultOf(DealPlayer::Status s, const Klondike& g) {
    return DealResult{s == DealPlayer::Status::Won, s == DealPlayer::Status::Looped, g.moveCount};
}

}  // namespace

void DealPlayer::newDeal() {
    faces_ = cardFacesOf(g_.table.deck);
    newDealOnSameCards();
}

void DealPlayer::newDealOnSameCards() {
    viewCurrent_ = false;
    status_ = Status::Playing;
    // The recycle count changes what the engine may propose only where recycles are limited;
    // elsewhere it only grows and would hide a loop that passes through the stock.
    recyclesLimited_ = isVegasMode(g_.scoreState.mode);
    steps_ = 0;
    saved_ = 0;
    power_ = 1;
    lambda_ = 0;
}

// The piles, which column cards are face down (the same piles can come back with a card
// turned up in between), and, where it matters, the recycle count.
std::uint64_t DealPlayer::positionHash() const {
    const TableModel& t = g_.table;
    std::uint64_t h = recyclesLimited_ ? static_cast<std::uint64_t>(g_.recycleCount) : 0;
    mixPile(h, t.stock);
    mixPile(h, t.waste);
    for (const auto& c : t.columns) {
        for (int id : c) mix(h, static_cast<std::uint64_t>(id) << 1 | (t.card(id).revealed ? 1u : 0u));
        mix(h, 0xFFu);
    }
    // A foundation holds an Ace up to its top card of one suit: its top card says it all.
    for (const auto& f : t.foundations) mix(h, f.empty() ? 0u : static_cast<std::uint64_t>(f.back()));
    return h;
}

DealPlayer::Status DealPlayer::step() {
    if (status_ != Status::Playing) return status_;
    getHint(g_, faces_, hint_, view_, viewCurrent_);
    viewCurrent_ = true;
    if (!hint_.hasMove()) return status_ = Status::Lost;
    if (hint_.isStockMove()) {
        g_.stockPileTouch();  // the stock and the waste only: the view stands
    } else {
        list_.assign(hint_.cards.rbegin(), hint_.cards.rend());  // pile order, the landing card first
        g_.applyMove(list_, hint_.toPile, hint_.toPileId, MoveKind::Move);
        refreshHintView(g_, faces_, view_, hint_.fromPile, hint_.fromPileId, hint_.toPile, hint_.toPileId);
    }
    // A stock move leaves the foundations as they were, and the deal was not won before it.
    if (!hint_.isStockMove() && g_.isGameWon()) return status_ = Status::Won;

    // A loop never ends, so it is found just as surely when the watch starts late; almost
    // every deal ends before, and pays nothing for it.
    if (++steps_ < watchAfter_) return status_;
    // Brent: compare with the saved position; move the save forward at powers of two.
    const std::uint64_t h = positionHash();
    if (h == saved_) return status_ = Status::Looped;
    if (++lambda_ == power_) {
        saved_ = h;
        power_ *= 2;
        lambda_ = 0;
    }
    return status_;
}

DealPlayer::Status DealPlayer::play() {
    while (step() == Status::Playing) {
    }
    return status_;
}

DealResult playDeal(Klondike& g) {
    DealPlayer p(g);
    return resultOf(p.play(), g);
}

std::optional<Deck> readDeck(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    auto data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) return std::nullopt;
    Deck deck(std::move(data));
    if (deck.cards.size() != 52) return std::nullopt;
    return deck;
}

namespace {

// The deal of index i for a seed as positions in file order: deck place k (0-based) gets the
// card at order[k]. SplitMix64 from a state mixed from both numbers: cheap to start per deal,
// unlike a Mersenne Twister, and wide enough that no two indices of a run share a shuffle.
void dealOrder(std::uint64_t seed, long index, std::size_t n, std::vector<int>& order) {
    std::uint64_t state = seed * kMul ^ (static_cast<std::uint64_t>(index) + 0x632BE59BD9B4E019ull);
    auto next = [&state] {
        std::uint64_t z = (state += kMul);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // Uniform in [0, n) without modulo bias (Lemire's multiply and reject).
    auto below = [&next](std::uint64_t n) {
        unsigned __int128 m = static_cast<unsigned __int128>(next()) * n;
        if (static_cast<std::uint64_t>(m) < n) {
            const std::uint64_t floor = (0 - n) % n;
            while (static_cast<std::uint64_t>(m) < floor) m = static_cast<unsigned __int128>(next()) * n;
        }
        return static_cast<std::size_t>(m >> 64);
    };
    // Fisher–Yates from the end, as the deck's own shuffle.
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    for (std::size_t i = n; i >= 2; --i) std::swap(order[i - 1], order[below(i)]);
}

}  // namespace

void shuffleForIndex(Deck& deck, const Deck& fileOrder, std::uint64_t seed, long index) {
    std::vector<int> order;
    dealOrder(seed, index, fileOrder.cards.size(), order);
    deck.cards.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        deck.cards[k] = fileOrder.cards[static_cast<std::size_t>(order[k])];
        deck.cards[k].id = static_cast<int>(k + 1);
    }
}

DealRunReport runDeals(const Deck& fileOrder, const DealRunOptions& o) {
    DealRunReport report;
    const bool replay = !o.catalogue.empty();
    long limit = replay ? static_cast<long>(o.catalogue.size()) : LONG_MAX;
    if (o.maxDeals > 0) limit = std::min(limit, o.maxDeals);
    if (o.keep <= 0 && limit == LONG_MAX) {
        eng::log::line("Deal run: neither a number of deals to keep nor a limit of deals; nothing played");
        return report;
    }

    struct Slot {
        DealResult result;
        Deal deal;  // only for a won deal
    };
    // A shuffle leaves the card records in file order and lays the stock in the shuffled order
    // instead: the same deal as a shuffled deck, since the rules and the engine read faces and
    // piles, never what an id's number is. So the records are never copied, and the engine's
    // reading of the faces is made once per thread.
    struct State {
        std::unique_ptr<Klondike> g;
        std::unique_ptr<DealPlayer> player;
        std::vector<int> order;
    };
    auto makeState = [&] {
        State st;
        st.g = std::make_unique<Klondike>();
        st.g->table.deck = fileOrder;
        st.player = std::make_unique<DealPlayer>(*st.g);
        return st;
    };
    auto work = [&](State& st, long i) {
        Klondike& g = *st.g;
        Slot s;
        if (replay) {
            if (!g.table.deck.loadCards(o.catalogue[static_cast<std::size_t>(i)])) return s;  // an unplayable deal counts as lost
        } else {
            dealOrder(o.seed, i, g.table.deck.cards.size(), st.order);
        }
        g.resetForDeal(o.draw, o.mode, 0);
        if (!replay)
            for (std::size_t k = 0; k < st.order.size(); ++k) g.table.stock[k] = st.order[k] + 1;
        g.table.distribute();
        if (replay) st.player->newDeal();
        else st.player->newDealOnSameCards();
        s.result = resultOf(st.player->play(), g);
        if (s.result.won && o.collect) {
            if (replay) {
                s.deal = g.table.deck.deal();
            } else {
                s.deal.resize(st.order.size());
                for (std::size_t k = 0; k < st.order.size(); ++k)
                    s.deal[k] = g.table.deck.cards[static_cast<std::size_t>(st.order[k])].origId;
            }
        }
        return s;
    };
    auto merge = [&](long index, Slot&& s) {
        ++report.dealsPlayed;
        if (s.result.looped) report.loopedDeals.push_back(index);
        if (s.result.won) {
            ++report.wins;
            if (s.result.moves > report.longestMoves) {
                report.longestMoves = s.result.moves;
                report.longestDeal = index;
            }
            if (o.collect) report.kept.push_back(std::move(s.deal));
            if (++report.keptCount == o.keep) return false;
        } else if (!s.result.looped) {
            report.longestLostMoves = std::max(report.longestLostMoves, s.result.moves);
        }
        return true;
    };
    runBatch(limit, o.threads, 32, makeState, work, [](const Slot&) {}, merge);
    return report;
}

}  // namespace sol
