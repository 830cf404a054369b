/*
 * Builds the English text for cards, piles and moves from the table's state. For a move,
 * moveStarted snapshots where each card lies, the hooks collect the ids that moved or turned, and
 * layoutDone has sentence compare that snapshot with the finished layout, then hands the text to
 * the announcer. The order matters: after placement the model no longer tells where a card came
 * from.
 */
#include "table/scene/tableSpeech.h"

#include <cctype>

#include "screens/announcer.h"

namespace sol {

namespace speech {

std::string cardName(const Card& c) {
    static const char* const ranks[] = {"", "ace", "two", "three", "four", "five", "six", "seven",
                                        "eight", "nine", "ten", "jack", "queen", "king"};
    // The empty entry at 0 lets the value index the table directly; a value outside 1..13 reads as
    // "card of ..." instead of running past the array.
    const char* rank = c.value >= 1 && c.value <= 13 ? ranks[c.value] : "card";
    return std::string(rank) + " of " + c.suit;
}

std::string pileName(Pile p, int id) {
    switch (p) {
    case Pile::Column: return "column " + std::to_string(id);
    case Pile::Foundation: return "foundation " + std::to_string(id);
    case Pile::Stock: return "the stock";
    case Pile::Waste: return "the waste";
    case Pile::None: break;
    }
    return "nowhere";
}

std::string capitalised(std::string s) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string refused(const Card& c, Pile p, int id) {
    return "Cannot move " + cardName(c) + " to " + pileName(p, id) + ".";
}

std::string describePile(const Klondike& k, Pile p, int id) {
    const auto& t = k.table;
    // Checked first because pile() would answer a bad id with an empty list, which would then be
    // read as an empty pile. Stock and waste pass with any id.
    if (!TableModel::isPile(p, id)) return {};
    const auto& cards = t.pile(p, id);
    std::string title = p == Pile::Stock ? "Stock" : p == Pile::Waste ? "Waste" : capitalised(pileName(p, id));
    if (cards.empty()) return title + ": empty";
    // Only a count: fillStock marks stock cards revealed, so the loop below would name them all.
    if (p == Pile::Stock) return title + ": " + std::to_string(cards.size()) + (cards.size() == 1 ? " card" : " cards");
    if (p == Pile::Waste || p == Pile::Foundation) return title + ": " + cardName(t.card(cards.back()));
    int down = 0;
    std::string faces;
    for (int c : cards) {
        if (!t.card(c).revealed) {
            ++down;
            continue;
        }
        faces += ", " + cardName(t.card(c));
    }
    // faces starts with ", ": without face-down cards the list opens the sentence.
    return title + ": " + (down ? std::to_string(down) + " face-down" + faces : faces.substr(2));
}

std::string describeFoundations(const Klondike& k) {
    std::string s = "Foundations";
    for (int f = 1; f <= 4; ++f) {
        const auto& pile = k.table.foundation(f);
        s += f == 1 ? ": " : "; ";
        s += pile.empty() ? "empty" : cardName(k.table.card(pile.back()));
    }
    return s;
}

}  // namespace speech

void MoveAnnouncer::moveStarted() {
    // An undo turns its card face down before the move starts: hidden_ is kept until said.
    moved_.clear();
    revealed_.clear();
    if (!model_) return;
    for (int id = 1; id <= 52; ++id) {
        const Card& c = model_->table.card(id);
        from_[static_cast<std::size_t>(id)] = {c.pile, pileId(c)};
    }
}

std::string MoveAnnouncer::sentence() const {
    using namespace speech;
    const auto& t = model_->table;
    // The first card placed stands for the whole move. front() needs a non-empty list, and the
    // model must be bound; layoutDone checks both.
    const int first = moved_.front();
    const Card& c = t.card(first);
    const auto [fromPile, fromId] = from_[static_cast<std::size_t>(first)];
    std::string s;
    if (fromPile == Pile::Stock && c.pile == Pile::Waste) {
        const std::size_t n = moved_.size();
        s = "Drew " + std::to_string(n) + (n == 1 ? " card. " : " cards. ") + describePile(*model_, Pile::Waste, 0) + ".";
    } else if (fromPile == Pile::Waste && c.pile == Pile::Stock) {
        s = kind_ == Kind::Undo ? "Cards back to the stock. " + describePile(*model_, Pile::Waste, 0) + "."
                                : std::string("Waste turned over to the stock.");
    } else {
        s = capitalised(cardName(c));
        if (moved_.size() > 1) s += " and " + std::to_string(moved_.size() - 1) + " more";
        const int to = pileId(c);
        const auto& pile = t.pile(c.pile, to);
        // Finds where the moved run begins in its new pile. With two cards landing on a column of
        // four, at is 4 and pile[3] is the card they lie on.
        std::size_t at = 0;
        while (at < pile.size() && pile[at] != first) ++at;
        if (kind_ == Kind::Undo) {
            s += " back to " + pileName(c.pile, to) + ".";
        } else if (c.pile == Pile::Column && at > 0) {
            s += " onto " + cardName(t.card(pile[at - 1])) + ", " + pileName(c.pile, to) + ".";
        } else {
            s += " to " + pileName(c.pile, to) + ".";
        }
    }
    // Turned cards follow the move itself, so the prefix added below covers them too.
    for (int id : revealed_) s += " Revealed " + cardName(t.card(id)) + ".";
    for (int id : hidden_) s += " " + capitalised(cardName(t.card(id))) + " turned face down.";
    switch (kind_) {
    case Kind::Undo: return "Undo: " + s;
    case Kind::Redo: return "Redo: " + s;
    case Kind::Hint: return "Hint: " + s;
    case Kind::Move: break;
    }
    return s;
}

void MoveAnnouncer::layoutDone() {
    if (model_ && !moved_.empty()) {
        last_ = sentence();
        announcer::say(last_);
    }
    // Reset even when nothing moved, so an expected undo or hint can't label a later move.
    kind_ = Kind::Move;
    moved_.clear();
    hidden_.clear();
}

}  // namespace sol
