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

void TableModel::place(Pile kind, int id, int cardId) {
    if (!isPile(kind, id)) {
        eng::log::line(std::string("Table: card ") + std::to_string(cardId) + " cannot go to " + pileName(kind) +
                       " " + std::to_string(id));
        return;
    }
    pile(kind, id).push_back(cardId);
    Card& c = card(cardId);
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

int TableModel::foundationCardCount() const {
    int n = 0;
    for (const auto& f : foundations) n += static_cast<int>(f.size());
    return n;
}

}  // namespace sol
