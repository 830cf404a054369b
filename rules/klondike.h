// The rules of the game on the display-free table: legality, applyMove, the stock cycle,
// scoring, undo and redo, the win and the solved test. The table scene drives it and adds
// display and motion through a MoveObserver; the deal simulator plays it with no observer.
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
    int recycleCount = 1;
    int moveCount = 0;
    bool gameWon = false;
    bool isRandomShuffle = false;
    ScoreState scoreState;
    int elapsedSeconds = 0;

    History* history = nullptr;      // moves are recorded only when set
    MoveObserver* observer = nullptr;

    // --- rules (the callers test them before applyMove)
    static bool fitsOnColumnCard(const Card& c, const Card& top);  // one lower, other colour, top face up
    bool fitsColumn(int cardId, int columnId) const;      // King to empty, else onto the top card
    bool fitsFoundation(int cardId, int foundationId) const;  // Ace to empty, else same suit one higher

    // --- moves
    void applyMove(const std::vector<int>& cards, Pile toPile, int toPileId, MoveKind kind,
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
    void scoreMove(Pile fromPile, Pile toPile);
    void scoreFlip();
    bool cardsLieOn(const std::vector<HistoryCard>& cards, Pile kind, int id) const;
};

}  // namespace sol
