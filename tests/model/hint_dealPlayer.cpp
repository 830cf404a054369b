// Automatic play of a deal and the batch runner the command-line tool uses.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "hint_table.h"
#include "hints/dealPlayer.h"

namespace {

using hinttest::Table;

sol::Klondike dealt(const sol::Deal& deal, int draw, sol::ScoringMode mode) {
    sol::Klondike g;
    g.table.deck = hinttest::fileOrderDeck();
    EXPECT_TRUE(g.table.deck.loadCards(deal));
    g.resetForDeal(draw, mode, 0);
    g.table.distribute();
    return g;
}

// The same piles come back in this deal after move 33, but with a card turned up in between:
// it is no loop, and the deal is won in 113 moves.
const sol::Deal kPilesReturnWithACardTurnedUp = {
    15, 50, 12, 26, 11, 44, 41, 13, 38, 32, 43, 29, 14, 18, 34, 46, 20, 25, 23, 27, 1,  28, 42, 8,  35, 47,
    24, 22, 10, 4,  6,  39, 31, 33, 51, 49, 3,  7,  48, 37, 16, 2,  52, 9,  45, 21, 30, 5,  19, 40, 36, 17};

TEST(DealPlayer, APositionIsTheWholeTableNotJustThePiles) {
    sol::Klondike g = dealt(kPilesReturnWithACardTurnedUp, 1, sol::ScoringMode::Standard);
    sol::DealPlayer player(g, 0);  // watch from the first step
    EXPECT_EQ(player.play(), sol::DealPlayer::Status::Won);
    EXPECT_EQ(g.moveCount, 113);
    EXPECT_TRUE(g.isGameWon());
}

TEST(DealPlayer, PlaysHintsUntilNoneIsLeft) {
    // Only the waste's nine can move, onto the ten; then nothing is left to propose.
    Table t;
    t.column(1, "10S").column(2, "KD").column(3, "KH").column(4, "KS").column(5, "KC").column(6, "QD").column(7, "QH");
    t.foundation(1, "AC").foundation(2, "AD").foundation(3, "AH").foundation(4, "AS");
    t.waste("9H");
    sol::DealResult r = sol::playDeal(t.g);
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.looped);
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(t.describe(sol::getHint(t.g)), "none");
    EXPECT_EQ(t.g.table.column(1).size(), 2u);
}

TEST(DealPlayer, ARecycleIsOneMoveAndTheLastCardHomeWins) {
    // The ten of spades lies under the jack in the waste; it is reached by a recycle.
    Table t;
    t.foundation(1, "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC QC KC")
        .foundation(2, "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD KD")
        .foundation(3, "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH")
        .foundation(4, "AS 2S 3S 4S 5S 6S 7S 8S 9S");
    t.column(1, "QS").column(2, "KS").waste("10S JS");
    sol::DealPlayer player(t.g, 0);
    EXPECT_EQ(player.step(), sol::DealPlayer::Status::Playing);
    EXPECT_EQ(t.g.recycleCount, 2);
    EXPECT_EQ(t.g.moveCount, 1);
    EXPECT_EQ(player.play(), sol::DealPlayer::Status::Won);
    EXPECT_EQ(t.g.moveCount, 7);  // the recycle, turn and home twice, the two columns home
}

// A damaged table whose records disagree with its piles: the model refuses the proposed move,
// the same hint comes back for ever, and the player must give up instead of hanging.
TEST(DealPlayer, ARefusedMoveEndsAsALoop) {
    Table t;
    t.column(1, "-5C 9D").column(2, "10S");
    t.g.table.card(hinttest::cardId(t.g.table.deck, "9D")).pile = sol::Pile::Waste;
    eng::log::setQuiet(true);
    sol::DealResult r = sol::playDeal(t.g);
    EXPECT_TRUE(r.looped);
    EXPECT_FALSE(r.won);
}

TEST(ShuffleForIndex, DependsOnlyOnSeedAndIndex) {
    const sol::Deck base = hinttest::fileOrderDeck();
    sol::Deck a = base, b = base;
    sol::shuffleForIndex(a, base, 9, 41);
    sol::shuffleForIndex(b, base, 9, 40);
    sol::shuffleForIndex(b, base, 9, 41);  // from any previous order
    EXPECT_EQ(a.deal(), b.deal());
    EXPECT_TRUE(sol::isValidDeal(a.deal()));
    for (int k = 1; k <= 52; ++k) EXPECT_EQ(a.card(k).id, k);
    sol::shuffleForIndex(b, base, 9, 42);
    EXPECT_NE(a.deal(), b.deal());
    sol::shuffleForIndex(b, base, 10, 41);
    EXPECT_NE(a.deal(), b.deal());
}

struct RunCase {
    sol::ScoringMode mode;
    int draw;
    long keep;
    long maxDeals;
};

TEST(RunDeals, SameOutputWithOneAndWithFourThreads) {
    const sol::Deck base = hinttest::fileOrderDeck();
    const RunCase cases[] = {
        {sol::ScoringMode::Standard, 1, 40, 0},
        {sol::ScoringMode::Vegas, 3, 0, 300},   // every win among a fixed number of deals
        {sol::ScoringMode::Vegas, 1, 5, 400},   // the limit comes before the wins
    };
    for (const RunCase& c : cases) {
        sol::DealRunOptions o;
        o.mode = c.mode;
        o.draw = c.draw;
        o.seed = 77;
        o.keep = c.keep;
        o.maxDeals = c.maxDeals;
        o.threads = 1;
        const sol::DealRunReport one = sol::runDeals(base, o);
        o.threads = 4;
        const sol::DealRunReport four = sol::runDeals(base, o);
        SCOPED_TRACE(std::string(sol::scoringModeName(c.mode)) + " draw " + std::to_string(c.draw));
        ASSERT_FALSE(one.kept.empty());
        EXPECT_EQ(one.kept, four.kept);
        EXPECT_EQ(one.dealsPlayed, four.dealsPlayed);
        EXPECT_EQ(one.wins, four.wins);
        EXPECT_EQ(one.longestMoves, four.longestMoves);
        EXPECT_EQ(one.longestDeal, four.longestDeal);
        if (c.maxDeals > 0) {
            EXPECT_LE(one.dealsPlayed, c.maxDeals);
        }

        // Each kept deal is won when played again, and the kept ones are the first wins by index.
        for (const sol::Deal& d : one.kept) {
            sol::Klondike g = dealt(d, c.draw, c.mode);
            EXPECT_TRUE(sol::playDeal(g).won);
        }
        sol::Deck deck = base;
        long firstWin = 0;
        for (;; ++firstWin) {
            sol::shuffleForIndex(deck, base, 77, firstWin);
            sol::Klondike g = dealt(deck.deal(), c.draw, c.mode);
            if (sol::playDeal(g).won) break;
        }
        EXPECT_EQ(one.kept.front(), deck.deal()) << "deal " << firstWin;
    }
}

TEST(RunDeals, ReplaysACatalogueInOrder) {
    const sol::Deck base = hinttest::fileOrderDeck();
    sol::DealRunOptions o;
    o.seed = 5;
    o.keep = 20;
    const sol::DealRunReport won = sol::runDeals(base, o);
    ASSERT_EQ(won.kept.size(), 20u);

    sol::DealRunOptions replay;
    replay.catalogue = won.kept;
    replay.keep = 0;
    replay.threads = 3;
    const sol::DealRunReport again = sol::runDeals(base, replay);
    EXPECT_EQ(again.dealsPlayed, 20);
    EXPECT_EQ(again.wins, 20);
    EXPECT_EQ(again.kept, won.kept);
}

}  // namespace
