// The hint engine. The candidates are tried in a fixed order and the first one found wins;
// that order is the engine's whole judgement. Columns and foundations are taken in ascending
// number unless a step says otherwise; several steps scan source columns from 7 down to 1.
//
// Everything is read through a small view (HintView: column sizes and tops, foundation tops,
// where each column's face-up run starts), built at the start of a call or kept by the caller
// across stock moves, so the scans below allocate nothing; the only buffer is the returned
// record's card list.
#include "hints/hintEngine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "rules/moveRules.h"

namespace sol {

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
    return faces;
}

namespace {

using Cards = std::vector<int>;

// --- reading the view from the table

void readColumn(const TableModel& t, const CardFaces& faces, HintView& v, int i) {
    const Cards& col = t.columns[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(col.size());
    // The face-up run: what the column lets go of.
    const int rs = moverules::runStart(col, [&t](int id) { return t.card(id).revealed; });
    v.size[i] = n;
    v.runStart[i] = rs;
    // A face-down top card takes nothing and cannot be picked up.
    v.top[i] = {};
    v.topId[i] = 0;
    if (rs < n) {
        v.top[i] = faces.byId[static_cast<std::size_t>(col.back())];
        v.topId[i] = col.back();
    }
}

void readFoundation(const TableModel& t, const CardFaces& faces, HintView& v, int i) {
    const Cards& f = t.foundations[static_cast<std::size_t>(i)];
    v.fsize[i] = static_cast<int>(f.size());
    v.ftop[i] = {};
    v.ftopId[i] = 0;
    if (!f.empty()) {
        v.ftop[i] = faces.byId[static_cast<std::size_t>(f.back())];
        v.ftopId[i] = f.back();
    }
}

void readFaceDown(HintView& v) {
    v.anyFaceDown = false;
    for (int rs : v.runStart) v.anyFaceDown = v.anyFaceDown || rs > 0;  // a face-down card lies at rs - 1
}

class Engine {
public:
    // The view is copied in and handed back by view(): a copy of its own lets the compiler keep
    // it in registers, since nothing the engine writes can alias it.
    Engine(const Klondike& g, const CardFaces& faces, Hint& out, const HintView& view)
        : g_(g), t_(g.table), f_(faces), out_(out), v_(view) {}
    // A view read afresh from the table.
    Engine(const Klondike& g, const CardFaces& faces, Hint& out) : g_(g), t_(g.table), f_(faces), out_(out) {
        for (int i = 0; i < 7; ++i) readColumn(t_, f_, v_, i);
        for (int i = 0; i < 4; ++i) readFoundation(t_, f_, v_, i);
        readFaceDown(v_);
        v_.columnsBarren = false;
    }

    void run();
    const HintView& view() const { return v_; }

private:
    // --- reading the table (columns and foundations numbered from 1); the tops are copied
    // into the view so the scans below stay in a few cache lines.
    const Cards& col(int c) const { return t_.columns[static_cast<std::size_t>(c - 1)]; }
    int size(int c) const { return v_.size[c - 1]; }
    int top(int c) const { return v_.topId[c - 1]; }
    int at(int c, int i) const { return col(c)[static_cast<std::size_t>(i)]; }
    int fsize(int f) const { return v_.fsize[f - 1]; }
    int ftop(int f) const { return v_.ftopId[f - 1]; }
    const CardFaces::Face& face(int id) const { return f_.byId[static_cast<std::size_t>(id)]; }
    int value(int id) const { return face(id).value; }
    // The face-up run of column c is at(c, runStart(c)) .. top; empty when runStart == size.
    int runStart(int c) const { return v_.runStart[c - 1]; }
    bool hasRun(int c) const { return runStart(c) < size(c); }
    bool runUncovers(int c) const { return hasRun(c) && runStart(c) > 0; }
    int base(int c) const { return at(c, runStart(c)); }

    // --- the game's rules (rules/moveRules.h) on the view; a face-down top card is no run
    bool fitsOnTop(const CardFaces::Face& x, int d) const {
        return hasRun(d) && moverules::fitsOnColumnCard(x, v_.top[d - 1]);
    }
    bool fitsOnTop(int id, int d) const { return fitsOnTop(face(id), d); }
    bool fitsColumn(const CardFaces::Face& x, int c) const {
        return size(c) == 0 ? moverules::fitsEmptyColumn(x) : fitsOnTop(x, c);
    }
    bool fitsColumn(int id, int c) const { return fitsColumn(face(id), c); }
    bool fitsFoundation(const CardFaces::Face& x, int f) const {
        return fsize(f) == 0 ? moverules::fitsEmptyFoundation(x) : moverules::fitsOnFoundationCard(x, v_.ftop[f - 1]);
    }
    bool fitsFoundation(int id, int f) const { return fitsFoundation(face(id), f); }
    // A column's top card that can be picked up (a face-down top is no source).
    bool topMovable(int c) const { return hasRun(c); }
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
    bool uncoverByRun();
    bool uncoverByBaseHome();
    bool uncoverByFoundationCard();
    bool rearrange();
    bool wasteToColumn();
    bool wasteHome();
    bool columnHome();
    bool digOutNextCard();
    bool stockLookAhead(bool afterRecycle) const;
    bool qualifies(int id) const;

    const Klondike& g_;
    const TableModel& t_;
    const CardFaces& f_;
    Hint& out_;
    HintView v_;
    int order_[4] = {1, 2, 3, 4};  // foundations by ascending size, ties by number
};

void Engine::run() {
    if (v_.fsize[0] + v_.fsize[1] + v_.fsize[2] + v_.fsize[3] >= 52) return;  // won: the empty record
    // Unchanged columns and foundations that gave nothing last time give nothing now.
    const bool columns = !v_.columnsBarren;
    if (aceHome(columns) || twoHome(columns)) return;
    if (columns && v_.anyFaceDown &&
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
bool Engine::aceHome(bool columns) {
    int f = 1;
    while (f <= 4 && fsize(f) != 0) ++f;
    if (f > 4) return false;
    for (int c = 1; columns && c <= 7; ++c)
        if (topMovable(c) && value(top(c)) == 1) return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
    int w = wasteTop();
    if (w && value(w) == 1) return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, f);
    return false;
}

bool Engine::twoHome(bool columns) {
    int w = wasteTop();
    for (int f = 1; f <= 4; ++f) {
        if (fsize(f) != 1) continue;
        // The foundation holds its Ace: what fits on it is the two of that suit.
        for (int c = 1; columns && c <= 7; ++c)
            if (topMovable(c) && fitsFoundation(top(c), f))
                return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
        if (w && fitsFoundation(w, f)) return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, f);
    }
    return false;
}

bool Engine::uncoverByRun() {
    for (int c = 7; c >= 1; --c) {
        if (!runUncovers(c)) continue;
        int b = base(c);
        for (int d = 1; d <= 7; ++d)
            if (d != c && fitsColumn(b, d)) return proposeFromColumn(c, runStart(c), Pile::Column, d);
        if (runStart(c) == size(c) - 1)
            for (int f = 1; f <= 4; ++f)
                if (fsize(f) > 0 && fitsFoundation(b, f)) return proposeSingle(b, Pile::Column, c, Pile::Foundation, f);
    }
    return false;
}

bool Engine::uncoverByBaseHome() {
    for (int c = 7; c >= 1; --c) {
        if (!runUncovers(c)) continue;
        int f = 1;
        while (f <= 4 && !(fsize(f) > 2 && fitsFoundation(base(c), f))) ++f;
        // A lone base that fits home was already proposed when uncovering by run.
        if (f > 4 || runStart(c) + 1 >= size(c)) continue;
        int deepest = at(c, runStart(c) + 1);
        for (int d = 1; d <= 7; ++d)
            if (d != c && fitsOnTop(deepest, d))
                return proposeFromColumn(c, runStart(c) + 1, Pile::Column, d);
    }
    return false;
}

bool Engine::uncoverByFoundationCard() {
    for (int c = 7; c >= 1; --c) {
        if (!runUncovers(c)) continue;
        int b = base(c);
        int f = 1;
        // A foundation top the run's base could be laid on once it is down on a column.
        for (; f <= 4; ++f)
            if (fsize(f) > 2 && moverules::fitsOnColumnCard(face(b), v_.ftop[f - 1])) break;
        if (f > 4) continue;
        int t = ftop(f);
        for (int d = 1; d <= 7; ++d)
            if (d != c && fitsOnTop(t, d))
                return proposeSingle(t, Pile::Foundation, f, Pile::Column, d);
    }
    return false;
}

bool Engine::rearrange() {
    for (int c = 7; c >= 1; --c) {
        if (!hasRun(c) || value(base(c)) == 13) continue;
        for (int d = 1; d <= 7; ++d)
            if (d != c && fitsOnTop(base(c), d))
                return proposeFromColumn(c, runStart(c), Pile::Column, d);
    }
    return false;
}

bool Engine::wasteToColumn() {
    int w = wasteTop();
    if (!w) return false;
    for (int c = 1; c <= 7; ++c)
        if (fitsColumn(w, c)) return proposeSingle(w, Pile::Waste, 0, Pile::Column, c);
    return false;
}

bool Engine::wasteHome() {
    int w = wasteTop();
    if (!w) return false;
    for (int f = 1; f <= 4; ++f)
        if (fsize(f) >= 2 && fitsFoundation(w, f)) return proposeSingle(w, Pile::Waste, 0, Pile::Foundation, f);
    return false;
}

bool Engine::columnHome() {
    for (int f : order_) {
        if (fsize(f) < 2) continue;
        for (int c = 1; c <= 7; ++c)
            if (topMovable(c) && fitsFoundation(top(c), f)) return proposeSingle(top(c), Pile::Column, c, Pile::Foundation, f);
    }
    return false;
}

bool Engine::digOutNextCard() {
    for (int f : order_) {
        if (fsize(f) <= 2) continue;
        const CardFaces::Face& t = v_.ftop[f - 1];
        int foundCol = 0, foundAt = 0;
        for (int c = 7; c >= 1 && !foundCol; --c)
            for (int i = size(c) - 1; i >= runStart(c); --i) {
                if (moverules::fitsOnFoundationCard(face(at(c, i)), t)) {
                    foundCol = c;
                    foundAt = i;
                    break;
                }
            }
        if (!foundCol || value(at(foundCol, foundAt)) == 13 || foundAt == size(foundCol) - 1) continue;
        int deepest = at(foundCol, foundAt + 1);
        for (int d = 1; d <= 7; ++d)
            if (d != foundCol && fitsOnTop(deepest, d))
                return proposeFromColumn(foundCol, foundAt + 1, Pile::Column, d);
    }
    return false;
}

bool Engine::qualifies(int id) const {
    const CardFaces::Face& x = face(id);
    for (int f = 1; f <= 4; ++f)
        if (fitsFoundation(x, f)) return true;
    for (int c = 1; c <= 7; ++c)
        if (fitsColumn(x, c)) return true;
    return false;
}

// The cards that successive turns bring to the top of the waste: positions n+1-k, n+1-2k, …
// down to 1 (1 = bottom). After a recycle the stock would be the present stock, bottom to top,
// then the waste from its top down to its bottom.
bool Engine::stockLookAhead(bool afterRecycle) const {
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

}  // namespace

void getHint(const Klondike& g, const CardFaces& faces, Hint& out, HintView& view, bool viewCurrent) {
    out.cards.clear();
    out.fromPile = out.toPile = Pile::None;
    out.fromPileId = out.toPileId = 0;
    if (viewCurrent) {
        Engine e(g, faces, out, view);
        e.run();
        view.columnsBarren = e.view().columnsBarren;  // all the run may change
    } else {
        Engine e(g, faces, out);
        e.run();
        view = e.view();
    }
}

void refreshHintView(const Klondike& g, const CardFaces& faces, HintView& view, Pile from, int fromId, Pile to,
                     int toId) {
    for (const std::pair<Pile, int>& pile : {std::pair{from, fromId}, std::pair{to, toId}}) {
        const Pile kind = pile.first;
        const int id = pile.second;
        if (kind == Pile::Column && id >= 1 && id <= 7) readColumn(g.table, faces, view, id - 1);
        if (kind == Pile::Foundation && id >= 1 && id <= 4) readFoundation(g.table, faces, view, id - 1);
    }
    readFaceDown(view);
    view.columnsBarren = false;
}

void getHint(const Klondike& g, const CardFaces& faces, Hint& out) {
    out.cards.clear();
    out.fromPile = out.toPile = Pile::None;
    out.fromPileId = out.toPileId = 0;
    Engine(g, faces, out).run();
}

Hint getHint(const Klondike& g) {
    Hint h;
    getHint(g, cardFacesOf(g.table.deck), h);
    return h;
}

}  // namespace sol
