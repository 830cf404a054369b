// The hint engine. The candidates are tried in a fixed order and the first one found wins;
// that order is the engine's whole judgement. Columns and foundations are taken in ascending
// number unless a step says otherwise; several steps scan source columns from 7 down to 1.
//
// Everything is read through a small view (HintView: column sizes, tops and face-up runs,
// foundation tops, and for each card the piles that take it), built at the start of a call or
// kept by the caller across moves, so the scans below allocate nothing; the only buffer is the
// returned record's card list. "The first column d that takes card x" is the lowest bit of
// x's column mask, which gives the same answer as trying d = 1, 2, … in turn.
#include "hints/hintEngine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "rules/moveRules.h"

namespace sol {

namespace {
// 64 bytes of 0 or 1 as a set: byte k becomes bit k, eight bytes at a time (one multiply
// gathers the low bits of eight bytes into the top byte).
CardSet packBytes(const std::array<unsigned char, 64>& bytes) {
    static_assert(std::endian::native == std::endian::little);
    CardSet s = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + 8 * k, 8);
        s |= ((w * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return s;
}
}  // namespace

CardFaces cardFacesOf(const Deck& deck) {
    CardFaces faces;
    std::vector<const std::string*> suits, colors;
    auto indexOf = [](std::vector<const std::string*>& seen, const std::string& s) {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (*seen[i] == s) return static_cast<int>(i);
        seen.push_back(&s);
        return static_cast<int>(seen.size() - 1);
    };
    for (const Card& c : deck.cards) {
        if (c.id < 1 || c.id > 52) continue;  // the deck keeps cards[k-1].id == k
        CardFaces::Face& f = faces.byId[static_cast<std::size_t>(c.id)];
        f.value = c.value;
        f.suit = indexOf(suits, c.suit);
        f.color = indexOf(colors, c.color);
    }
    // Every id, present in the deck or not, so that the sets answer as the rules would on
    // these faces. The faces are laid out by field and the answers collected as bytes, which
    // lets the compiler ask the rules for many cards at once, then packed into sets.
    std::array<int, 64> value{}, suit{}, color{};  // past id 52 only lanes that no set keeps
    for (std::size_t x = 0; x < faces.byId.size(); ++x) {
        value[x] = faces.byId[x].value;
        suit[x] = faces.byId[x].suit;
        color[x] = faces.byId[x].color;
    }
    constexpr CardSet kIds = ((CardSet{1} << 53) - 1) & ~CardSet{1};  // cards 1..52
    for (std::size_t t = 1; t <= 52; ++t) {
        const CardFaces::Face top = faces.byId[t];
        std::array<unsigned char, 64> onColumn, onFoundation;
        for (std::size_t x = 0; x < 64; ++x) {
            const CardFaces::Face c{value[x], suit[x], color[x]};
            onColumn[x] = moverules::fitsOnColumnCard(c, top);
            onFoundation[x] = moverules::fitsOnFoundationCard(c, top);
        }
        faces.onColumnCard[t] = packBytes(onColumn) & kIds;
        faces.onFoundationCard[t] = packBytes(onFoundation) & kIds;
        faces.onEmptyColumn |= CardSet{moverules::fitsEmptyColumn(top)} << t;
        faces.onEmptyFoundation |= CardSet{moverules::fitsEmptyFoundation(top)} << t;
    }
    return faces;
}

namespace {

using Cards = std::vector<int>;

inline CardSet cardBit(int id) { return CardSet{1} << id; }

// Calls f(id) for every card of the set.
template <class F>
void forEachCard(CardSet s, F f) {
    for (; s; s &= s - 1) f(std::countr_zero(s));
}

// --- reading the view from the table

// The cards a column takes as it is in the view: a King when empty, nothing on a face-down top.
CardSet columnTakes(const CardFaces& faces, const HintView& v, int i) {
    return v.size[i] == 0 ? faces.onEmptyColumn : faces.onColumnCard[v.top[i]];
}

CardSet foundationTakes(const CardFaces& faces, const HintView& v, int i) {
    return v.fsize[i] == 0 ? faces.onEmptyFoundation : faces.onFoundationCard[v.ftop[i]];
}

// A column's size, run, top and base in the view; the masks and the cards it takes are
// read apart.
struct ColumnShape {
    int size, runStart, top;
};
template <bool exactRun>
[[gnu::always_inline]] inline ColumnShape readColumnShape(const TableModel& t, HintView& v, int i) {
    const Cards& col = t.columns[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(col.size());
    // The face-up run: what the column lets go of. A face-down top card takes nothing and
    // cannot be picked up.
    CardSet run = exactRun ? 0 : ~CardSet{0};
    const int rs = moverules::runStart(col, [&t](int id) { return t.card(id).revealed; }, [&run](int id) {
        if (exactRun) run |= cardBit(id);
    });
    v.size[i] = static_cast<std::uint8_t>(n);
    v.runStart[i] = static_cast<std::uint8_t>(rs);
    v.run[i] = run;
    const int top = rs < n ? col.back() : 0;
    v.top[i] = static_cast<std::uint8_t>(top);
    v.base[i] = static_cast<std::uint8_t>(rs < n ? col[static_cast<std::size_t>(rs)] : 0);
    return {n, rs, top};
}

// Returns the foundation's size.
int readFoundationShape(const TableModel& t, HintView& v, int i) {
    const Cards& f = t.foundations[static_cast<std::size_t>(i)];
    v.fsize[i] = static_cast<std::uint8_t>(f.size());
    v.ftop[i] = static_cast<std::uint8_t>(f.empty() ? 0 : f.back());
    return v.fsize[i];
}

// Bit k set where byte k of x is more than n (n < 128): each byte's low seven bits plus
// 127 - n carry into its top bit exactly when they exceed n, and no carry leaves a byte.
unsigned bytesAbove(std::uint64_t x, unsigned n) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kOnes = 0x0101010101010101ull;
    const std::uint64_t tops = (((x & kLow7) + (127 - n) * kOnes) | x) & ~kLow7;
    return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080ull) >> 56);  // bit 7 of byte k to bit k
}

void setBit(std::uint8_t& mask, unsigned bit, bool on) {
    mask = static_cast<std::uint8_t>(on ? mask | bit : mask & ~bit);
}

// One pile's bits of the masks and of the set of tops, from its shape (the view's other
// piles as they were).
void readColumnMasks(HintView& v, int i) {
    const unsigned bit = 1u << i;
    setBit(v.emptyColumns, bit, v.size[i] == 0);
    setBit(v.runColumns, bit, v.top[i] != 0);
    setBit(v.faceDownColumns, bit, v.runStart[i] > 0);
    if (v.top[i]) v.tops |= cardBit(v.top[i]);
}

void readFoundationMasks(HintView& v, int i) {
    const unsigned bit = 1u << i;
    for (int n = 0; n < 3; ++n) setBit(v.homesAbove[n], bit, v.fsize[i] > n);
}

// Marks (or unmarks) the cards of a set as taken by the piles of a mask.
[[gnu::always_inline]] inline void markTakers(std::uint8_t (&takenBy)[53], CardSet takes, unsigned piles, bool on) {
    const auto bits = static_cast<std::uint8_t>(piles);
    if (on) forEachCard(takes, [&takenBy, bits](int id) { takenBy[id] |= bits; });
    else forEachCard(takes, [&takenBy, bits](int id) { takenBy[id] &= ~bits; });
}

// Reads piles again in a view that holds their earlier reading: column c (0..6) and
// foundation f (0..3), each when >= 0.
void readPiles(const TableModel& t, const CardFaces& faces, HintView& v, int c, int f) {
    if (c >= 0) {
        markTakers(v.takenByColumns, columnTakes(faces, v, c), 1u << c, false);
        v.tops &= ~cardBit(v.top[c]);
        readColumnShape<true>(t, v, c);
        readColumnMasks(v, c);
        markTakers(v.takenByColumns, columnTakes(faces, v, c), 1u << c, true);
    }
    if (f >= 0) {
        markTakers(v.takenByFoundations, foundationTakes(faces, v, f), 1u << f, false);
        readFoundationShape(t, v, f);
        readFoundationMasks(v, f);
        markTakers(v.takenByFoundations, foundationTakes(faces, v, f), 1u << f, true);
    }
}

// The whole view into an empty one. The empty piles' takers (Kings, Aces) are marked for all
// of them at once.
void readView(const TableModel& t, const CardFaces& faces, HintView& v) {
    std::memset(v.takenByColumns, 0, sizeof v.takenByColumns);
    std::memset(v.takenByFoundations, 0, sizeof v.takenByFoundations);
    // The masks come from the bytes gathered in words as they are read (the bytes just
    // stored, read back as one word, would wait for every store).
    std::uint64_t sizes = 0, starts = 0, tops = 0, homes = 0;
    CardSet topSet = 0;
    for (int i = 0; i < 7; ++i) {
        const ColumnShape c = readColumnShape<false>(t, v, i);
        sizes |= std::uint64_t(c.size) << 8 * i;
        starts |= std::uint64_t(c.runStart) << 8 * i;
        tops |= std::uint64_t(c.top) << 8 * i;
        topSet |= cardBit(c.top);
        markTakers(v.takenByColumns, faces.onColumnCard[static_cast<std::size_t>(c.top)], 1u << i, true);
    }
    for (int i = 0; i < 4; ++i) {
        const int n = readFoundationShape(t, v, i);
        homes |= std::uint64_t(n) << 8 * i;
        if (n) markTakers(v.takenByFoundations, faces.onFoundationCard[v.ftop[i]], 1u << i, true);
    }
    v.tops = topSet & ~CardSet{1};  // a column without a run adds card 0, which is none
    v.emptyColumns = static_cast<std::uint8_t>(~bytesAbove(sizes, 0) & 0x7Fu);
    v.runColumns = static_cast<std::uint8_t>(bytesAbove(tops, 0));
    v.faceDownColumns = static_cast<std::uint8_t>(bytesAbove(starts, 0));
    for (unsigned n = 0; n < 3; ++n) v.homesAbove[n] = static_cast<std::uint8_t>(bytesAbove(homes, n));
    markTakers(v.takenByColumns, faces.onEmptyColumn, v.emptyColumns, true);
    markTakers(v.takenByFoundations, faces.onEmptyFoundation, ~v.homesAbove[0] & 0xFu, true);
    v.columnsBarren = false;
}

// The number of the lowest and of the highest pile in a mask of piles (bit 0: pile 1).
int lowest(unsigned mask) { return std::countr_zero(mask) + 1; }
int highest(unsigned mask) { return std::bit_width(mask); }

// Calls f(c) for every column of the mask from the highest down while it returns false; true
// when one did.
template <class F>
bool anyColumnDown(unsigned mask, F f) {
    for (; mask; mask &= ~(1u << (highest(mask) - 1)))
        if (f(highest(mask))) return true;
    return false;
}

// One hint search over a table: run() tries the steps in their fixed order and writes the
// first move one proposes into `out`.
class HintSearch {
public:
    HintSearch(const Klondike& g, const CardFaces& faces, Hint& out, HintView& view)
        : g_(g), t_(g.table), f_(faces), out_(out), v_(view) {}

    void run();

private:
    // --- reading the table (columns and foundations numbered from 1)
    const Cards& col(int c) const { return t_.columns[static_cast<std::size_t>(c - 1)]; }
    int size(int c) const { return v_.size[c - 1]; }
    int top(int c) const { return v_.top[c - 1]; }
    int at(int c, int i) const { return col(c)[static_cast<std::size_t>(i)]; }
    int fsize(int f) const { return v_.fsize[f - 1]; }
    int ftop(int f) const { return v_.ftop[f - 1]; }
    int value(int id) const { return f_.byId[static_cast<std::size_t>(id)].value; }
    // The face-up run of column c is at(c, runStart(c)) .. top; empty when runStart == size.
    int runStart(int c) const { return v_.runStart[c - 1]; }
    int base(int c) const { return v_.base[c - 1]; }
    static unsigned bit(int pile) { return 1u << (pile - 1); }

    // --- the game's rules (rules/moveRules.h), as the view's masks hold them
    // The columns that take the card (an empty one only a King); those with a face-up top.
    unsigned columnsTaking(int id) const { return v_.takenByColumns[id]; }
    unsigned topsTaking(int id) const { return v_.takenByColumns[id] & ~unsigned{v_.emptyColumns}; }
    unsigned foundationsTaking(int id) const { return v_.takenByFoundations[id]; }
    // The foundations holding more than n cards (n = 0, 1, 2).
    unsigned foundationsAbove(int n) const { return v_.homesAbove[n]; }
    // The first column (1..7) whose face-up top goes onto foundation f, or 0.
    int columnHomeTo(int f) const {
        const CardSet fitting = v_.tops & foundationTakes(f_, v_, f - 1);
        if (fitting)
            for (int c = 1; c <= 7; ++c)
                if (fitting & cardBit(top(c))) return c;
        return 0;
    }
    int wasteTop() const { return t_.waste.empty() ? 0 : t_.waste.back(); }

    // --- proposals; each returns true so a step can `return propose...`
    bool proposeFromColumn(int c, int fromIndex, Pile to, int toId) {
        for (int i = size(c) - 1; i >= fromIndex; --i) out_.cards.push_back(at(c, i));
        return set(Pile::Column, c, to, toId);
    }
    bool proposeSingle(int id, Pile from, int fromId, Pile to, int toId) {
        out_.cards.push_back(id);
        return set(from, fromId, to, toId);
    }
    bool set(Pile from, int fromId, Pile to, int toId) {
        out_.fromPile = from;
        out_.fromPileId = fromId;
        out_.toPile = to;
        out_.toPileId = toId;
        return true;
    }

    bool aceHome(bool columns);
    bool twoHome(bool columns);
    unsigned uncovering() const;
    bool uncoverByRun();
    bool uncoverByBaseHome();
    bool uncoverByFoundationCard();
    bool rearrange();
    bool wasteToColumn();
    bool wasteHome();
    bool columnHome();
    bool digOutNextCard();
    bool stockLookAhead(bool afterRecycle) const;
    bool qualifies(int id) const { return (columnsTaking(id) | foundationsTaking(id)) != 0; }

    const Klondike& g_;
    const TableModel& t_;
    const CardFaces& f_;
    Hint& out_;
    HintView& v_;
    int order_[4] = {1, 2, 3, 4};  // foundations by ascending size, ties by number
};

void HintSearch::run() {
    if (fsize(1) + fsize(2) + fsize(3) + fsize(4) >= 52) return;  // won: the empty record
    // Unchanged columns and foundations that gave nothing last time give nothing now.
    const bool columns = !v_.columnsBarren;
    if (aceHome(columns) || twoHome(columns)) return;
    if (columns && v_.faceDownColumns &&
        (uncoverByRun() || uncoverByBaseHome() || uncoverByFoundationCard() || rearrange()))
        return;
    if (wasteToColumn() || wasteHome()) return;
    if (columns) {
        // A stable insertion sort keeps equally full foundations in number order, so the same
        // table always gives the same hint.
        for (int i = 1; i < 4; ++i)
            for (int j = i; j > 0 && fsize(order_[j]) < fsize(order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
        if (columnHome() || digOutNextCard()) return;
    }
    v_.columnsBarren = true;
    if (stockLookAhead(false) || (g_.canRecycle() && stockLookAhead(true))) set(Pile::Stock, 0, Pile::Waste, 0);
}

// With `columns` false only the waste is looked at (the columns are known to offer nothing).
bool HintSearch::aceHome(bool columns) {
    const unsigned empty = ~foundationsAbove(0) & 0xFu;
    if (!empty) return false;
    const int f = lowest(empty);
    // What an empty foundation takes: an Ace.
    if (const int c = columns ? columnHomeTo(f) : 0) return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
    int w = wasteTop();
    if (w && (foundationsTaking(w) & bit(f))) return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, f);
    return false;
}

bool HintSearch::twoHome(bool columns) {
    int w = wasteTop();
    for (unsigned ones = foundationsAbove(0) & ~foundationsAbove(1); ones; ones &= ones - 1) {
        const int f = lowest(ones);
        // The foundation holds its Ace: what fits on it is the two of that suit.
        if (const int c = columns ? columnHomeTo(f) : 0)
            return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
        if (w && (foundationsTaking(w) & bit(f))) return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, f);
    }
    return false;
}

// The columns whose face-up run lies on a face-down card.
unsigned HintSearch::uncovering() const { return v_.runColumns & v_.faceDownColumns; }

bool HintSearch::uncoverByRun() {
    const unsigned homes = foundationsAbove(0);
    return anyColumnDown(uncovering(), [&](int c) {
        const int b = base(c);
        if (const unsigned d = columnsTaking(b) & ~bit(c))
            return proposeFromColumn(c, runStart(c), Pile::Column, lowest(d));
        if (runStart(c) == size(c) - 1)
            if (const unsigned f = foundationsTaking(b) & homes)
                return proposeSingle(b, Pile::Column, c, Pile::Foundation, lowest(f));
        return false;
    });
}

bool HintSearch::uncoverByBaseHome() {
    const unsigned homes = foundationsAbove(2);
    if (!homes) return false;
    return anyColumnDown(uncovering(), [&](int c) {
        // A lone base that fits home was already proposed when uncovering by run.
        if (!(foundationsTaking(base(c)) & homes) || runStart(c) + 1 >= size(c)) return false;
        const int deepest = at(c, runStart(c) + 1);
        if (const unsigned d = topsTaking(deepest) & ~bit(c))
            return proposeFromColumn(c, runStart(c) + 1, Pile::Column, lowest(d));
        return false;
    });
}

bool HintSearch::uncoverByFoundationCard() {
    // The cards that could be laid on a foundation's top (of three or more) once it is down on
    // a column.
    CardSet onHomeTops = 0;
    for (int f = 1; f <= 4; ++f)
        if (fsize(f) > 2) onHomeTops |= f_.onColumnCard[static_cast<std::size_t>(ftop(f))];
    if (!onHomeTops) return false;
    return anyColumnDown(uncovering(), [&](int c) {
        const CardSet b = cardBit(base(c));
        if (!(onHomeTops & b)) return false;
        int f = 1;
        while (!(fsize(f) > 2 && (f_.onColumnCard[static_cast<std::size_t>(ftop(f))] & b))) ++f;
        const int t = ftop(f);
        if (const unsigned d = topsTaking(t) & ~bit(c))
            return proposeSingle(t, Pile::Foundation, f, Pile::Column, lowest(d));
        return false;
    });
}

bool HintSearch::rearrange() {
    return anyColumnDown(v_.runColumns, [&](int c) {
        const unsigned d = topsTaking(base(c)) & ~bit(c);
        if (!d || value(base(c)) == 13) return false;
        return proposeFromColumn(c, runStart(c), Pile::Column, lowest(d));
    });
}

bool HintSearch::wasteToColumn() {
    const int w = wasteTop();
    if (!w) return false;
    if (const unsigned c = columnsTaking(w)) return proposeSingle(w, Pile::Waste, 0, Pile::Column, lowest(c));
    return false;
}

bool HintSearch::wasteHome() {
    const int w = wasteTop();
    if (!w) return false;
    if (const unsigned f = foundationsTaking(w) & foundationsAbove(1))
        return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, lowest(f));
    return false;
}

bool HintSearch::columnHome() {
    for (int f : order_) {
        if (fsize(f) < 2) continue;
        if (const int c = columnHomeTo(f)) return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
    }
    return false;
}

bool HintSearch::digOutNextCard() {
    CardSet runs = 0;
    for (const CardSet r : v_.run) runs |= r;
    for (int f : order_) {
        if (fsize(f) <= 2) continue;
        const CardSet next = f_.onFoundationCard[static_cast<std::size_t>(ftop(f))];
        if (!(runs & next)) continue;  // in no face-up run
        int foundCol = 0, foundAt = 0;
        for (int c = 7; c >= 1 && !foundCol; --c) {
            if (!(v_.run[c - 1] & next)) continue;
            for (int i = size(c) - 1; i >= runStart(c); --i) {
                if (next & cardBit(at(c, i))) {
                    foundCol = c;
                    foundAt = i;
                    break;
                }
            }
        }
        if (!foundCol || value(at(foundCol, foundAt)) == 13 || foundAt == size(foundCol) - 1) continue;
        const int deepest = at(foundCol, foundAt + 1);
        if (const unsigned d = topsTaking(deepest) & ~bit(foundCol))
            return proposeFromColumn(foundCol, foundAt + 1, Pile::Column, lowest(d));
    }
    return false;
}

// The cards that successive turns bring to the top of the waste: positions n+1-k, n+1-2k, …
// down to 1 (1 = bottom). After a recycle the stock would be the present stock, bottom to top,
// then the waste from its top down to its bottom.
bool HintSearch::stockLookAhead(bool afterRecycle) const {
    const Cards& stock = t_.stock;
    const Cards& waste = t_.waste;
    const int ns = static_cast<int>(stock.size());
    const int nw = static_cast<int>(waste.size());
    const int n = afterRecycle ? ns + nw : ns;
    if (n == 0) return false;
    // A draw count below 1 (a damaged saved game) would never reach position 1.
    const int k = std::max(1, g_.cardsToDraw);
    int p = n + 1;
    do {
        p = std::max(p - k, 1);
        int id = p <= ns ? stock[static_cast<std::size_t>(p - 1)] : waste[static_cast<std::size_t>(nw - (p - ns))];
        if (qualifies(id)) return true;
    } while (p > 1);
    return false;
}

void clear(Hint& out) {
    out.cards.clear();
    out.fromPile = out.toPile = Pile::None;
    out.fromPileId = out.toPileId = 0;
}

}  // namespace

void getHint(const Klondike& g, const CardFaces& faces, Hint& out, HintView& view, bool viewCurrent) {
    clear(out);
    if (!viewCurrent) readView(g.table, faces, view);
    HintSearch(g, faces, out, view).run();
}

void refreshHintView(const Klondike& g, const CardFaces& faces, HintView& view, Pile from, int fromId, Pile to,
                     int toId) {
    for (const std::pair<Pile, int>& pile : {std::pair{from, fromId}, std::pair{to, toId}}) {
        const Pile kind = pile.first;
        const int id = pile.second;
        if (kind == Pile::Column && id >= 1 && id <= 7) readPiles(g.table, faces, view, id - 1, -1);
        if (kind == Pile::Foundation && id >= 1 && id <= 4) readPiles(g.table, faces, view, -1, id - 1);
    }
    view.columnsBarren = false;
}

void getHint(const Klondike& g, const CardFaces& faces, Hint& out) {
    clear(out);
    HintView view;
    readView(g.table, faces, view);
    HintSearch(g, faces, out, view).run();
}

Hint getHint(const Klondike& g) {
    Hint h;
    getHint(g, cardFacesOf(g.table.deck), h);
    return h;
}

}  // namespace sol
