// The solver; see solver.h. Contents:
//   the rule set and the clock · the compact position · its moves · the table of positions
//   seen · the depth-first search · turning the search's moves into the history's terms.
//
// The search works on a compact copy of the position: columns as card ids with the number
// face down at their bottom, foundations as a count per suit, and the stock and the waste as
// one sequence in the order the stock hands its cards out (the waste its first `wpos` cards,
// its top at wpos - 1; a recycle sets wpos back to 0, which is the game's own order, since the
// game turns the waste over onto the stock). A stock card is played by one move that stands
// for the touches it takes (turns, at most one recycle) and the play, so turns that play
// nothing are never positions of their own: a column move between them commutes with them.
//
// Positions already seen are kept as 64-bit hashes; columns are summed, not chained, so the
// order of the columns does not matter (they are interchangeable). Two positions that share a
// hash are taken for one: at the sizes searched here the odds are below one in ten thousand a
// deal, and the cost is at worst a wrong verdict, never a wrong line (a line is replayed).
//
// The shortcuts, each off with the budget's `exhaustive`:
//   - a card goes home at once when the other colour's suits hold the rank below it and the
//     other suit of its colour the rank two below, from a column, and from the waste with one
//     card turned (with three, taking a waste card shifts the stock's later turns, so it is a
//     choice, not a shortcut). Nothing can need such a card on a column: the cards that lie on
//     it are home already, and so is everything that could lie on those once they came back
//     down. The weaker rule that asks only the other colour's cards home is wrong once cards
//     may come back off the foundations and the stock's passes are limited.
//   - a run is split (the part above a face-up card moved) only when the card it uncovers can
//     then go home; the whole face-up run moves freely.
//   - a column is emptied only while a King waits for it (on a face-down card, in the stock or
//     the waste, or home), and a King goes only to the first empty column (they are
//     interchangeable).
//   - a card comes back off a foundation only when it could not go straight back home.
//   - with one card turned and unlimited passes the stock and the waste count as a set: every
//     card of them is within reach whatever their order; and then a stock card is laid on a
//     column only for a move that lands on it next (see waitingAfter), and not where the cards
//     that could land on it are stock cards that nothing else would land on in turn (see
//     layableOf).
//   - otherwise a waste of a multiple of the cards a turn takes, or the whole stock turned, is
//     the position with the waste turned over where the passes are unlimited (see wasteTerm),
//     and a position is not searched when one differing only in a waste shorter by whole turns
//     was (see dominated), nor, with the passes unlimited, a position with the waste turned
//     over when one differing only in where its waste ends was (see turnedOverDominated).
//   - a position where some card can never reach home, by what each card needs first, is
//     lost without a search (see dead).
// Before the search proper a quick one looks for a win alone (see kQuickShare): it never takes a
// card back off a foundation, which most winning lines never need, and the space it walks is a
// small part of the whole. Its lines are real lines; what it fails to find, the search proper
// finds or proves lost from the start, in the budget left.
// The test that checks them against the search without them found five that looked sound and
// were not (a card off a foundation only to be covered at once: it may be parked to free the
// card below it; a card off a foundation laid only for a card to land on it or for the next of
// its own suit to come off, where any foundation's card coming off next passes; a card off a
// foundation laid only for a move that uses it next beside the same wait for stock cards, each
// sound alone; a column emptied only for a King face down or in the stock, forgetting the King
// at home that needs it to come back down), so none is kept that it has not passed.
#include "hints/solver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "engine/log.h"
#include "hints/hintEngine.h"

namespace sol {

SolverRules solverRulesFor(int draw, ScoringMode mode) {
    // The pass limit is asked of the game's own recycle rule, not written again here.
    Klondike probe;
    probe.cardsToDraw = draw;
    probe.scoreState.mode = mode;
    constexpr int kEnough = 64;
    int passes = 1;
    for (probe.recycleCount = 1; passes < kEnough && probe.canRecycle(); ++probe.recycleCount) ++passes;
    return SolverRules{draw == 3 ? 3 : 1, passes >= kEnough ? 0 : passes};
}

std::int64_t steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* solverVerdictName(SolverVerdict v) {
    switch (v) {
        case SolverVerdict::Won: return "won";
        case SolverVerdict::Lost: return "lost";
        case SolverVerdict::Unknown: break;
    }
    return "unknown";
}

namespace {

// A column is at most its cards face down and a run of 13 face up: a deal's 6 and 13 fit, and
// one more face down; a table read with more, or with face-up cards that no move could have
// laid, gets no verdict.
constexpr int kColumnMax = 20;
constexpr int kTalonMax = 24;   // the cards a deal leaves for the stock
constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

std::uint64_t finish(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline CardSet bitOf(int id) { return CardSet{1} << id; }

// --- the compact position

struct Position {
    std::uint8_t col[7][kColumnMax];
    std::uint8_t len[7];
    std::uint8_t down[7];  // face-down cards at the bottom
    std::uint8_t talon[kTalonMax];
    std::uint8_t tlen;
    std::uint8_t wpos;     // the waste is talon[0, wpos)
    std::uint8_t home[4];  // cards home, by suit
    std::uint8_t passes;   // passes begun, as the game's recycleCount
    std::uint64_t columnHash[7];
    std::uint64_t talonHash;
};

enum class Kind : std::uint8_t { ColumnToColumn, ColumnHome, TalonToColumn, TalonHome, HomeToColumn };

// `from`: a column (0..6) or a suit (HomeToColumn); `at`: where the moved part of a column
// begins, or the waste size at which the stock card is the waste's top (1-based);
// `to`: a column (0..6).
struct Play {
    Kind kind;
    std::uint8_t from;
    std::uint8_t at;
    std::uint8_t to;
    bool recycle;  // a talon play that turns the waste over first
};

std::uint64_t hashColumn(const Position& p, int c) {
    std::uint64_t h = 0x51ED2701A3C5F1B3ull + p.down[c];
    for (int j = 0; j < p.len[c]; ++j) h = (h ^ p.col[c][j]) * kMul;
    return finish(h);
}

// With one card turned and no limit on the passes every card of the stock and the waste is
// always within reach, whatever their order: only which cards they hold matters. Otherwise the
// order matters, and where the waste ends (see wasteTerm).
// As a set, a sum of a term a card: a card taken off is its term taken off.
std::uint64_t talonSetTerm(int id) { return finish(static_cast<std::uint64_t>(id) + 0x100ull); }

std::uint64_t hashTalon(const Position& p, bool asSet) {
    if (asSet) {
        std::uint64_t h = 0x2545F4914F6CDD1Dull;
        for (int j = 0; j < p.tlen; ++j) h += talonSetTerm(p.talon[j]);
        return h;
    }
    std::uint64_t h = 0x2545F4914F6CDD1Dull;
    for (int j = 0; j < p.tlen; ++j) h = (h ^ p.talon[j]) * kMul;
    return finish(h ^ p.tlen);
}

// The waste's size in a position's hash. With no limit on the passes, a waste of a multiple of
// the cards a turn takes reaches what a recycle reaches (the cards at every turn's place, and
// the last), and so does the whole stock turned: both are the position with the waste turned
// over. `freeTurns` is the draw count where the passes are unlimited, else 0.
std::uint64_t wasteTerm(int wpos, int tlen, int freeTurns) {
    if (freeTurns > 0 && (wpos % freeTurns == 0 || wpos == tlen)) wpos = 0;
    return finish(static_cast<std::uint64_t>(wpos) * 0x9E3779B1ull + 0x3C6EF372ull);
}

// --- the table of positions seen: open addressing on the hashes, 0 marks a free slot
//
// It doubles as it fills, up to what the budget's bytes allow, and never stops a search to do
// so: the bigger array is cleared a little at each add while the old one still takes the new
// positions, then the old one's slots are copied over a few at each add, while a lookup asks
// both. So every add costs a bounded, small amount of work, which the referee's slices within
// a frame rely on; a deal that needs a few positions never pays for a big table.

// The table's arrays. Every lookup of a big table lands on a page of its own, so on Linux a big
// array asks for pages of 2 MB: the processor then finds the page at once instead of walking the
// page tables on nearly every lookup (a hard search spends a fifth of its time in those lookups).
// Only from kLargePagesFrom on: the kernel may stall a first touch of such a page for milliseconds
// while it gathers 2 MB, which a long search never notices and a frame would; the table's referee
// (64 MB, so arrays of 16 MB at most) stays below it.
constexpr std::size_t kLargePagesFrom = std::size_t{32} << 20;

struct FreeSlots {
    void operator()(std::uint64_t* a) const { std::free(a); }
};
using Slots = std::unique_ptr<std::uint64_t[], FreeSlots>;

Slots allocateSlots(std::size_t n) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = n * sizeof(std::uint64_t);
    void* a = nullptr;
    if (bytes >= kLargePagesFrom) {
        a = std::aligned_alloc(kHugePage, bytes);  // a multiple of the page, as n is a power of two
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        if (a) madvise(a, bytes, MADV_HUGEPAGE);
#endif
    } else {
        a = std::malloc(bytes);
    }
    if (!a) throw std::bad_alloc();
    return Slots(static_cast<std::uint64_t*>(a));
}

class SeenTable {
public:
    explicit SeenTable(std::size_t bytes) {
        // While it grows the old array and the new one are held at once: 1.5 times the new one's bytes.
        maxSlots_ = 1;
        while (maxSlots_ * 2 * sizeof(std::uint64_t) * 3 / 2 <= bytes) maxSlots_ *= 2;
        maxSlots_ = std::max<std::size_t>(maxSlots_, 1u << 10);
        curSlots_ = std::min<std::size_t>(maxSlots_, 1u << 14);
        cur_ = allocateSlots(curSlots_);
        recent_ = allocateSlots(kRecent);
        std::fill(cur_.get(), cur_.get() + curSlots_, std::uint64_t{0});
        std::fill(recent_.get(), recent_.get() + kRecent, std::uint64_t{0});
    }
    bool has(std::uint64_t h) const {
        if (h == 0) h = 1;
        return (old_ && contains(old_.get(), oldSlots_, h)) || contains(cur_.get(), curSlots_, h);
    }
    // Asks the memory for the slots a lookup of h reads first, so that several lookups wait
    // for the memory together rather than one after the other.
    void prefetch(std::uint64_t h) const {
        if (h == 0) h = 1;
        __builtin_prefetch(cur_.get() + (h & (curSlots_ - 1)));
        if (old_) __builtin_prefetch(old_.get() + (h & (oldSlots_ - 1)));
    }
    enum class Added { New, Seen, Full };
    Added add(std::uint64_t h) {
        if (h == 0) h = 1;
        // Most positions met again were met a short while ago: a small cache of the latest
        // answers, which stays in the processor's cache, spares the big table's miss.
        std::uint64_t& latest = recent_[(h >> 40) & (kRecent - 1)];
        if (latest == h) return Added::Seen;
        const Added a = addToTable(h);
        if (a != Added::Full) latest = h;
        return a;
    }

private:
    static constexpr std::size_t kClearEach = 32, kMoveEach = 8;  // slots of work an add
    static constexpr std::size_t kRecent = 1u << 14;               // 128 KB

    Added addToTable(std::uint64_t h) {
        grow();
        if (old_ && contains(old_.get(), oldSlots_, h)) return Added::Seen;
        if (count_ * 10 >= curSlots_ * 9) return contains(cur_.get(), curSlots_, h) ? Added::Seen : Added::Full;
        if (!insert(cur_.get(), curSlots_, h)) return Added::Seen;
        ++count_;
        return Added::New;
    }

    static bool contains(const std::uint64_t* slots, std::size_t n, std::uint64_t h) {
        for (std::size_t i = h & (n - 1);; i = (i + 1) & (n - 1)) {
            if (slots[i] == h) return true;
            if (slots[i] == 0) return false;
        }
    }
    static bool insert(std::uint64_t* slots, std::size_t n, std::uint64_t h) {
        for (std::size_t i = h & (n - 1);; i = (i + 1) & (n - 1)) {
            if (slots[i] == h) return false;
            if (slots[i] == 0) {
                slots[i] = h;
                return true;
            }
        }
    }
    // One add's share of the growing: start it at half full, clear the new array, move the old slots.
    void grow() {
        if (old_) {
            const std::size_t end = std::min(oldSlots_, moved_ + kMoveEach);
            for (; moved_ < end; ++moved_)
                if (old_[moved_] && insert(cur_.get(), curSlots_, old_[moved_])) ++count_;
            if (moved_ == oldSlots_) {
                old_.reset();
                oldSlots_ = 0;
            }
        } else if (next_) {
            const std::size_t n = 2 * curSlots_;
            const std::size_t end = std::min(n, cleared_ + kClearEach);
            std::fill(next_.get() + cleared_, next_.get() + end, std::uint64_t{0});
            cleared_ = end;
            if (cleared_ == n) {
                old_ = std::move(cur_);
                oldSlots_ = curSlots_;
                cur_ = std::move(next_);
                curSlots_ = n;
                count_ = 0;
                moved_ = 0;
            }
        } else if (count_ * 2 >= curSlots_ && curSlots_ < maxSlots_) {
            next_ = allocateSlots(2 * curSlots_);  // cleared by the adds that follow
            cleared_ = 0;
        }
    }

    Slots cur_, next_, old_, recent_;
    std::size_t curSlots_ = 0, oldSlots_ = 0;
    std::size_t count_ = 0;  // filled slots of cur_
    std::size_t cleared_ = 0, moved_ = 0;
    std::size_t maxSlots_ = 0;
};

}  // namespace

// --- the search

struct SolverSearch::Impl {
    struct Frame {
        Position p;
        Play via;                       // the move that led here (not for the root)
        std::uint32_t movesBegin, next;  // its moves are moves[movesBegin, movesEnd)
        std::uint32_t movesEnd;
        std::uint32_t autoBegin, autoEnd;  // the moves home made at once after `via`
        CardSet layable;                   // the stock cards worth laying, as judged here
    };

    Impl(const TableModel& table, const SolverRules& r, int passesMade, const SolverBudget& b,
         const std::atomic<bool>& cancel)
        : rules(r), budget(b), cancelled(cancel), seen(b.bytes) {
        if (!budget.clock) budget.clock = steadyMicroseconds;
        faces = cardFacesOf(table.deck);
        talonIsSet = r.draw == 1 && r.maxPasses == 0;
        valid = read(table, passesMade);
        if (!valid) {
            finished = true;
            return;
        }
        if (!budget.exhaustive && budget.hintFirst && probe(table, passesMade)) return;
        if (!budget.exhaustive) {
            quick = true;
            quickPositionsEnd = budget.positions * kQuickShare / 100;
            quickMsEnd = static_cast<double>(budget.milliseconds) * kQuickShare / 100;
            if (budget.positions && !quickPositionsEnd) quick = false;
        }
        start();
    }

    bool read(const TableModel& t, int passesMade);
    bool probe(const TableModel& t, int passesMade);
    void start();
    bool run(const SolverSlice& slice);

    // --- the rules on the compact position, as rules/moveRules.h decides them (the faces'
    // sets were asked of it once per card pair)
    int suit(int id) const { return suitOf[id]; }
    int value(int id) const { return faces.byId[static_cast<std::size_t>(id)].value; }
    bool fitsHome(const Position& p, int id) const {
        const int s = suitOf[id];
        return (fitsOnHome[s][p.home[s]] & bitOf(id)) != 0;
    }
    bool talonIsSet = false;  // see hashTalon
    bool mayRecycle(const Position& p) const { return rules.maxPasses == 0 || p.passes < rules.maxPasses; }
    int drawCount() const { return rules.draw; }

    void apply(Position& p, const Play& m) const;
    void autoHome(Position& p);
    // The cards that would go home at once (safeHome), at most one a suit. They depend on the
    // foundations alone, so the latest answers are kept by foundations (a search goes back and
    // forth between a few of them).
    CardSet safeNow(const Position& p) const;
    struct SafeHomes {
        std::uint32_t homes = ~0u;
        CardSet safe = 0;
    };
    static constexpr std::size_t kSafeCache = 256;
    mutable SafeHomes safeCache[kSafeCache];
    // Whether nothing that is not home could ever lie on the card, directly or on cards
    // brought back off the foundations for it: the other colour's suits hold the rank below,
    // the other suit of its colour the rank two below (and so everything below those is home).
    bool safeHome(const Position& p, int id) const {
        if (!fitsHome(p, id)) return false;
        const int v = value(id), s = suit(id);
        for (int t = 0; t < 4; ++t)
            if (t != s && p.home[t] < v - (colorOfSuit[t] != colorOfSuit[s] ? 1 : 2)) return false;
        return true;
    }
    // A card laid on a column from the stock (with the stock a set) serves only as a place for
    // the next move: see waitingAfter. 0: no card waits.
    int waitingAfter(const Position& p, const Play& m) const;
    // Both return the stock cards they judged worth laying (~0: not judged), which a position
    // waiting for a stock card laid from here is handed (see generateUses).
    CardSet generate(const Position& p);
    CardSet generateUses(const Position& p, int waiting, CardSet layable);
    bool kingWaitsIn(const Position& p, CardSet talonCards) const;
    CardSet layableOf(const Position& p, CardSet talonCards, bool kingWaits, int below) const;
    bool worthLaying(const Position& p, int id, int at, CardSet layable) const;
    bool dead(const Position& p) const;
    // The dead-position test costs about what making a position's moves costs, and deep in a
    // long search it seldom finds one (none in 4 million positions of some hard lost deals): it
    // runs at every position while it finds dead ones, and at every sixteenth once it has found
    // none in kDeadPatience tests (a dead position missed is searched, and its moves lead to
    // positions just as dead, which the test meets soon after). Skipping it never changes a
    // verdict, only the work.
    bool deadHere(const Position& p);
    static constexpr int kDeadPatience = 64;
    int deadMisses = 0;
    unsigned deadSkipped = 0;
    // A column's card sent home seldom leaves dead a position that was not (it may still come
    // back down): the test is not made after it, which costs at most some positions searched.
    static bool mayNotDie(const Play& m) { return m.kind == Kind::ColumnHome; }
    std::uint64_t hashOf(const Position& p) const;
    bool dominated(const Position& p, std::uint64_t h) const;
    // The hash of the position with the waste turned over, where this one reaches all it does
    // and more (see there); 0 where it does not.
    std::uint64_t turnedOverDominated(const Position& p, std::uint64_t h) const;
    bool won(const Position& p) const { return p.home[0] + p.home[1] + p.home[2] + p.home[3] == 52; }

    void finishWith(SolverVerdict v);
    // The quick search is over, won or not: the search proper starts from the root.
    void endQuick();
    std::vector<SolverMove> lineTo() const;

    SolverRules rules;
    SolverBudget budget;
    const std::atomic<bool>& cancelled;
    CardFaces faces;
    std::uint8_t cardOf[4][14] = {};   // [suit][value]: the card's id
    CardSet parentsOf[53] = {};         // [id]: the cards it may lie on in a column
    std::uint8_t homeBelow[53] = {};    // [id]: the card it goes home on, 0 for an Ace
    CardSet suitUpTo[4][14] = {};       // [suit][value]: the suit's cards up to the value
    CardSet fitsOnHome[4][14] = {};     // [suit][cards home]: the suit's cards that go home next
    CardSet ofValue[14] = {};           // [value]: the four cards of the value
    std::uint8_t suitOf[53] = {};
    int colorOfSuit[4] = {};
    int rootFoundationSuit[4] = {-1, -1, -1, -1};
    bool valid = false;
    Position root{};
    SeenTable seen;
    std::vector<Frame> frames;
    std::vector<Play> moves;
    std::vector<Play> autos;
    std::uint32_t rootAutoEnd = 0;
    SolverResult result;
    bool finished = false;
    // The quick search first (see the top of this file); its share of the budget's positions and
    // time, which it may stop short of when it has walked its space or filled its table.
    bool quick = false;
    static constexpr int kQuickShare = 10;  // percent
    std::int64_t quickPositionsEnd = 0;     // 0: no limit
    double quickMsEnd = 0;                  // 0: no limit
    std::int64_t positionsAtLastClock = 0;
};

bool SolverSearch::Impl::read(const TableModel& t, int passesMade) {
    auto refuse = [](const std::string& why) {
        eng::log::line("Solver: " + why + "; no verdict");
        return false;
    };
    if (t.deck.cards.size() != 52) return refuse("the deck does not hold 52 cards");
    for (int id = 1; id <= 52; ++id) {
        const CardFaces::Face& f = faces.byId[static_cast<std::size_t>(id)];
        if (f.suit < 0 || f.suit > 3 || f.value < 1 || f.value > 13) return refuse("a card without a face");
        if (cardOf[f.suit][f.value]) return refuse("a card twice in the deck");
        cardOf[f.suit][f.value] = static_cast<std::uint8_t>(id);
        colorOfSuit[f.suit] = f.color;
    }
    for (int id = 1; id <= 52; ++id) {
        for (int t = 1; t <= 52; ++t)
            if (faces.onColumnCard[static_cast<std::size_t>(t)] & bitOf(id)) parentsOf[id] |= bitOf(t);
        for (int t = 1; t <= 52; ++t)
            if (faces.onFoundationCard[static_cast<std::size_t>(t)] & bitOf(id)) homeBelow[id] = static_cast<std::uint8_t>(t);
    }
    for (int s = 0; s < 4; ++s)
        for (int v = 1; v <= 13; ++v) {
            suitUpTo[s][v] = suitUpTo[s][v - 1] | bitOf(cardOf[s][v]);
            ofValue[v] |= bitOf(cardOf[s][v]);
        }
    for (int id = 1; id <= 52; ++id) {
        const int s = faces.byId[static_cast<std::size_t>(id)].suit;
        suitOf[id] = static_cast<std::uint8_t>(s);
        fitsOnHome[s][0] |= faces.onEmptyFoundation & bitOf(id);
        for (int n = 1; n < 13; ++n) fitsOnHome[s][n] |= faces.onFoundationCard[cardOf[s][n]] & bitOf(id);
    }
    Position& p = root;
    int count = 0;
    for (int c = 0; c < 7; ++c) {
        const std::vector<int>& col = t.columns[static_cast<std::size_t>(c)];
        if (col.size() > kColumnMax) return refuse("a column longer than a deal makes");
        p.len[c] = static_cast<std::uint8_t>(col.size());
        p.down[c] = 0;
        for (std::size_t j = 0; j < col.size(); ++j) {
            p.col[c][j] = static_cast<std::uint8_t>(col[j]);
            if (!t.card(col[j]).revealed) {
                if (p.down[c] != static_cast<int>(j)) return refuse("a face-down card above a face-up one");
                ++p.down[c];
            } else if (j > p.down[c] && !(faces.onColumnCard[static_cast<std::size_t>(col[j - 1])] & bitOf(col[j]))) {
                return refuse("face-up cards in a column that are not a run");
            }
        }
        if (p.down[c] + 13 > kColumnMax) return refuse("more cards face down in a column than a deal lays");
        count += static_cast<int>(col.size());
    }
    if (t.stock.size() + t.waste.size() > kTalonMax) return refuse("more cards in the stock and the waste than a deal leaves");
    // The order the stock hands its cards out: the waste from the bottom, then the stock from its top.
    p.tlen = 0;
    for (int id : t.waste) p.talon[p.tlen++] = static_cast<std::uint8_t>(id);
    p.wpos = p.tlen;
    for (auto it = t.stock.rbegin(); it != t.stock.rend(); ++it) p.talon[p.tlen++] = static_cast<std::uint8_t>(*it);
    count += p.tlen;
    for (int f = 0; f < 4; ++f) {
        const std::vector<int>& home = t.foundations[static_cast<std::size_t>(f)];
        if (home.empty()) continue;
        const int s = suit(home.front());
        for (std::size_t j = 0; j < home.size(); ++j)
            if (home[j] != cardOf[s][j + 1]) return refuse("a foundation out of order");
        if (p.home[s]) return refuse("a suit on two foundations");
        p.home[s] = static_cast<std::uint8_t>(home.size());
        rootFoundationSuit[f] = s;
        count += static_cast<int>(home.size());
    }
    if (count != 52) return refuse("the piles do not hold the deck");
    p.passes = static_cast<std::uint8_t>(std::clamp(passesMade, 1, 255));
    for (int c = 0; c < 7; ++c) p.columnHash[c] = hashColumn(p, c);
    p.talonHash = hashTalon(p, talonIsSet);
    return true;
}

std::uint64_t SolverSearch::Impl::hashOf(const Position& p) const {
    std::uint64_t h = p.talonHash;
    if (!talonIsSet) h += wasteTerm(p.wpos, p.tlen, rules.maxPasses == 0 ? rules.draw : 0);
    for (int c = 0; c < 7; ++c) h += p.columnHash[c];
    std::uint64_t homes = 0;
    for (int s = 0; s < 4; ++s) homes = homes << 8 | p.home[s];
    // The passes matter only where they are limited.
    if (rules.maxPasses) homes |= std::uint64_t{p.passes} << 32;
    return h + finish(homes + 0x7F4A7C15ull);
}

// A position is no better than one seen that differs only in a waste shorter by whole turns:
// that one turns to this one's waste and then plays on as it does, or plays a card this one
// cannot reach; so where this one wins, that one does. (With one card a turn and the passes
// limited the same stock and waste are seldom met with two wastes, and the lookups, one a card
// of the waste, cost more than they save.)
bool SolverSearch::Impl::dominated(const Position& p, std::uint64_t h) const {
    if (talonIsSet || budget.exhaustive || drawCount() == 1) return false;
    const int k = drawCount(), freeTurns = rules.maxPasses == 0 ? k : 0;
    const std::uint64_t mine = wasteTerm(p.wpos, p.tlen, freeTurns);
    if (mine == wasteTerm(0, p.tlen, freeTurns)) return false;
    std::uint64_t shorter[kTalonMax];
    int n = 0;
    for (int w = p.wpos - k; w >= 1; w -= k) {
        shorter[n] = h - mine + wasteTerm(w, p.tlen, freeTurns);
        seen.prefetch(shorter[n++]);
    }
    for (int i = 0; i < n; ++i)
        if (seen.has(shorter[i])) return true;
    return false;
}

// With more than one card a turn and no limit on the passes, a waste that ends between two of the
// turns' places reaches, besides every card the waste turned over reaches, the cards of this pass's
// turns: the same position with the waste turned over is no better, and is taken for seen
// once this one is.
std::uint64_t SolverSearch::Impl::turnedOverDominated(const Position& p, std::uint64_t h) const {
    if (talonIsSet || budget.exhaustive || drawCount() == 1 || rules.maxPasses != 0) return 0;
    const int k = drawCount();
    const std::uint64_t mine = wasteTerm(p.wpos, p.tlen, k), over = wasteTerm(0, p.tlen, k);
    return mine == over ? 0 : h - mine + over;
}

void SolverSearch::Impl::apply(Position& p, const Play& m) const {
    auto uncover = [&p](int c) {
        if (p.len[c] && p.down[c] == p.len[c]) --p.down[c];  // the game turns a bared card face up
    };
    const bool counted = rules.maxPasses != 0;
    auto takeFromTalon = [&p, &m, counted] {
        if (m.recycle && counted) ++p.passes;
        const int q = m.at;  // the card lies at q - 1, the waste's top
        const int id = p.talon[q - 1];
        std::memmove(p.talon + q - 1, p.talon + q, static_cast<std::size_t>(p.tlen - q));
        --p.tlen;
        p.wpos = static_cast<std::uint8_t>(q - 1);
        return id;
    };
    switch (m.kind) {
        case Kind::ColumnToColumn: {
            const int n = p.len[m.from] - m.at;
            std::memcpy(p.col[m.to] + p.len[m.to], p.col[m.from] + m.at, static_cast<std::size_t>(n));
            p.len[m.to] = static_cast<std::uint8_t>(p.len[m.to] + n);
            p.len[m.from] = m.at;
            uncover(m.from);
            p.columnHash[m.from] = hashColumn(p, m.from);
            p.columnHash[m.to] = hashColumn(p, m.to);
            break;
        }
        case Kind::ColumnHome: {
            const int id = p.col[m.from][--p.len[m.from]];
            ++p.home[suit(id)];
            uncover(m.from);
            p.columnHash[m.from] = hashColumn(p, m.from);
            break;
        }
        case Kind::TalonToColumn: {
            const int id = takeFromTalon();
            p.col[m.to][p.len[m.to]++] = static_cast<std::uint8_t>(id);
            p.columnHash[m.to] = hashColumn(p, m.to);
            p.talonHash = talonIsSet ? p.talonHash - talonSetTerm(id) : hashTalon(p, false);
            break;
        }
        case Kind::TalonHome: {
            const int id = takeFromTalon();
            ++p.home[suit(id)];
            p.talonHash = talonIsSet ? p.talonHash - talonSetTerm(id) : hashTalon(p, false);
            break;
        }
        case Kind::HomeToColumn: {
            const int id = cardOf[m.from][p.home[m.from]--];
            p.col[m.to][p.len[m.to]++] = static_cast<std::uint8_t>(id);
            p.columnHash[m.to] = hashColumn(p, m.to);
            break;
        }
    }
}

CardSet SolverSearch::Impl::safeNow(const Position& p) const {
    std::uint32_t homes;
    std::memcpy(&homes, p.home, sizeof homes);
    SafeHomes& known = safeCache[(homes * 0x9E3779B1u) >> 24];
    if (known.homes != homes) {
        known.homes = homes;
        known.safe = 0;
        for (int s = 0; s < 4; ++s)
            if (p.home[s] < 13 && safeHome(p, cardOf[s][p.home[s] + 1])) known.safe |= bitOf(cardOf[s][p.home[s] + 1]);
    }
    return known.safe;
}

void SolverSearch::Impl::autoHome(Position& p) {
    if (budget.exhaustive) return;
    for (bool moved = true; moved;) {
        moved = false;
        const CardSet safe = safeNow(p);
        if (!safe) return;
        for (int c = 0; c < 7; ++c) {
            if (p.len[c] == p.down[c] || !(safe & bitOf(p.col[c][p.len[c] - 1]))) continue;
            const Play m{Kind::ColumnHome, static_cast<std::uint8_t>(c), 0, 0, false};
            apply(p, m);
            autos.push_back(m);
            moved = true;
            break;
        }
        if (!moved && drawCount() == 1 && p.wpos > 0 && (safe & bitOf(p.talon[p.wpos - 1]))) {
            const Play m{Kind::TalonHome, 0, p.wpos, 0, false};
            apply(p, m);
            autos.push_back(m);
            moved = true;
        }
    }
}

// The moves of a position, the likeliest first: home, runs that uncover a card, stock cards
// to the columns, runs that empty a column, split runs, cards back off the foundations.
CardSet SolverSearch::Impl::generate(const Position& p) {
    const bool all = budget.exhaustive;
    auto add = [this](Kind k, int from, int at, int to, bool recycle) {
        moves.push_back(Play{k, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(at),
                             static_cast<std::uint8_t>(to), recycle});
    };
    int firstEmpty = -1;
    for (int c = 0; c < 7; ++c)
        if (p.len[c] == 0) {
            firstEmpty = c;
            break;
        }
    // The cards each column takes (fitsColumn for every card at once), but one empty column
    // only (they are interchangeable).
    CardSet takes[7];
    CardSet anyTakes = 0;
    for (int d = 0; d < 7; ++d) {
        const int n = p.len[d];
        takes[d] = n == 0 ? (all || d == firstEmpty ? faces.onEmptyColumn : 0)
                           : p.down[d] < n ? faces.onColumnCard[p.col[d][n - 1]] : 0;
        anyTakes |= takes[d];
    }
    auto toColumns = [&](int id, int from, auto emit) {
        const CardSet b = bitOf(id);
        if (!(anyTakes & b)) return;
        for (int d = 0; d < 7; ++d)
            if (d != from && (takes[d] & b)) emit(d);
    };

    CardSet talonCards = 0;
    for (int j = 0; j < p.tlen; ++j) talonCards |= bitOf(p.talon[j]);
    // The stock cards within reach: this pass's, then those only a recycle brings (none is
    // wanted when none could go anywhere).
    std::uint8_t reach[2 * kTalonMax + 2];
    bool reachRecycle[2 * kTalonMax + 2];
    int nReach = 0;
    {
        std::uint32_t seenAt = 0;
        const int n = p.tlen, k = drawCount();
        int q = p.wpos;
        auto keep = [&](int at, bool recycle) {
            if (seenAt & (1u << at)) return;
            seenAt |= 1u << at;
            reach[nReach] = static_cast<std::uint8_t>(at);
            reachRecycle[nReach++] = recycle;
        };
        if (q > 0) keep(q, false);
        while (q < n) {
            q = std::min(q + k, n);
            keep(q, false);
        }
        if (n > 0 && mayRecycle(p))
            for (q = 0; q < n;) {
                q = std::min(q + k, n);
                keep(q, true);
            }
    }

    // Home.
    for (int c = 0; c < 7; ++c)
        if (p.len[c] > p.down[c] && fitsHome(p, p.col[c][p.len[c] - 1])) add(Kind::ColumnHome, c, 0, 0, false);
    for (int i = 0; i < nReach; ++i)
        if (fitsHome(p, p.talon[reach[i] - 1])) add(Kind::TalonHome, 0, reach[i], 0, reachRecycle[i]);

    // Whole runs that uncover a card, the columns with most cards face down first.
    // (A bit a column, at its count face down times seven plus its place from the right: the
    // highest first is the most face down, then the leftmost. A deal lays at most six face down;
    // a table read from elsewhere may hold more, which only share the last rank.)
    std::uint64_t byDown = 0;
    for (int c = 0; c < 7; ++c)
        if (p.down[c] > 0 && p.len[c] > p.down[c])
            byDown |= std::uint64_t{1} << (std::min<int>(p.down[c], 8) * 7 + 6 - c);
    while (byDown) {
        const int b = 63 - std::countl_zero(byDown);
        byDown ^= std::uint64_t{1} << b;
        const int c = 6 - b % 7;
        toColumns(p.col[c][p.down[c]], c, [&](int d) { add(Kind::ColumnToColumn, c, p.down[c], d, false); });
    }
    const bool kingWaits = all || kingWaitsIn(p, talonCards);
    const int below = std::min({p.home[0], p.home[1], p.home[2], p.home[3]});
    // Stock cards to the columns; with the stock a set, only a card that some card may land on
    // at once (see waitingAfter), as the moves below offer them: a card of the stock, one off a
    // foundation, or a column's run, whole or split.
    const bool lazy = talonIsSet && !all;  // stock cards laid only to be used
    // (Only asked when a stock card could go somewhere.)
    const CardSet layable = lazy && (anyTakes & talonCards) ? layableOf(p, talonCards, kingWaits, below) : ~CardSet{0};
    for (int i = 0; i < nReach; ++i) {
        const int id = p.talon[reach[i] - 1];
        if (!lazy || worthLaying(p, id, reach[i], layable))
            toColumns(id, -1, [&](int d) { add(Kind::TalonToColumn, 0, reach[i], d, reachRecycle[i]); });
    }
    // Whole runs that empty a column (a King's run moved from the bottom to an empty column
    // changes nothing).
    for (int c = 0; c < 7 && kingWaits; ++c) {
        if (p.down[c] != 0 || p.len[c] == 0) continue;
        toColumns(p.col[c][0], c, [&](int d) {
            if (all || p.len[d] != 0) add(Kind::ColumnToColumn, c, 0, d, false);
        });
    }
    // Split runs.
    for (int c = 0; c < 7; ++c) {
        for (int j = p.down[c] + 1; j < p.len[c]; ++j) {
            const int id = p.col[c][j];
            const int under = p.col[c][j - 1];
            if (!(anyTakes & bitOf(id)) || (!all && !fitsHome(p, under))) continue;
            toColumns(id, c, [&](int d) { add(Kind::ColumnToColumn, c, j, d, false); });
        }
    }
    // Back off the foundations (not a card that would go straight back home), but not in the
    // quick search.
    for (int s = 0; s < 4 && !quick; ++s) {
        if (!p.home[s]) continue;
        const int id = cardOf[s][p.home[s]];
        if (!all && value(id) <= below + 1) continue;
        toColumns(id, -1, [&](int d) { add(Kind::HomeToColumn, s, 0, d, false); });
    }
    return layable;
}

// A King that an empty column would free or take: on a face-down card, in the stock or the
// waste, or home (it may come back off, and an empty column is the only place it can lie).
bool SolverSearch::Impl::kingWaitsIn(const Position& p, CardSet talonCards) const {
    if (faces.onEmptyColumn & talonCards) return true;
    for (int s = 0; s < 4; ++s)
        if (p.home[s] && (faces.onEmptyColumn & bitOf(cardOf[s][p.home[s]]))) return true;
    for (int c = 0; c < 7; ++c)
        for (int j = std::max(1, int{p.down[c]}); j < p.len[c]; ++j)
            if (faces.onEmptyColumn & bitOf(p.col[c][j])) return true;
    return false;
}

// The stock cards worth laying on a column: those that a card the moves offered here could lay
// on them next: one off a foundation, a column's run, whole or split, or another stock card
// worth laying in its turn (a chain of stock cards that no other card lands on at its end does
// nothing). While no stock card would go home at once, laying stock cards changes no
// foundation and only takes riders away, so the chain is judged here, for the whole of it;
// otherwise any stock card counts as a rider.
CardSet SolverSearch::Impl::layableOf(const Position& p, CardSet talonCards, bool kingWaits, int below) const {
    CardSet riders = 0;
    for (int s = 0; s < 4 && !quick; ++s)
        if (p.home[s] && p.home[s] > below + 1) riders |= bitOf(cardOf[s][p.home[s]]);
    for (int c = 0; c < 7; ++c) {
        if (p.len[c] > p.down[c] && (p.down[c] > 0 || kingWaits)) riders |= bitOf(p.col[c][p.down[c]]);
        for (int j = p.down[c] + 1; j < p.len[c]; ++j)
            if (fitsHome(p, p.col[c][j - 1])) riders |= bitOf(p.col[c][j]);
    }
    CardSet layable = 0;
    if (safeNow(p) & talonCards) riders |= talonCards;
    // Lowest first: a card's riders rank one below it.
    for (int v = 1; v <= 13; ++v)
        for (CardSet t = talonCards & ofValue[v]; t; t &= t - 1) {
            const int id = std::countr_zero(t);
            if (faces.onColumnCard[static_cast<std::size_t>(id)] & (riders | layable)) layable |= bitOf(id);
        }
    return layable;
}

// With the stock a set, a stock card (the waste's top at `at`) is laid only where some card
// may land on it next, or where the card it bares on the waste goes home at once (what follows
// may then free more).
bool SolverSearch::Impl::worthLaying(const Position& p, int id, int at, CardSet layable) const {
    return (layable & bitOf(id)) != 0 || (at >= 2 && (safeNow(p) & bitOf(p.talon[at - 2])) != 0);
}

// The moves of a position that waits for the stock card `w` just laid (see waitingAfter): those
// that land on it, in the order generate() offers them.
// `layable`: the stock cards worth laying as the position before judged them, ~0 to judge anew.
// Laying stock cards only takes riders away, so that judgement lets through all this one would
// (and at most a few more): it is handed down unless a card went home between.
CardSet SolverSearch::Impl::generateUses(const Position& p, int w, CardSet layable) {
    int d = 0;
    while (d < 7 && (p.len[d] == 0 || p.col[d][p.len[d] - 1] != w)) ++d;
    if (d == 7) return layable;
    const CardSet kids = faces.onColumnCard[static_cast<std::size_t>(w)];
    auto add = [this, d](Kind k, int from, int at, bool recycle) {
        moves.push_back(Play{k, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(d), recycle});
    };
    // The two cards that fit lie anywhere; each is found once.
    int uncover[2], nUncover = 0, emptying[2], nEmptying = 0, split[2][2], nSplit = 0;
    for (int c = 0; c < 7; ++c) {
        if (c == d) continue;
        for (int j = p.down[c]; j < p.len[c]; ++j) {
            if (!(kids & bitOf(p.col[c][j]))) continue;
            if (j == p.down[c]) {
                if (j > 0) uncover[nUncover++] = c;
                else emptying[nEmptying++] = c;
            } else if (fitsHome(p, p.col[c][j - 1])) {
                split[nSplit][0] = c;
                split[nSplit++][1] = j;
            }
        }
    }
    // Runs that uncover a card, the column with more face down first (as generate() ranks them).
    if (nUncover == 2 && std::min<int>(p.down[uncover[1]], 8) > std::min<int>(p.down[uncover[0]], 8))
        std::swap(uncover[0], uncover[1]);
    for (int i = 0; i < nUncover; ++i) add(Kind::ColumnToColumn, uncover[i], p.down[uncover[i]], false);
    // Stock cards, in the order of the stock's reach: this pass's from the waste's top, then the
    // recycle's.
    CardSet talonCards = 0;
    int at[2], nAt = 0;
    for (int j = 0; j < p.tlen; ++j) {
        talonCards |= bitOf(p.talon[j]);
        if (kids & bitOf(p.talon[j])) at[nAt++] = j + 1;
    }
    bool kingWaits = false, kingAsked = false;
    auto kingWaitsNow = [&] {
        if (!kingAsked) kingWaits = kingWaitsIn(p, talonCards);
        kingAsked = true;
        return kingWaits;
    };
    const int below = std::min({p.home[0], p.home[1], p.home[2], p.home[3]});
    if (nAt) {
        auto order = [&](int q) { return q >= p.wpos ? q - p.wpos : p.tlen + q; };
        if (nAt == 2 && order(at[1]) < order(at[0])) std::swap(at[0], at[1]);
        if (layable == ~CardSet{0}) layable = layableOf(p, talonCards, kingWaitsNow(), below);
        for (int i = 0; i < nAt; ++i)
            if (worthLaying(p, p.talon[at[i] - 1], at[i], layable)) add(Kind::TalonToColumn, 0, at[i], at[i] < p.wpos);
    }
    for (int i = 0; i < nEmptying; ++i)
        if (kingWaitsNow()) add(Kind::ColumnToColumn, emptying[i], 0, false);
    for (int i = 0; i < nSplit; ++i) add(Kind::ColumnToColumn, split[i][0], split[i][1], false);
    for (int s = 0; s < 4 && !quick; ++s) {
        if (!p.home[s]) continue;
        const int id = cardOf[s][p.home[s]];
        if ((kids & bitOf(id)) && value(id) > below + 1) add(Kind::HomeToColumn, s, 0, false);
    }
    return layable;
}

// A position no line can win, by what each card needs before it can move at all. The least
// fixpoint of four optimistic facts a card: it may come to lie on top of a pile (`top`), it may
// lie on top of a column (`laid`), it may leave the place it holds now (`leaves`), it may reach
// home (`home`). A card leaves only once the cards above it have left (a face-up one may also go
// with the run below it, or take the run above it along), and then only home (its card below
// there home first), onto a card that may lie on top of a column, or to a column that may be
// emptied (a King); it goes home only on its card below, once on top or moved. Everything else
// (the stock and the waste while a pass is left, cards home) counts as within reach, and may be
// laid on a column as a column's card may leave for one. A winning line makes each of these
// happen in an order in which every fact a card needs came first, so it is inside the fixpoint;
// a card the fixpoint never sends home proves the position lost. On the last pass the waste is
// a pile of its own: only its top may be taken, and turning the stock covers it.
bool SolverSearch::Impl::dead(const Position& p) const {
    const bool lastPass = !mayRecycle(p);
    const int freeFrom = lastPass ? p.wpos : 0;  // the stock's cards (and the waste's while a pass is left)
    // `top`: the cards that may be taken (on top of their pile, within the stock's reach, home);
    // `laid`: those of them that may be a column's top card, the only place a card lands on.
    CardSet top = 0, laid = 0, home = 0;
    for (int s = 0; s < 4; ++s) home |= suitUpTo[s][p.home[s]];
    // With more than one card a turn, a stock card is within reach only at a turn's place, or
    // once cards before it have been taken (each moves it one place), or once the card after
    // it has been taken off the waste (it is the waste's top then), or as the last card.
    const bool inTurns = drawCount() > 1 && !lastPass;
    std::uint32_t reached = 0;  // of the stock's places, with inTurns
    if (!inTurns)
        for (int j = freeFrom; j < p.tlen; ++j) top |= bitOf(p.talon[j]);
    top |= home;
    int next[4] = {p.home[0] + 1, p.home[1] + 1, p.home[2] + 1, p.home[3] + 1};  // by suit: the next value home
    // Each pile as the cards still in place, [0, left); the cards above have all left. The
    // waste of the last pass is the eighth, all of it as if face down: only its top moves.
    const std::uint8_t* cards[8];
    int left[8], down[8];
    int piles = 7;
    for (int c = 0; c < 7; ++c) {
        cards[c] = p.col[c];
        left[c] = p.len[c];
        down[c] = p.down[c];
    }
    if (lastPass) {
        cards[7] = p.talon;
        left[7] = down[7] = p.wpos;
        piles = 8;
    }
    auto goesHome = [&](int id) {
        return homeBelow[id] ? (home & bitOf(homeBelow[id])) != 0 : (faces.onEmptyFoundation & bitOf(id)) != 0;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int s = 0; s < 4; ++s)
            while (next[s] <= 13 && (top & bitOf(cardOf[s][next[s]]))) {
                home |= bitOf(cardOf[s][next[s]++]);
                changed = true;
            }
        if (next[0] == 14 && next[1] == 14 && next[2] == 14 && next[3] == 14) return false;
        bool emptyable = false;
        for (int c = 0; c < 7; ++c) emptyable = emptyable || left[c] == 0;
        if (inTurns) {
            auto taken = [&](int i) {
                const int id = p.talon[i];
                return ((reached >> i) & 1) && (goesHome(id) || (parentsOf[id] & laid) ||
                                                (emptyable && (faces.onEmptyColumn & bitOf(id))));
            };
            auto reach = [&](int i) {
                reached |= 1u << i;
                top |= bitOf(p.talon[i]);
                changed = true;
            };
            const int n = p.tlen, k = drawCount(), w = p.wpos;
            for (int i = 0, before = 0; i < n; ++i) {
                bool at = (reached >> i) & 1;
                for (int shift = 0; !at && shift <= std::min(before, k - 1); ++shift) {
                    const int j = i - shift;
                    at = (j + 1) % k == 0 || (w >= 1 && j >= w - 1 && (j - (w - 1)) % k == 0);
                }
                if (!((reached >> i) & 1) && (at || i == n - 1)) reach(i);
                if (taken(i)) ++before;
            }
            for (int i = n - 2, allAfter = n > 0 && taken(n - 1); i >= 0; --i) {
                if (!((reached >> i) & 1) && (allAfter || taken(i + 1))) reach(i);
                allAfter = allAfter && taken(i);
            }
        }
        // A card taken from the stock, the waste or a foundation comes to lie on a column only
        // on a card that may lie on top of one, or in a column that may be emptied.
        for (CardSet loose = top & ~laid; loose;) {
            const int id = std::countr_zero(loose);
            loose &= loose - 1;
            if ((parentsOf[id] & laid) || (emptyable && (faces.onEmptyColumn & bitOf(id)))) {
                laid |= bitOf(id);
                changed = true;
            }
        }
        for (int c = 0; c < piles; ++c) {
            while (left[c] > 0) {
                const int j = left[c] - 1;
                const int id = cards[c][j];
                if (!(top & bitOf(id))) {
                    top |= bitOf(id);
                    if (c < 7) laid |= bitOf(id);
                    changed = true;
                }
                // A card leaves on its own (onto a card that may lie on a column's top, to a column
                // that may be emptied, or home from the top), taking the face-up cards above it along.
                auto byItself = [&](int k) {
                    const int x = cards[c][k];
                    return (parentsOf[x] & laid) != 0 || (emptyable && (faces.onEmptyColumn & bitOf(x))) ||
                           (k == j && goesHome(x));
                };
                int from = -1;
                if (j >= down[c]) {
                    for (int k = down[c]; k <= j && from < 0; ++k)
                        if (byItself(k)) from = k;
                } else if (byItself(j)) {
                    from = j;
                }
                if (from < 0) break;
                // What leaves a column by itself lands on a column (or goes home, then may come back).
                for (int k = from; k <= j; ++k) {
                    top |= bitOf(cards[c][k]);
                    if (c < 7) laid |= bitOf(cards[c][k]);
                }
                left[c] = from;
                changed = true;
                if (c < 7 && from == 0) emptyable = true;
            }
        }
    }
    return true;
}

// Laying a stock card on a column costs nothing to put off where the stock is a set (one card
// turned, no pass limit: every card of it is always within reach). Until a card lands on it,
// nothing else on the table can use the column top it covers, and what happens to it before
// then (it goes home, moves on alone or with the run under it) happens as well to the card left
// in the stock. So a line that wins can always lay it just before the move that lands on it:
// the search lays it only then. Elsewhere taking a stock card changes which cards the later
// turns reach, so it cannot wait. The same wait for a card off a foundation passes the test
// without the shortcuts alone, but not beside this one, and costs more than it saves elsewhere.
int SolverSearch::Impl::waitingAfter(const Position& p, const Play& m) const {
    if (budget.exhaustive || !talonIsSet || m.kind != Kind::TalonToColumn) return 0;
    return p.talon[m.at - 1];
}

// The hint engine's own play first: where it wins, its line is a winning line, found in a few
// hundred hints where the search might wander for a long time.
bool SolverSearch::Impl::probe(const TableModel& t, int passesMade) {
    const ScoringMode mode = rules.maxPasses ? ScoringMode::Vegas : ScoringMode::Standard;
    const SolverRules game = solverRulesFor(rules.draw, mode);
    if (game.draw != rules.draw || game.maxPasses != rules.maxPasses) return false;
    Klondike g;
    g.table = t;
    g.cardsToDraw = rules.draw;
    g.scoreState.mode = mode;
    g.recycleCount = passesMade;
    Hint hint;
    std::vector<int> cards;
    std::vector<SolverMove> line;
    // A play that goes round in circles is cut off long after any deal's end.
    for (int step = 0; step < 3000 && !g.isGameWon(); ++step) {
        getHint(g, faces, hint);
        if (!hint.hasMove()) return false;
        if (hint.isStockMove()) {
            const bool turn = !g.table.stock.empty();
            const int n = turn ? static_cast<int>(std::min<std::size_t>(g.table.stock.size(), static_cast<std::size_t>(rules.draw)))
                               : static_cast<int>(g.table.waste.size());
            line.push_back(turn ? SolverMove{Pile::Stock, 0, Pile::Waste, 0, n} : SolverMove{Pile::Waste, 0, Pile::Stock, 0, n});
            g.stockPileTouch();
            continue;
        }
        cards.assign(hint.cards.rbegin(), hint.cards.rend());
        if (!g.applyMove(cards, hint.toPile, hint.toPileId, MoveKind::Move)) return false;
        line.push_back({hint.fromPile, hint.fromPileId, hint.toPile, hint.toPileId, static_cast<int>(cards.size())});
    }
    if (!g.isGameWon()) return false;
    finished = true;
    result.verdict = SolverVerdict::Won;
    result.line = std::move(line);
    return true;
}

void SolverSearch::Impl::start() {
    Position p = root;
    autoHome(p);
    rootAutoEnd = static_cast<std::uint32_t>(autos.size());
    if (won(p)) {
        frames.push_back(Frame{p, {}, 0, 0, 0, 0, rootAutoEnd, ~CardSet{0}});
        finishWith(SolverVerdict::Won);
        return;
    }
    seen.add(hashOf(p));
    ++result.positions;
    const auto begin = static_cast<std::uint32_t>(moves.size());
    const CardSet layable = budget.exhaustive || !dead(p) ? generate(p) : ~CardSet{0};
    frames.push_back(Frame{p, {}, begin, begin, static_cast<std::uint32_t>(moves.size()), 0, rootAutoEnd, layable});
}

bool SolverSearch::Impl::deadHere(const Position& p) {
    if (deadMisses >= kDeadPatience && (++deadSkipped & 15) != 0) return false;
    if (dead(p)) {
        deadMisses = 0;
        return true;
    }
    ++deadMisses;
    return false;
}

void SolverSearch::Impl::finishWith(SolverVerdict v) {
    finished = true;
    result.verdict = v;
    if (v == SolverVerdict::Won) result.line = lineTo();
    // What the search held is given back at once: a referee keeps finished results around.
    std::vector<Frame>().swap(frames);
    std::vector<Play>().swap(moves);
    std::vector<Play>().swap(autos);
    seen = SeenTable(0);
}

void SolverSearch::Impl::endQuick() {
    quick = false;
    frames.clear();
    moves.clear();
    autos.clear();
    seen = SeenTable(0);  // the quick table goes before the new one grows
    seen = SeenTable(budget.bytes);
    start();
}

bool SolverSearch::Impl::run(const SolverSlice& slice) {
    if (finished) return true;
    const std::int64_t startUs = budget.clock();
    const std::int64_t sliceEnd = slice.positions ? result.positions + slice.positions : INT64_MAX;
    const bool timed = slice.microseconds > 0 || budget.milliseconds > 0;
    const double budgetMs = budget.milliseconds > 0 ? static_cast<double>(budget.milliseconds) : 1e300;
    std::int64_t nowUs = startUs;
    auto spent = [&] { return result.milliseconds + static_cast<double>(nowUs - startUs) / 1000.0; };
    // Every way out books the time of this step.
    auto leave = [&](bool done) {
        nowUs = budget.clock();
        result.milliseconds = spent();
        return done;
    };
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed)) {
            result.cancelled = true;
            break;
        }
        if (budget.positions && result.positions >= budget.positions) break;
        if (quick && quickPositionsEnd && result.positions >= quickPositionsEnd) {
            endQuick();
            continue;
        }
        if (result.positions >= sliceEnd) return leave(false);
        // The clock is read every few positions: a slice of microseconds overshoots by little.
        if (timed && (result.positions & 63) == 0 && result.positions != positionsAtLastClock) {
            positionsAtLastClock = result.positions;
            nowUs = budget.clock();
            if (spent() >= budgetMs) break;
            if (quick && quickMsEnd > 0 && spent() >= quickMsEnd) {
                endQuick();
                continue;
            }
            if (slice.microseconds > 0 && nowUs - startUs >= slice.microseconds) return leave(false);
        }
        Frame& top = frames.back();
        if (top.next == top.movesEnd) {
            moves.resize(top.movesBegin);
            autos.resize(top.autoBegin);
            frames.pop_back();
            if (frames.empty()) {
                if (quick) {
                    endQuick();
                    continue;
                }
                finishWith(SolverVerdict::Lost);
                return leave(true);
            }
            continue;
        }
        const Play m = moves[top.next++];
        Position p = top.p;
        const int waiting = waitingAfter(p, m);
        apply(p, m);
        const auto autoBegin = static_cast<std::uint32_t>(autos.size());
        autoHome(p);
        if (won(p)) {
            frames.push_back(Frame{p, m, 0, 0, 0, autoBegin, static_cast<std::uint32_t>(autos.size()), ~CardSet{0}});
            finishWith(SolverVerdict::Won);
            return leave(true);
        }
        // A stock card laid only to go straight home was the move home, made the long way.
        if (waiting && (p.len[m.to] == 0 || p.col[m.to][p.len[m.to] - 1] != waiting)) {
            autos.resize(autoBegin);
            continue;
        }
        // A position that must use the stock card just laid is not kept among the positions
        // seen: it has one way in, the position before with the card back in the stock, which
        // is kept (or is such a position itself, with a card fewer in the stock), so it is met
        // once, or a few times at most where a card went home at once after the laying.
        if (!waiting) {
            const std::uint64_t h = hashOf(p);
            seen.prefetch(h);
            if (dominated(p, h)) {
                autos.resize(autoBegin);
                continue;
            }
            const SeenTable::Added added = seen.add(h);
            if (added != SeenTable::Added::New) {
                autos.resize(autoBegin);
                if (added == SeenTable::Added::Full) {
                    if (!quick) break;
                    endQuick();
                }
                continue;
            }
            if (const std::uint64_t under = turnedOverDominated(p, h)) seen.add(under);
        }
        ++result.positions;
        const auto begin = static_cast<std::uint32_t>(moves.size());
        CardSet layable = ~CardSet{0};
        if (waiting) {
            const bool homeMoved = autos.size() != autoBegin;
            layable = generateUses(p, waiting, homeMoved ? ~CardSet{0} : frames.back().layable);
        } else if (budget.exhaustive || mayNotDie(m) || !deadHere(p)) {
            layable = generate(p);
        }
        frames.push_back(
            Frame{p, m, begin, begin, static_cast<std::uint32_t>(moves.size()), autoBegin, static_cast<std::uint32_t>(autos.size()), layable});
    }
    finishWith(SolverVerdict::Unknown);
    return leave(true);
}

// --- the line in the history's terms

std::vector<SolverMove> SolverSearch::Impl::lineTo() const {
    std::vector<SolverMove> line;
    Position p = root;
    int foundationOf[4] = {0, 0, 0, 0};  // by suit: the foundation (1..4) that holds it, 0 none
    for (int f = 0; f < 4; ++f)
        if (rootFoundationSuit[f] >= 0) foundationOf[rootFoundationSuit[f]] = f + 1;
    // An Ace goes to the first empty foundation, as the game's auto-complete sends it.
    auto foundationFor = [&](int s) {
        if (!foundationOf[s]) {
            bool used[5] = {};
            for (int t = 0; t < 4; ++t) used[foundationOf[t]] = true;
            int f = 1;
            while (used[f]) ++f;
            foundationOf[s] = f;
        }
        return foundationOf[s];
    };
    auto turn = [&](int until) {
        while (p.wpos < until) {
            const int n = std::min(drawCount(), p.tlen - p.wpos);
            line.push_back({Pile::Stock, 0, Pile::Waste, 0, n});
            p.wpos = static_cast<std::uint8_t>(p.wpos + n);
        }
    };
    auto emit = [&](const Play& m) {
        switch (m.kind) {
            case Kind::ColumnToColumn:
                line.push_back({Pile::Column, m.from + 1, Pile::Column, m.to + 1, p.len[m.from] - m.at});
                break;
            case Kind::ColumnHome:
                line.push_back({Pile::Column, m.from + 1, Pile::Foundation, foundationFor(suit(p.col[m.from][p.len[m.from] - 1])), 1});
                break;
            case Kind::TalonToColumn:
            case Kind::TalonHome: {
                if (m.recycle) {
                    turn(p.tlen);
                    line.push_back({Pile::Waste, 0, Pile::Stock, 0, p.wpos});
                    p.wpos = 0;
                }
                turn(m.at);
                const int id = p.talon[m.at - 1];
                if (m.kind == Kind::TalonHome) line.push_back({Pile::Waste, 0, Pile::Foundation, foundationFor(suit(id)), 1});
                else line.push_back({Pile::Waste, 0, Pile::Column, m.to + 1, 1});
                break;
            }
            case Kind::HomeToColumn:
                line.push_back({Pile::Foundation, foundationFor(m.from), Pile::Column, m.to + 1, 1});
                break;
        }
        apply(p, m);
        if (m.kind == Kind::HomeToColumn && p.home[m.from] == 0) foundationOf[m.from] = 0;
    };
    for (std::uint32_t i = 0; i < rootAutoEnd; ++i) emit(autos[i]);
    for (std::size_t f = 1; f < frames.size(); ++f) {
        emit(frames[f].via);
        for (std::uint32_t i = frames[f].autoBegin; i < frames[f].autoEnd; ++i) emit(autos[i]);
    }
    return line;
}

// --- the public face

SolverSearch::SolverSearch(const Klondike& game, const SolverBudget& budget)
    : SolverSearch(game.table, solverRulesFor(game.cardsToDraw, game.scoreState.mode), game.recycleCount, budget) {}

SolverSearch::SolverSearch(const TableModel& table, const SolverRules& rules, int passesMade, const SolverBudget& budget)
    : impl_(std::make_unique<Impl>(table, rules, passesMade, budget, cancelled_)) {}

SolverSearch::~SolverSearch() = default;

bool SolverSearch::step(const SolverSlice& slice) { return impl_->run(slice); }
void SolverSearch::cancel() { cancelled_ = true; }
bool SolverSearch::finished() const { return impl_->finished; }
SolverResult SolverSearch::result() const { return impl_->result; }

SolverResult solve(const Klondike& game, const SolverBudget& budget) {
    SolverSearch s(game, budget);
    s.step({});
    return s.result();
}

SolverResult solve(const TableModel& table, const SolverRules& rules, int passesMade, const SolverBudget& budget) {
    SolverSearch s(table, rules, passesMade, budget);
    s.step({});
    return s.result();
}

bool applySolverMove(Klondike& game, const SolverMove& m) {
    TableModel& t = game.table;
    if (!TableModel::isPile(m.fromPile, m.fromPileId) || !TableModel::isPile(m.toPile, m.toPileId) || m.count < 1)
        return false;
    const std::vector<int>& from = t.pile(m.fromPile, m.fromPileId);
    if (m.fromPile == Pile::Stock || (m.fromPile == Pile::Waste && m.toPile == Pile::Stock)) {
        // A touch of the stock turns cards or recycles the waste; the move says which and how many.
        const bool draw = m.fromPile == Pile::Stock;
        if (draw ? (m.toPile != Pile::Waste || from.empty())
                 : (!t.stock.empty() || static_cast<int>(from.size()) != m.count || !game.canRecycle()))
            return false;
        const std::size_t turned = std::min(from.size(), static_cast<std::size_t>(std::max(game.cardsToDraw, 1)));
        if (draw && static_cast<int>(turned) != m.count) return false;
        game.stockPileTouch();
        return true;
    }
    if (static_cast<int>(from.size()) < m.count) return false;
    const std::vector<int> cards(from.end() - m.count, from.end());
    if (!game.isLegalMove(cards, m.toPile, m.toPileId)) return false;
    return game.applyMove(cards, m.toPile, m.toPileId, MoveKind::Move);
}

}  // namespace sol
