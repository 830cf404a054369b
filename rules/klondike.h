// The rules of the game on the display-free table: legality, applyMove, the stock cycle,
// scoring, undo and redo, the win and the solved test. The table scene drives it and adds
// display and motion through a MoveObserver; the deal simulator plays it with no observer.
//
// The rules themselves (rules/moveRules.h) are shared with the hint engine; here they are asked
// by card id. A new move ("move" kind) that they do not allow is refused by applyMove: false,
// one log line, nothing changed. Undo and redo replay the history and are not judged again.
//
// applyMove's order (the observer is told at each point marked ▸):
//   ▸moveStarted · copy score · moveCount · source · history entry · for each card: record,
//   remove, place ▸cardPlaced · uncover the column's new top (record, score flip) ▸cardRevealed
//   ▸columnChanged(source) · ▸columnChanged(destination) · ▸wasteChanged (source waste) ·
//   ▸layoutDone(autoStep) · score the move, store the delta ▸scoreShown · ▸textsChanged ·
//   unless autoStep ▸solvedChecked · if won and not yet recorded ▸gameWonNow, gameWon := true
#pragma once
#include <string>
#include <vector>

#include "rules/history.h"
#include "rules/scoring.h"
#include "table/tableModel.h"

namespace sol {

enum class MoveKind { Move, Undo, Redo };

struct AutoMove {
    int cardId = 0;
    int foundationId = 0;
    bool operator==(const AutoMove&) const = default;
};

// Display hooks; every default does nothing.
class MoveObserver {
public:
    virtual ~MoveObserver() = default;
    virtual void moveStarted() {}
    virtual void cardPlaced(int /*cardId*/) {}      // its record and pile list already hold the new place
    virtual void cardRevealed(int /*cardId*/) {}    // turned face up by this move
    virtual void cardHidden(int /*cardId*/) {}      // turned face down again by an undo
    virtual void columnChanged(int /*columnId*/) {}
    virtual void wasteChanged() {}
    virtual void layoutDone(bool /*autoStep*/) {}
    virtual void scoreShown(const std::string& /*text*/) {}  // "+10", "-15"
    virtual void textsChanged() {}
    virtual void solvedChecked(bool /*solved*/, const std::vector<AutoMove>& /*moves*/) {}
    virtual void gameWonNow() {}           // the first win of this game: record the statistics
    virtual void stockIconChanged() {}     // updateStockPileIcon: read stockIconIsCross()
    virtual void recycleRefused() {}       // the Vegas limit stopped a recycle
};

class Klondike {
public:
    TableModel table;
    int cardsToDraw = 3;
    // The three counters stop at limits::kMaxCount, the most a saved game may hold.
    int recycleCount = 1;
    int moveCount = 0;
    bool gameWon = false;
    bool isRandomShuffle = false;
    ScoreState scoreState;
    int elapsedSeconds = 0;

    History* history = nullptr;      // moves are recorded only when set
    MoveObserver* observer = nullptr;

    // --- rules
    // What may lie on a column: a King on an empty one, else one lower and of the other colour
    // than its face-up top card; never back onto the card's own column.
    bool fitsColumn(int cardId, int columnId) const;
    // What may lie on a foundation: an Ace on an empty one, else the same suit one higher; a
    // column card only when nothing lies on it.
    bool fitsFoundation(int cardId, int foundationId) const;
    // Whether the card may be picked up (with the cards on it): a card of a column's face-up
    // run, the waste's top card, a foundation's top card; nothing of the stock.
    bool canPickUp(int cardId) const;
    // Whether a new move of these cards (in pile order: a run's lowest card first) is allowed:
    // cards picked up together from one pile onto a column or a foundation that takes them, or
    // the stock cycle as stockPileTouch makes it (the stock's top cards, top first, to the
    // waste; the whole waste, top first, back to an empty stock while a recycle is allowed).
    bool isLegalMove(const std::vector<int>& cards, Pile toPile, int toPileId) const;

    // --- moves
    // False, with one log line and nothing changed, for a call that names no real move and for
    // a new move the rules do not allow.
    bool applyMove(const std::vector<int>& cards, Pile toPile, int toPileId, MoveKind kind,
                   bool autoStep = false);
    void stockPileTouch();
    void undoMove();
    void reapplyMove();

    // --- scoring
    void updateScoreUndo(const ScoreState& delta);
    bool canRecycle() const;
    bool stockIconIsCross() const;  // what updateStockPileIcon shows
    // One second on the clock and its penalty; true when the score changed (every 10th second,
    // timed mode), which the observer is told as after a move (▸scoreShown · ▸textsChanged).
    bool clockTick();

    // --- end of game
    bool isGameWon() const;
    bool isGameSolved(std::vector<AutoMove>& moves) const;

    // --- a deal: counters and score for a new game on an already filled deck.
    // Fills the stock; the caller deals with table.distribute().
    void resetForDeal(int cardsToDraw, ScoringMode mode, int vegasCumulativeStart);

    // The score change text of a delta in the shown mode: "+N", "-N", "" for no change.
    static std::string scoreChangeText(const ScoreState& delta);

private:
    bool isCard(int id) const;      // an id of the deck, 1..52
    // isLegalMove with the source pile already read from the first card's record.
    bool isLegalFrom(const std::vector<int>& cards, Pile from, int fromId, Pile toPile, int toPileId) const;
    std::size_t drawCount() const;  // cards turned by a touch of the stock (at least one)
    bool recycleMayFollow(int passes) const;  // canRecycle after that many passes
    void scoreMove(Pile fromPile, Pile toPile);
    void scoreFlip();
    bool cardsLieOn(const std::vector<HistoryCard>& cards, Pile kind, int id) const;

    std::vector<int> turned_;  // the stock cycle's card list, reused so a touch allocates nothing
};

}  // namespace sol
