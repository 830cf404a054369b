// The table's referee on hand-built positions: a position proven lost is told once, with the
// latest position of its line the solver proves winnable; a move ends a running check; a check
// that spends its budget says nothing.
#include <gtest/gtest.h>

#include "hints/referee.h"
#include "model_fixture.h"

namespace {

using modeltest::Game;
using sol::Referee;
using sol::SolverVerdict;

// Vegas, one card drawn, one pass: everything home but the King of spades and the clubs from
// the Four up. The Four lies on top of the stock, the Five beneath it, the Six to the Ten each
// alone on a column, the King of spades on a face-down Jack, the Queen on the face-down King.
// Drawing the Four and playing it wins; drawing the Five over it, with no pass left, loses:
// nothing can ever take the Five (no red card is on a column, and no column can be emptied to
// bring one down), and the King of spades can go home without changing that.
struct LostByTheSecondDraw : Game {
    LostByTheSecondDraw() : Game(1, sol::ScoringMode::Vegas) {
        foundation(1, "AC 2C 3C");
        foundation(2, "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD KD");
        foundation(3, "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH");
        foundation(4, "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS");
        column(1, "6C").column(2, "7C").column(3, "8C").column(4, "9C").column(5, "10C");
        column(6, "-JC KS").column(7, "-KC QC");
        stock("5C 4C");
    }
};

// Slices of a few positions each, so a check takes several steps; no clock.
Referee::Limits smallSlices(std::int64_t checkPositions = 1'000'000) {
    return Referee::Limits{checkPositions, 8u << 20, 3, 1'000'000};
}
std::int64_t stillClock() { return 0; }

// Steps until the referee is idle; what it reported, and how many steps it took.
struct Told {
    std::optional<Referee::Lost> lost;
    int steps = 0;
};
Told runToIdle(Referee& r) {
    Told run;
    while (r.busy() && run.steps < 100'000) {
        ++run.steps;
        if (auto l = r.step()) {
            EXPECT_FALSE(run.lost) << "told twice in one run";
            run.lost = l;
        }
    }
    EXPECT_FALSE(r.busy()) << "the referee never finished";
    return run;
}

TEST(Referee, ALossIsToldOnceWithTheLatestWinnablePositionOfItsLine) {
    LostByTheSecondDraw t;
    Referee r(smallSlices(), stillClock);
    r.watch(t.g);

    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost) << "the deal as it lies is winnable";
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Won);

    t.g.stockPileTouch();  // the Four
    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost);
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Won);

    t.g.stockPileTouch();  // the Five over it: lost
    r.positionChanged();
    const Told lost = runToIdle(r);
    ASSERT_TRUE(lost.lost);
    EXPECT_EQ(lost.lost->winnableIndex, 1) << "back to the Four on the waste";
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Lost);

    // Further moves along the lost line are lost too, and not told again.
    ASSERT_TRUE(t.g.applyMove({t.id("KS")}, sol::Pile::Foundation, 4, sol::MoveKind::Move));
    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost) << "told once";
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Lost);

    // Back to a winnable position, the next loss is a new one: told again, from what is known.
    t.g.undoMove();
    t.g.undoMove();
    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost);
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Won) << "known from before, undo or not";
    t.g.reapplyMove();
    r.positionChanged();
    const Told again = runToIdle(r);
    ASSERT_TRUE(again.lost);
    EXPECT_EQ(again.lost->winnableIndex, 1);
}

TEST(Referee, ALostPositionWithoutAWinnableOneBeforeItOffersNoUndo) {
    LostByTheSecondDraw t;
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    t.hist = sol::History{};  // as a saved game whose history was dropped
    Referee r(smallSlices(), stillClock);
    r.watch(t.g);
    r.positionChanged();
    const Told run = runToIdle(r);
    ASSERT_TRUE(run.lost);
    EXPECT_EQ(run.lost->winnableIndex, -1);
}

// A move while a check runs ends it: what is told afterwards is about the new position only.
TEST(Referee, AMoveEndsTheRunningCheck) {
    LostByTheSecondDraw t;
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    Referee r(smallSlices(), stillClock);
    r.watch(t.g);
    r.positionChanged();
    ASSERT_FALSE(r.step()) << "three positions are not enough to prove it lost";
    ASSERT_TRUE(r.busy());
    t.g.undoMove();  // back to the Four on the waste: winnable
    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost) << "the lost position's check outlived the move";
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Won);
}

// A check whose budget runs out says nothing, and proves nothing.
TEST(Referee, ACheckThatSpendsItsBudgetSaysNothing) {
    LostByTheSecondDraw t;
    t.g.stockPileTouch();
    t.g.stockPileTouch();
    Referee r(smallSlices(2), stillClock);
    r.watch(t.g);
    r.positionChanged();
    EXPECT_FALSE(runToIdle(r).lost);
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Unknown);
}

// A table that knows it is solved, or won, needs no search.
TEST(Referee, ASolvedOrWonTableIsNotSearched) {
    LostByTheSecondDraw t;
    t.g.stockPileTouch();
    Referee r(smallSlices(), stillClock);
    r.watch(t.g);
    r.positionChanged(true);
    EXPECT_FALSE(r.busy());
    EXPECT_EQ(r.verdictNow(), SolverVerdict::Won);
    EXPECT_EQ(r.positionsSearched(), 0);
}

}  // namespace
