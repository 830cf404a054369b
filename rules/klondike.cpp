// The rules of the game on the display-free table. Contents:
//   the rules by card id · applyMove · the stock cycle · undo and redo · scoring and the clock ·
//   the win and the solved test · a new deal.
// applyMove is the simulator's inner loop: with no observer and no history it allocates
// nothing, logs nothing (unless refusing a bad call) and skips the solved test; judging a new
// move reads only the source pile's top cards and the target's top card.
#include "rules/klondike.h"

#include <algorithm>

#include "engine/log.h"
#include "rules/moveRules.h"
#include "storage/limits.h"

namespace sol {

namespace {
// Ace to an empty foundation, else the same suit one higher; top is null for an empty one.
bool buildsOnFoundation(const Card& c, const Card* top) {
    return top ? moverules::fitsOnFoundationCard(c, *top) : moverules::fitsEmptyFoundation(c);
}

// Which column cards show their faces, as the pick-up rule asks it.
auto faceUpOn(const TableModel& t) {
    return [&t](int id) { return t.card(id).revealed; };
}

// A counter stops at the largest the saved game's loader accepts, so the game's own save of
// it always loads again.
void countUp(int& counter) {
    if (counter < limits::kMaxCount) ++counter;
}

// "column 3", "waste": a pile as the log names it.
std::string pileText(Pile kind, int id) {
    const bool numbered = kind == Pile::Column || kind == Pile::Foundation;
    return std::string(pileName(kind)) + (numbered ? " " + std::to_string(id) : "");
}
}  // namespace

// --- the rules by card id

bool Klondike::fitsColumn(int cardId, int columnId) const {
    if (columnId < 1 || columnId > 7) return false;
    const Card& c = table.card(cardId);
    if (!c.revealed) return false;
    if (c.pile == Pile::Column && c.columnId == columnId) return false;
    const std::vector<int>& col = table.column(columnId);
    if (col.empty()) return moverules::fitsEmptyColumn(c);
    const Card& top = table.card(col.back());
    return top.revealed && moverules::fitsOnColumnCard(c, top);
}

bool Klondike::fitsFoundation(int cardId, int foundationId) const {
    if (foundationId < 1 || foundationId > 4) return false;
    const Card& c = table.card(cardId);
    if (!c.revealed) return false;
    // Only a single card goes home: a column card with cards on it would take a run along.
    if (c.pile == Pile::Column && c.columnId >= 1 && c.columnId <= 7) {
        const std::vector<int>& from = table.column(c.columnId);
        if (from.empty() || from.back() != cardId) return false;
    }
    const std::vector<int>& f = table.foundation(foundationId);
    return buildsOnFoundation(c, f.empty() ? nullptr : &table.card(f.back()));
}

bool Klondike::canPickUp(int cardId) const {
    if (!isCard(cardId)) return false;
    const Card& c = table.card(cardId);
    if (!TableModel::isPile(c.pile, pileId(c))) return false;
    const std::vector<int>& list = table.pile(c.pile, pileId(c));
    const std::size_t depth = moverules::pickUpDepth(c.pile, list, faceUpOn(table));
    return std::find(list.end() - static_cast<std::ptrdiff_t>(depth), list.end(), cardId) != list.end();
}

bool Klondike::isLegalMove(const std::vector<int>& cards, Pile toPile, int toPileId) const {
    // Only the first card's record is read; the others are only compared with the pile's list.
    if (cards.empty() || !isCard(cards.front())) return false;
    const Card& first = table.card(cards.front());
    return isLegalFrom(cards, first.pile, pileId(first), toPile, toPileId);
}

bool Klondike::isLegalFrom(const std::vector<int>& cards, Pile from, int fromId, Pile toPile, int toPileId) const {
    if (!TableModel::isPile(from, fromId)) return false;
    const std::vector<int>& list = table.pile(from, fromId);
    const std::size_t n = cards.size();
    if (n > list.size()) return false;
    // The stock cycle hands its cards over top first.
    if (from == Pile::Stock)
        return toPile == Pile::Waste && n == std::min(drawCount(), list.size()) &&
               std::equal(cards.begin(), cards.end(), list.rbegin());
    if (from == Pile::Waste && toPile == Pile::Stock)
        // stockPileTouch counts the new pass before it moves the cards.
        return table.stock.empty() && n == list.size() && std::equal(cards.begin(), cards.end(), list.rbegin()) &&
               recycleMayFollow(recycleCount - 1);
    // Anything else is the top cards of the pile, in pile order, each of which may be picked up
    // (so they are within pickUpDepth), for a column or a foundation.
    const std::size_t at = list.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        if (list[at + i] != cards[i]) return false;
        if (!moverules::mayPickUp(from, at + i, list.size(), table.card(cards[i]).revealed)) return false;
    }
    if (toPile == Pile::Column) return fitsColumn(cards.front(), toPileId);
    if (toPile == Pile::Foundation) return n == 1 && fitsFoundation(cards.front(), toPileId);
    return false;
}

// --- applyMove

bool Klondike::applyMove(const std::vector<int>& cards, Pile toPile, int toPileId, MoveKind kind, bool autoStep) {
    if (cards.empty()) return false;
    if (!TableModel::isPile(toPile, toPileId)) {
        eng::log::line(std::string("applyMove: no pile ") + pileName(toPile) + " " + std::to_string(toPileId) +
                       "; move refused");
        return false;
    }
    for (int id : cards) {
        if (!isCard(id)) {
            eng::log::line("applyMove: card " + std::to_string(id) + " does not exist; move refused");
            return false;
        }
    }
    const Pile fromPile = table.card(cards.front()).pile;
    const int fromPileId = pileId(table.card(cards.front()));
    for (int id : cards) {
        const Card& c = table.card(id);
        if (c.pile != fromPile || pileId(c) != fromPileId) {
            eng::log::line("applyMove: the cards do not come from one pile; move refused");
            return false;
        }
    }
    if (kind == MoveKind::Move && !isLegalFrom(cards, fromPile, fromPileId, toPile, toPileId)) {
        const std::string more = cards.size() > 1 ? " and " + std::to_string(cards.size() - 1) + " more" : "";
        eng::log::line("applyMove: " + pileText(fromPile, fromPileId) + " > " + pileText(toPile, toPileId) +
                       " with card " + std::to_string(cards.front()) + more + " breaks the rules; move refused");
        return false;
    }

    if (observer) observer->moveStarted();
    const ScoreState before = scoreState;
    if (!gameWon) countUp(moveCount);

    const bool record = kind == MoveKind::Move && history;
    int entry = 0;
    if (record) entry = history->getNewHistory(fromPile, fromPileId, toPile, toPileId);

    // Unwatched and unrecorded (the simulator), the cards go over in one step when they are
    // the source's top cards, as every allowed move's are.
    if (observer || record || !table.moveTopCards(cards, fromPile, fromPileId, toPile, toPileId)) {
        for (int id : cards) {
            if (record) history->addToHistory(entry, id);
            if (!table.removeFromPile(id)) {
                // The records and the lists disagree; placing it anyway would show the card twice.
                eng::log::line("applyMove: card " + std::to_string(id) + " is not in its pile; left where it is");
                continue;
            }
            table.place(toPile, toPileId, id);
            if (observer) observer->cardPlaced(id);
        }
    }

    if (fromPile == Pile::Column) {
        const std::vector<int>& col = table.column(fromPileId);
        if (!col.empty() && !table.card(col.back()).revealed) {
            const int uncovered = col.back();
            if (record) history->addToHistory(entry, uncovered, true);
            if (kind != MoveKind::Undo) scoreFlip();
            table.card(uncovered).revealed = true;
            if (observer) observer->cardRevealed(uncovered);
        }
        if (observer) observer->columnChanged(fromPileId);
    }
    if (observer) {
        if (toPile == Pile::Column) observer->columnChanged(toPileId);
        if (fromPile == Pile::Waste) observer->wasteChanged();
        observer->layoutDone(autoStep);
    }

    if (kind != MoveKind::Undo) {
        scoreMove(fromPile, toPile);
        ScoreState delta{scoreState.mode, scoreState.standard - before.standard, scoreState.vegas - before.vegas,
                         scoreState.vegasCumulative - before.vegasCumulative};
        if (history) history->updateCurrentHistoryScore(delta);
        if (observer) {
            std::string text = scoreChangeText(delta);
            if (!text.empty()) observer->scoreShown(text);
        }
    }
    if (observer) {
        observer->textsChanged();
        if (!autoStep) {
            std::vector<AutoMove> moves;
            bool solved = isGameSolved(moves);
            observer->solvedChecked(solved, moves);
        }
    }
    if (isGameWon()) {
        if (!gameWon && observer) observer->gameWonNow();
        gameWon = true;
    }
    return true;
}

std::string Klondike::scoreChangeText(const ScoreState& delta) {
    const int shown = delta.shown();
    if (shown > 0) return "+" + std::to_string(shown);
    if (shown < 0) return std::to_string(shown);
    return "";
}

// --- the stock cycle

bool Klondike::isCard(int id) const { return id >= 1 && id <= static_cast<int>(table.deck.cards.size()); }

std::size_t Klondike::drawCount() const { return static_cast<std::size_t>(std::max(cardsToDraw, 1)); }

void Klondike::stockPileTouch() {
    std::vector<int>& stock = table.stock;
    std::vector<int>& waste = table.waste;
    if (!stock.empty()) {
        const std::size_t k = std::min(drawCount(), stock.size());
        // The stock's top first, so the k-th card from the top ends on top of the waste.
        turned_.resize(k);
        for (std::size_t i = 0; i < k; ++i) turned_[i] = stock[stock.size() - 1 - i];
        applyMove(turned_, Pile::Waste, 0, MoveKind::Move);
    } else if (!waste.empty()) {
        if (!canRecycle()) {
            if (observer) observer->recycleRefused();
            return;
        }
        // Raised first: the recycle's score reads the new count.
        const int passes = recycleCount;
        countUp(recycleCount);
        turned_.assign(waste.rbegin(), waste.rend());
        if (!applyMove(turned_, Pile::Stock, 0, MoveKind::Move)) {
            recycleCount = passes;
            return;
        }
        if (observer) observer->stockIconChanged();
    }
}

// --- undo and redo

bool Klondike::cardsLieOn(const std::vector<HistoryCard>& cards, Pile kind, int id) const {
    for (const HistoryCard& hc : cards) {
        if (!isCard(hc.cardId)) return false;
        if (hc.revealed) continue;
        const Card& c = table.card(hc.cardId);
        if (c.pile != kind || pileId(c) != id) return false;
    }
    return true;
}

void Klondike::undoMove() {
    if (!history) return;
    HistoryEntry e = history->getHistory();
    if (e.empty()) return;
    const Pile from = e.fromPile;
    const Pile to = e.toPile;
    if (!TableModel::isPile(from, e.fromPileId) || !cardsLieOn(e.cards, to, e.toPileId)) {
        // A history that does not describe this table is not replayed onto it.
        eng::log::line("undo: the history entry does not match the table; nothing undone");
        ++history->historyIndex;
        return;
    }
    const bool recycle = from == Pile::Waste && to == Pile::Stock;
    const bool draw = from == Pile::Stock && to == Pile::Waste;
    if (recycle) {
        --recycleCount;
        if (observer) observer->stockIconChanged();
    }
    std::vector<int> list;
    list.reserve(e.cards.size());
    auto visit = [&](const HistoryCard& hc) {
        if (hc.revealed) {
            table.card(hc.cardId).revealed = false;
            if (observer) observer->cardHidden(hc.cardId);
        } else {
            list.push_back(hc.cardId);
        }
    };
    // Draws and recycles walk backwards to rebuild the stock and the waste in their old order.
    if (recycle || draw) std::for_each(e.cards.rbegin(), e.cards.rend(), visit);
    else std::for_each(e.cards.begin(), e.cards.end(), visit);
    updateScoreUndo(e.score);
    applyMove(list, from, e.fromPileId, MoveKind::Undo);
}

void Klondike::reapplyMove() {
    if (!history) return;
    HistoryEntry e = history->getNextHistory();
    if (e.empty()) return;
    const Pile from = e.fromPile;
    const Pile to = e.toPile;
    if (!TableModel::isPile(to, e.toPileId) || !cardsLieOn(e.cards, from, e.fromPileId)) {
        eng::log::line("redo: the history entry does not match the table; nothing redone");
        --history->historyIndex;
        return;
    }
    std::vector<int> list;
    list.reserve(e.cards.size());
    for (const HistoryCard& hc : e.cards)
        if (!hc.revealed) list.push_back(hc.cardId);
    if (from == Pile::Waste && to == Pile::Stock) {
        countUp(recycleCount);
        if (observer) observer->stockIconChanged();
    }
    applyMove(list, to, e.toPileId, MoveKind::Redo);
}

// --- scoring and the clock

void Klondike::scoreFlip() {
    if (gameWon) return;
    scoreState.standard += 5;
}

void Klondike::scoreMove(Pile fromPile, Pile toPile) {
    if (gameWon) return;
    int standard = 0, vegas = 0;
    if (toPile == Pile::Foundation && (fromPile == Pile::Column || fromPile == Pile::Waste)) {
        standard = 10;
        vegas = 5;
    } else if (fromPile == Pile::Waste && toPile == Pile::Column) {
        standard = 5;
    } else if (fromPile == Pile::Foundation && toPile == Pile::Column) {
        standard = -15;
    } else if (fromPile == Pile::Waste && toPile == Pile::Stock) {
        if (cardsToDraw == 1 && recycleCount >= 2) standard = -100;
        else if (cardsToDraw == 3 && recycleCount >= 4) standard = -20;
    }
    scoreState.standard += standard;
    scoreState.vegas += vegas;
    scoreState.vegasCumulative += vegas;
}

void Klondike::updateScoreUndo(const ScoreState& delta) {
    if (gameWon || delta.mode == ScoringMode::None) return;
    scoreState.standard -= delta.standard;
    scoreState.vegas -= delta.vegas;
    scoreState.vegasCumulative -= delta.vegasCumulative;
}

bool Klondike::canRecycle() const { return recycleMayFollow(recycleCount); }

bool Klondike::recycleMayFollow(int passes) const {
    if (!isVegasMode(scoreState.mode)) return true;
    // One pass with one card drawn, three passes with three.
    if (cardsToDraw == 1) return false;
    return passes < 3;
}

// The cross says the stock will not come back: exactly when no recycle is allowed.
bool Klondike::stockIconIsCross() const { return !canRecycle(); }

bool Klondike::clockTick() {
    if (gameWon || elapsedSeconds >= limits::kMaxCount) return false;
    ++elapsedSeconds;
    if (elapsedSeconds > 0 && elapsedSeconds % 10 == 0 && scoreState.mode == ScoringMode::StandardTimed) {
        const int penalty = 2;
        scoreState.standard -= penalty;
        // Shown like a move's score change, through the same hooks.
        if (observer) {
            observer->scoreShown(scoreChangeText({scoreState.mode, -penalty, 0, 0}));
            observer->textsChanged();
        }
        return true;
    }
    return false;
}

// --- the win and the solved test

bool Klondike::isGameWon() const { return table.foundationCardCount() == 52; }

bool Klondike::isGameSolved(std::vector<AutoMove>& moves) const {
    moves.clear();
    if (!table.stock.empty()) return false;
    for (const auto& col : table.columns)
        for (int id : col)
            if (!table.card(id).revealed) return false;
    if (isGameWon()) return false;

    auto foundations = table.foundations;
    auto columns = table.columns;
    std::vector<int> waste = table.waste;
    // Sends pile's top card to the first foundation that takes it.
    auto sendHome = [&](std::vector<int>& pile) {
        const Card& c = table.card(pile.back());
        for (int f = 0; f < 4; ++f) {
            std::vector<int>& home = foundations[static_cast<std::size_t>(f)];
            if (buildsOnFoundation(c, home.empty() ? nullptr : &table.card(home.back()))) {
                moves.push_back(AutoMove{c.id, f + 1});
                home.push_back(pile.back());
                pile.pop_back();
                return true;
            }
        }
        return false;
    };
    bool moved = true;
    while (moved) {
        moved = false;
        for (auto& col : columns)
            if (!col.empty() && sendHome(col)) moved = true;
        if (!waste.empty() && sendHome(waste)) moved = true;
    }
    for (const auto& f : foundations)
        if (f.size() != 13) return false;
    return true;
}

// --- a new deal

void Klondike::resetForDeal(int draw, ScoringMode mode, int vegasCumulativeStart) {
    if (draw != 1 && draw != 3) {
        eng::log::line("New deal: cards to draw " + std::to_string(draw) + " is not 1 or 3; drawing 3");
        draw = 3;
    }
    ScoringMode m = mode;
    if (m == ScoringMode::None) {
        eng::log::line("New deal: no score mode; scoring standard");
        m = ScoringMode::Standard;
    }
    cardsToDraw = draw;
    recycleCount = 1;
    moveCount = 0;
    elapsedSeconds = 0;
    gameWon = false;
    scoreState = ScoreState{m, 0, -52, vegasCumulativeStart};
    table.fillStock();
}

}  // namespace sol
