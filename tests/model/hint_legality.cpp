// The hint engine and the model judge by the same rules: over a few thousand deals played as
// the deal simulator plays them, every hint is a move the model allows, and applyMove takes it.
#include <string>

#include <gtest/gtest.h>

#include "hint_table.h"
#include "hints/dealPlayer.h"

namespace {

using sol::Pile;
using sol::ScoringMode;

constexpr long kDealsPerRuleSet = 750;
constexpr int kMaxSteps = 1000;  // far beyond any deal that ends; a rare loop stops here

TEST(HintLegality, EveryHintInThousandsOfDealsIsAMoveTheModelAllows) {
    const sol::Deck fileOrder = hinttest::fileOrderDeck();
    struct RuleSet {
        ScoringMode mode;
        int draw;
    } ruleSets[] = {{ScoringMode::Standard, 1},
                    {ScoringMode::Standard, 3},
                    {ScoringMode::Vegas, 1},
                    {ScoringMode::Vegas, 3}};
    long moves = 0, stockTouches = 0, recycles = 0, wins = 0;
    for (const RuleSet& r : ruleSets) {
        for (long deal = 0; deal < kDealsPerRuleSet; ++deal) {
            sol::Klondike g = hinttest::dealtShuffle(fileOrder, 31, deal, r.draw, r.mode);
            const sol::CardFaces faces = sol::cardFacesOf(g.table.deck);
            auto where = [&](const sol::Hint& h) {
                hinttest::Table names;
                names.g.table.deck = g.table.deck;
                return std::string(sol::scoringModeName(r.mode)) + " draw " + std::to_string(r.draw) + ", deal " +
                       std::to_string(deal) + ", move " + std::to_string(g.moveCount + 1) + ": " + names.describe(h);
            };
            sol::Hint h;
            for (int step = 0; step < kMaxSteps && !g.isGameWon(); ++step) {
                sol::getHint(g, faces, h);
                if (!h.hasMove()) break;
                const int before = g.moveCount;
                if (h.isStockMove()) {
                    // A touch of the stock: it turns cards, or recycles the waste where that is allowed.
                    const bool recycle = g.table.stock.empty();
                    if (recycle && (g.table.waste.empty() || !g.canRecycle())) {
                        ADD_FAILURE() << where(h) << ": the stock touch would do nothing";
                        return;
                    }
                    g.stockPileTouch();
                    if (g.moveCount != before + 1) {
                        ADD_FAILURE() << where(h) << ": the stock touch was refused";
                        return;
                    }
                    ++stockTouches;
                    recycles += recycle;
                    continue;
                }
                const std::vector<int> list(h.cards.rbegin(), h.cards.rend());  // pile order
                const sol::Card& lowest = g.table.card(list.front());
                if (lowest.pile != h.fromPile || sol::pileId(lowest) != h.fromPileId) {
                    ADD_FAILURE() << where(h) << ": the cards do not lie on the hint's source pile";
                    return;
                }
                if (!g.canPickUp(list.front()) || !g.isLegalMove(list, h.toPile, h.toPileId)) {
                    ADD_FAILURE() << where(h) << ": a move the rules do not allow";
                    return;
                }
                if (!g.applyMove(list, h.toPile, h.toPileId, sol::MoveKind::Move) || g.moveCount != before + 1) {
                    ADD_FAILURE() << where(h) << ": applyMove refused it";
                    return;
                }
                const std::vector<int>& target = g.table.pile(h.toPile, h.toPileId);
                if (target.size() < list.size() || target.back() != list.back()) {
                    ADD_FAILURE() << where(h) << ": the cards did not arrive";
                    return;
                }
                ++moves;
            }
            wins += g.isGameWon();
        }
    }
    // Every kind of hint was met many times, or the check above proved little.
    EXPECT_GT(moves, 100000);
    EXPECT_GT(stockTouches, 50000);
    EXPECT_GT(recycles, 1000);
    EXPECT_GT(wins, 400);
}

}  // namespace
