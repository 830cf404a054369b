// Playing a loaded history through on a copy of its game before it is trusted (see the header).
#include "rules/historyCheck.h"

#include <algorithm>
#include <array>

#include "engine/log.h"

namespace sol {

namespace {

// Everything a move changes on the table.
struct Position {
    // Card ids with the top card at the back. Order counts when positions are compared.
    std::vector<int> stock, waste;
    std::array<std::vector<int>, 7> columns;
    std::array<std::vector<int>, 4> foundations;
    std::vector<bool> revealed;
    int recycleCount = 0;
    // The score and moveCount stay out: applyMove raises moveCount for undo and redo alike, so a
    // replay could not match on it.
    bool operator==(const Position&) const = default;
};

Position positionOf(const Klondike& g) {
    Position p{g.table.stock, g.table.waste, g.table.columns, g.table.foundations, {}, g.recycleCount};
    for (const Card& c : g.table.deck.cards) p.revealed.push_back(c.revealed);
    return p;
}

std::string entryText(std::size_t i) { return "entry " + std::to_string(i + 1); }

// The cards an entry moved lie on top of its destination in the order it placed them, as
// every move leaves them; the undo would otherwise pull them from wherever they are.
bool onTopOfDestination(const Klondike& g, const HistoryEntry& e) {
    const Pile to = e.toPile;
    if (!TableModel::isPile(to, e.toPileId)) return false;
    const std::vector<int>& dest = g.table.pile(to, e.toPileId);
    std::vector<int> moved;
    for (const HistoryCard& hc : e.cards)
        if (!hc.revealed) moved.push_back(hc.cardId);
    // The size test comes first, as stepping back further than the list is long would leave it. A
    // destination of 4, 9, 7 accepts 9, 7 but not 7, 9.
    return moved.size() <= dest.size() && std::equal(moved.begin(), moved.end(), dest.end() - static_cast<std::ptrdiff_t>(moved.size()));
}

}  // namespace

// Expects g as it stood before the entry's move. It works out the list that move would take,
// compares it with the recorded one, and returns the first reason found.
std::string whyNotAMove(const Klondike& g, const HistoryEntry& e) {
    const TableModel& t = g.table;
    const Pile from = e.fromPile, to = e.toPile;
    std::vector<int> moved;
    int uncovered = 0;
    for (std::size_t i = 0; i < e.cards.size(); ++i) {
        const HistoryCard& hc = e.cards[i];
        // Checked before anything looks the card up. Ids start at 1, which leaves 0 free to mean
        // no uncovered card.
        if (hc.cardId < 1 || hc.cardId > static_cast<int>(t.deck.cards.size())) return "it names a card that does not exist";
        if (!hc.revealed) moved.push_back(hc.cardId);
        else if (i + 1 != e.cards.size() || uncovered) return "its uncovered card is not its last record";
        else uncovered = hc.cardId;
    }
    if (moved.empty()) return "it moves no card";
    if (!TableModel::isPile(from, e.fromPileId) || !TableModel::isPile(to, e.toPileId)) return "it names no pile";

    // The cards such a move takes, in the order it records them.
    const std::vector<int>& src = t.pile(from, e.fromPileId);
    std::vector<int> expected;
    if (from == Pile::Stock) {
        if (to != Pile::Waste) return "cards leave the stock only for the waste";
        // A short stock gives what it has, and an empty one gives nothing, which then fails the
        // comparison below. With 5, 8, 2, 9 in the stock and three to draw, the list is 9, 2, 8.
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(g.cardsToDraw, 1)), src.size());
        expected.assign(src.rbegin(), src.rbegin() + static_cast<std::ptrdiff_t>(k));
    } else if (from == Pile::Waste && to == Pile::Stock) {
        if (!t.stock.empty()) return "the waste is turned over onto a stock that is not empty";
        // The count here is the one before the recycle, so it is asked as it is; isLegalFrom
        // subtracts one because stockPileTouch has already raised it.
        if (!g.canRecycle()) return "the waste is turned over more often than the rules allow";
        expected.assign(src.rbegin(), src.rend());
    } else if (to == Pile::Stock || to == Pile::Waste) {
        return "cards go to the stock or the waste only from the other";
    } else if (from == Pile::Column) {
        // The run reaches from this card to the column's top, so an entry that leaves cards lying
        // above its own is refused.
        auto at = std::find(src.begin(), src.end(), moved.front());
        if (at == src.end() || !t.card(moved.front()).revealed) return "its first card is not face up in its column";
        expected.assign(at, src.end());
    } else if (!src.empty()) {
        expected = {src.back()};  // the waste's or a foundation's top card
    }
    if (moved != expected) return "its cards are not the ones that move would take";
    if (to == Pile::Column && !g.fitsColumn(moved.front(), e.toPileId)) return "its cards do not fit the column";
    if (to == Pile::Foundation && (moved.size() != 1 || !g.fitsFoundation(moved.front(), e.toPileId)))
        return "its card does not fit the foundation";

    int under = 0;
    if (from == Pile::Column) {
        // Cannot wrap, since moved now equals a slice of src. With 12, 30, 5 in the column and 30,
        // 5 moved, one card is left; if 12 is face down the entry must record it, otherwise it
        // must record none.
        const std::size_t left = src.size() - moved.size();
        if (left > 0 && !t.card(src[left - 1]).revealed) under = src[left - 1];
    }
    if (uncovered != under) return "the card it turns face up is not the one the move uncovers";
    return "";
}

bool historyFitsGame(const History& loaded, const Klondike& game) {
    if (loaded.history.empty()) return true;
    auto refuse = [](const std::string& why) {
        eng::log::line("history.json does not belong to the saved game (" + why + "); the game goes on without undo");
        return false;
    };
    // The index counts applied entries, so one equal to the size is valid and means there is
    // nothing to redo.
    if (loaded.historyIndex < 0 || static_cast<std::size_t>(loaded.historyIndex) > loaded.history.size())
        return refuse("its position is beyond its entries");
    // Before any undo applies one: a move changes a score by a few points (a recycle by 100).
    constexpr int kMostAMoveScores = 1000;
    // updateScoreUndo subtracts these parts from plain ints, so they are bounded before the first
    // undo.
    for (std::size_t i = 0; i < loaded.history.size(); ++i) {
        const ScoreState& d = loaded.history[i].score;
        for (int part : {d.standard, d.vegas, d.vegasCumulative})
            if (part < -kMostAMoveScores || part > kMostAMoveScores)
                return refuse(entryText(i) + " records a score change no move makes");
    }
    Klondike sim = game;
    History h = loaded;
    // The copy still points at the game's own history and observer; without these two lines the
    // replay would move the real index and drive the display.
    sim.history = &h;
    sim.observer = nullptr;
    const Position saved = positionOf(sim);
    const bool scored = !game.gameWon;  // a won game's score is frozen: undo never applies a change

    for (std::size_t i = static_cast<std::size_t>(loaded.historyIndex); i-- > 0;) {
        // undoMove itself checks only that the cards are in the destination pile, not their order
        // or that they lie on top.
        if (!onTopOfDestination(sim, loaded.history[i])) return refuse(entryText(i) + " cannot be undone");
        sim.undoMove();
        // undoMove returns nothing; on a mismatch it puts the index back, which shows here.
        if (h.historyIndex != static_cast<int>(i)) return refuse(entryText(i) + " cannot be undone");
        const std::string why = whyNotAMove(sim, loaded.history[i]);
        if (!why.empty()) return refuse(entryText(i) + ": " + why);
    }
    for (std::size_t i = 0; i < loaded.history.size(); ++i) {
        const HistoryEntry& e = loaded.history[i];
        // Entries before the saved index were judged on the way down, so only the redo tail is
        // judged here.
        if (i >= static_cast<std::size_t>(loaded.historyIndex)) {
            const std::string why = whyNotAMove(sim, e);
            if (!why.empty()) return refuse(entryText(i) + ": " + why);
        }
        sim.reapplyMove();
        if (h.historyIndex != static_cast<int>(i + 1)) return refuse(entryText(i) + " cannot be redone");
        // Undo never clears gameWon, so a game that has been won stays marked even when the
        // winning move lies in the redo tail.
        if (scored && sim.gameWon) return refuse(entryText(i) + " wins a game the saved table has not won");
        // An entry never scored changes no score on undo; any other must hold its move's change.
        if (scored && !(e.score == ScoreState{}) && !(h.history[i].score == e.score))
            return refuse(entryText(i) + " records another score change than its move makes");
        if (i + 1 == static_cast<std::size_t>(loaded.historyIndex) && !(positionOf(sim) == saved))
            return refuse("undoing and redoing it does not lead back to the saved table");
    }
    return true;
}

}  // namespace sol
