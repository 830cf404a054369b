// The display-free table: pile lists and the card records' pile fields, kept in step.
#include "table/tableModel.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace sol {

const std::vector<int>& TableModel::noPile(Pile kind, int id) const {
    eng::log::line(std::string("Table: no pile ") + pileName(kind) + " " + std::to_string(id));
    nowhere.clear();
    return nowhere;
}

bool TableModel::removeFromPile(int cardId) {
    const Card& c = card(cardId);
    std::vector<int>& list = pile(c.pile, pileId(c));
    auto it = std::find(list.rbegin(), list.rend(), cardId);
    if (it == list.rend()) return false;
    list.erase(std::next(it).base());
    return true;
}

namespace {
// A card's pile fields as placing it sets them.
void setPlace(Card& c, Pile kind, int id) {
    c.pile = kind;
    switch (kind) {
        case Pile::Column: c.columnId = id; break;  // foundationId kept, as on the table
        case Pile::Foundation:
            c.foundationId = id;
            c.columnId = 0;
            break;
        default:
            c.columnId = 0;
            c.foundationId = 0;
            break;
    }
}
}  // namespace

void TableModel::place(Pile kind, int id, int cardId) {
    if (!isPile(kind, id)) {
        eng::log::line(std::string("Table: card ") + std::to_string(cardId) + " cannot go to " + pileName(kind) +
                       " " + std::to_string(id));
        return;
    }
    pile(kind, id).push_back(cardId);
    setPlace(card(cardId), kind, id);
}

bool TableModel::moveTopCards(const std::vector<int>& cards, Pile fromKind, int fromId, Pile toKind, int toId) {
    if (!isPile(fromKind, fromId) || !isPile(toKind, toId)) return false;
    std::vector<int>& from = pile(fromKind, fromId);
    std::vector<int>& to = pile(toKind, toId);
    const std::size_t n = cards.size();
    if (n > from.size() || &from == &to) return false;
    const int* tail = from.data() + (from.size() - n);
    // Either order leaves the same piles: each card taken out from the top down is in the tail.
    // (Plain loops: a move has a card or a few, too few for a library compare to pay.)
    bool same = true, reversed = true;
    for (std::size_t i = 0; i < n; ++i) {
        same = same && tail[i] == cards[i];
        reversed = reversed && tail[i] == cards[n - 1 - i];
    }
    if (!same && !reversed) return false;
    from.resize(from.size() - n);
    for (int id : cards) {
        to.push_back(id);
        setPlace(card(id), toKind, toId);
    }
    return true;
}

void TableModel::fillStock() {
    waste.clear();
    for (auto& col : columns) col.clear();
    for (auto& f : foundations) f.clear();
    stock.clear();
    stock.reserve(deck.cards.size());
    for (Card& c : deck.cards) {
        stock.push_back(c.id);
        c.pile = Pile::Stock;
        c.revealed = true;
    }
}

void TableModel::distribute() {
    // Columns are filled one after the other, not round by round.
    for (int i = 1; i <= 7; ++i) {
        for (int k = 1; k <= i; ++k) {
            if (stock.empty()) {
                eng::log::line("distribute: the stock ran out before the columns were full");
                return;
            }
            int id = stock.back();
            stock.pop_back();
            Card& c = card(id);
            c.pile = Pile::Column;
            c.columnId = i;
            c.revealed = k == i;
            c.columnDisplay = c.revealed ? FaceLayout::Center : FaceLayout::Hide;
            column(i).push_back(id);
        }
    }
}

}  // namespace sol
