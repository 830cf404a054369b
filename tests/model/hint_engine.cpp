// getHint on small hand-built tables: one or more cases per candidate of the engine, each
// built so that an earlier candidate finds nothing and the expected one wins.
#include <gtest/gtest.h>

#include "hint_table.h"
#include "rules/moveRules.h"

namespace {

using hinttest::Table;
using sol::ScoringMode;

// One row of the table of cases: the piles as card names, bottom card first with "-" for face
// down, and the hint expected in the wording of `Table::describe`.
struct Case {
    const char* name;
    // Entry 0 is column 1, and an empty string is an empty column; the foundations below are
    // counted the same way.
    const char* columns[7];
    const char* foundations[4];
    const char* waste;
    const char* stock;
    const char* expect;
    // The defaults let most rows end at `expect`; only rows about the draw count, Vegas or used-up
    // recycles go on to set these.
    int draw = 1;
    ScoringMode mode = ScoringMode::Standard;
    int recycleCount = 1;
};

// Lays only the cards a row names. The rest of the deck stays outside the piles, so a row need not
// account for all 52 cards, and the engine sees just the few that matter.
Table build(const Case& c) {
    Table t(c.draw, c.mode, c.recycleCount);
    for (int i = 0; i < 7; ++i) t.column(i + 1, c.columns[i]);
    for (int i = 0; i < 4; ++i) t.foundation(i + 1, c.foundations[i]);
    t.waste(c.waste).stock(c.stock);
    return t;
}

// The four full suits fill the foundations of the won table, the one row with nothing left to
// move.
const char* const kFullClubs = "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC QC KC";
const char* const kFullDiamonds = "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD KD";
const char* const kFullHearts = "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH";
const char* const kFullSpades = "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS KS";

// The rows follow the order of the engine's candidates, and DoesNotChangeTheTable picks one by
// index, so a row inserted near the top changes which table that test uses. Expected cards are
// listed from the top of the run down: in the row where 9H 8S leaves column 3, both black tens
// (columns 1 and 5) would take the nine, column 1 wins, and the text reads "8S 9H".
const Case kCases[] = {
    {"won table gives the empty record", {"", "", "", "", "", "", ""},
     {kFullClubs, kFullDiamonds, kFullHearts, kFullSpades}, "", "", "none"},
    {"column ace goes to the first empty foundation before the waste ace",
     {"-5C 9D", "-4C 8S", "-6D AH", "7C", "", "", ""}, {"AC", "AD 2D", "", ""}, "AS", "", "column 3 > foundation 3: AH"},
    {"waste ace when no column shows one", {"9D", "", "", "", "", "", ""}, {"AC", "", "", ""}, "AS", "",
     "waste > foundation 2: AS"},
    {"aces go home before twos", {"9D", "2H", "", "", "", "", ""}, {"AH", "", "", ""}, "AS", "",
     "waste > foundation 2: AS"},
    {"two home: per foundation the columns before the waste",
     {"9D", "", "", "", "", "", "2S"}, {"AH", "AC 2C", "AS", ""}, "2H", "", "waste > foundation 1: 2H"},
    {"two home from a column", {"9D", "", "", "", "", "2H", ""}, {"AC 2C", "AH", "", ""}, "", "",
     "column 6 > foundation 2: 2H"},
    {"uncovering runs are taken from column 7 down",
     {"10S", "-2C 9D", "-9C 8S", "", "10C", "-3D 5C", "6H"}, {"AH", "AS", "", ""}, "", "",
     "column 6 > column 7: 5C"},
    {"uncovering run goes to the first column that takes it",
     {"10C", "QD", "-7C 9H 8S", "JS", "10S", "KH", "QS"}, {"AH", "AS", "", ""}, "", "",
     "column 3 > column 1: 8S 9H"},
    {"a king run that uncovers goes to an empty column", {"QD", "", "", "-2C KH QS", "JS", "9D", "8C"},
     {"AH", "AS", "", ""}, "", "", "column 4 > column 2: QS KH"},
    {"lone card on a face-down card goes home before the waste is played",
     {"10S", "QD", "KC", "JS", "-9C 3D", "8C", "KH"}, {"AD 2D", "AS", "", ""}, "9H", "",
     "column 5 > foundation 1: 3D"},
    {"the same card with no face-down card waits for the column-to-foundation candidate",
     {"10S", "QD", "KC", "JS", "3D", "8C", "KH"}, {"AD 2D", "AS", "", ""}, "9H", "", "waste > column 1: 9H"},
    {"column to foundation without face-down cards", {"10S", "QD", "KC", "JS", "3D", "8C", "KH"},
     {"AD 2D", "AS", "", ""}, "", "", "column 5 > foundation 1: 3D"},
    {"uncover by sending the base home: the cards above it move first",
     {"9C", "5D", "KS", "QH", "JD", "-KC 5H 4S", "10H"}, {"AH 2H 3H 4H", "AC", "", ""}, "", "",
     "column 6 > column 2: 4S"},
    {"uncover by taking a foundation card down", {"KD", "QS", "7D", "JH", "10D", "9S", "-2C 5H"},
     {"AS 2S 3S 4S 5S 6S", "AH", "", ""}, "", "", "foundation 1 > column 3: 6S"},
    {"rearrange a run that uncovers nothing while face-down cards remain",
     {"-2D KS", "JH", "8H 7C", "4D", "KC", "9S", "KH"}, {"AH", "AS", "", ""}, "", "", "column 3 > column 6: 7C 8H"},
    {"no face-down card left: no rearranging", {"KS", "JH", "8H 7C", "4D", "KC", "9S", "KH"},
     {"AH", "AS", "", ""}, "", "", "none"},
    {"dig out the foundation's next card: the only column move without face-down cards",
     {"KS", "4D", "8H 7C", "5S 4H 3C", "KC", "9S", "KD"}, {"AH 2H 3H", "AS", "", ""}, "", "",
     "column 4 > column 2: 3C"},
    {"a waste card that fits a column and its foundation goes to the column",
     {"KD", "JH", "6S", "QC", "KC", "9H", "KS"}, {"AH 2H 3H 4H", "AS", "", ""}, "5H", "", "waste > column 3: 5H"},
    {"waste home onto a foundation of two or more", {"KD", "JH", "6S", "QC", "KC", "9H", "KS"},
     {"AS", "AH 2H", "", ""}, "3H", "", "waste > foundation 2: 3H"},
    {"column to foundation: the smaller foundation first", {"5C", "JH", "QD", "QC", "3D", "9H", "KS"},
     {"AC 2C 3C 4C", "AD 2D", "", ""}, "", "", "column 5 > foundation 2: 3D"},
    {"column to foundation: equal foundations by number", {"KS", "3D", "QD", "QC", "3C", "9H", "KH"},
     {"AC 2C", "AS", "AD 2D", "AH"}, "", "", "column 5 > foundation 1: 3C"},
    {"turn the stock for a card that will fit", {"KD", "JH", "6S", "QC", "KC", "9H", "KS"},
     {"AS", "AH 2H", "", ""}, "7D", "8D 3H 9C", "stock > waste"},
    {"turn the stock back when a buried waste card will fit", {"KD", "JH", "6S", "QC", "KC", "9H", "KS"},
     {"AS", "AH 2H", "", ""}, "3H 8D 9C", "", "stock > waste"},
    {"one pass in vegas draw one: buried waste cards are not considered",
     {"KD", "JH", "6S", "QC", "KC", "9H", "KS"}, {"AS", "AH 2H", "", ""}, "3H 8D 9C", "", "none", 1,
     ScoringMode::Vegas},
    // Stock 10D 5S and four waste cards: after a recycle the positions from the bottom are
    // 10D, 5S, then the waste from its top; draw three examines positions 4 and 1.
    {"after a recycle, draw three examines the second waste card from the top",
     {"KD", "JH", "6S", "QC", "KC", "9H", "KS"}, {"AS", "AH 2H", "", ""}, "8D 4S 3H 9C", "10D 5S", "stock > waste", 3},
    {"after a recycle, draw three skips the third waste card from the top",
     {"KD", "JH", "6S", "QC", "KC", "9H", "KS"}, {"AS", "AH 2H", "", ""}, "8D 3H 4S 9C", "10D 5S", "none", 3},
    {"vegas draw three with its recycles used up", {"KD", "JH", "6S", "QC", "KC", "9H", "KS"},
     {"AS", "AH 2H", "", ""}, "8D 4S 3H 9C", "10D 5S", "none", 3, ScoringMode::Vegas, 3},
};

// Adds nothing of its own; it only gives TEST_P a fixture whose parameter is a row of the table.
class HintCase : public testing::TestWithParam<Case> {};

TEST_P(HintCase, ProposesTheExpectedMove) {
    const Case& c = GetParam();
    Table t = build(c);
    // Comparing text also checks the form of an empty hint: one without a move that still carries
    // cards or a source pile reads "broken empty record", not "none".
    EXPECT_EQ(t.hint(), c.expect) << c.name;
}

// Makes one test of each row, named after it, so a failing row can be run alone.
INSTANTIATE_TEST_SUITE_P(Steps, HintCase, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // Test names may hold only letters, digits and underscores, so any other character becomes an
    // underscore: "two home: per" turns into "two_home__per". Names must also be unique, so two
    // rows may not differ in punctuation alone. The cast is needed because isalnum is undefined
    // for negative char values.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The look-ahead through the stock: 24 cards of which only the one at `position` could be
// played; the rest neither fit a foundation (all hold A–2) nor a column (four Kings, three
// empty columns).
struct LookAhead : testing::Test {
    // Static, so that a test outside this fixture can build the same table. `position` counts from
    // 1 at the bottom of the stock, as piles are laid bottom card first; position 24 is the top
    // card and the first to be turned.
    static Table table(int draw, int position) {
        Table t(draw);
        t.column(1, "KC").column(2, "KD").column(3, "KH").column(4, "KS");
        t.foundation(1, "AC 2C").foundation(2, "AD 2D").foundation(3, "AH 2H").foundation(4, "AS 2S");
        // Exactly 23 cards, one for each position the three of hearts does not take. There are no
        // Queens, which would fit on the Kings, and no other threes, which would fit on the
        // foundations; adding either would make a second card playable and spoil the test.
        const char* fillers[] = {"4C", "5C", "6C", "7C", "8C", "9C", "10C", "JC", "4D", "5D", "6D", "7D",
                                 "8D", "9D", "10D", "JD", "4H", "5H", "6H", "7H", "8H", "9H", "10H"};
        std::string stock;
        // `f` moves on only when a filler is used, so the fillers close up around the three of
        // hearts: for position 3 the stock begins 4C 5C 3H 6C. The three can go home on the AH 2H
        // of foundation 3.
        for (int p = 1, f = 0; p <= 24; ++p) stock += std::string(p == position ? "3H" : fillers[f++]) + " ";
        t.stock(stock);
        return t;
    }
};

TEST_F(LookAhead, DrawThreeExaminesEveryThirdPositionFromTheTop) {
    // The first draw turns cards 24, 23 and 22 and leaves 22 on top of the waste; each further
    // draw goes three lower, and the eighth ends at 1.
    const std::vector<int> examined = {22, 19, 16, 13, 10, 7, 4, 1};
    // Tries all 24 positions, so the 16 that must give no hint are checked as well as the eight
    // that must.
    for (int p = 1; p <= 24; ++p) {
        bool expected = std::find(examined.begin(), examined.end(), p) != examined.end();
        EXPECT_EQ(table(3, p).hint(), expected ? "stock > waste" : "none") << "qualifying card at position " << p;
    }
}

TEST_F(LookAhead, DrawOneExaminesEveryPosition) {
    // Drawing one at a time brings each card to the top of the waste in turn, so no position may
    // be missed.
    for (int p = 1; p <= 24; ++p) EXPECT_EQ(table(1, p).hint(), "stock > waste") << "position " << p;
}

TEST(HintEngine, DoesNotChangeTheTable) {
    // Row 5 is "two home from a column", which has a real move to propose; a row without one would
    // make this a weaker check.
    Table t = build(kCases[5]);
    // A full copy taken before the first call, to compare the piles with afterwards.
    sol::Klondike before = t.g;
    sol::Hint first = sol::getHint(t.g);
    // Asked twice, because a change that the comparison of columns and foundations misses, in the
    // waste or stock for instance, may still show as a different second answer.
    sol::Hint second = sol::getHint(t.g);
    EXPECT_EQ(t.describe(first), t.describe(second));
    EXPECT_EQ(t.g.table.columns, before.table.columns);
    EXPECT_EQ(t.g.table.foundations, before.table.foundations);
}

// The faces' card sets are the rules asked on the card records themselves (names compared as
// strings), for every pair of cards of a shuffled deck.
TEST(CardFaces, TheSetsAnswerAsTheRulesDoOnTheRecords) {
    const sol::Deck base = hinttest::fileOrderDeck();
    sol::Deck deck = base;
    // Shuffling spreads the faces over the ids, so sets that relied on the order of cards.json
    // would give wrong answers here.
    sol::shuffleForIndex(deck, base, 3, 17);
    const sol::CardFaces faces = sol::cardFacesOf(deck);
    int onColumn = 0, onFoundation = 0;
    for (const sol::Card& t : deck.cards) {
        const auto ti = static_cast<std::size_t>(t.id);
        // Bit number `t.id` of the set stands for the card itself; shifting and masking leaves 0
        // or 1, and the rule's bool is turned into a CardSet so that both sides have the same
        // type.
        EXPECT_EQ((faces.onEmptyColumn >> t.id) & 1, sol::CardSet{sol::moverules::fitsEmptyColumn(t)});
        EXPECT_EQ((faces.onEmptyFoundation >> t.id) & 1, sol::CardSet{sol::moverules::fitsEmptyFoundation(t)});
        for (const sol::Card& x : deck.cards) {
            const bool column = sol::moverules::fitsOnColumnCard(x, t);
            const bool foundation = sol::moverules::fitsOnFoundationCard(x, t);
            // The index is the card lying on the pile and the bit is the card to be placed on it;
            // swapping the two would ask the opposite question.
            EXPECT_EQ((faces.onColumnCard[ti] >> x.id) & 1, sol::CardSet{column}) << x.id << " on " << t.id;
            EXPECT_EQ((faces.onFoundationCard[ti] >> x.id) & 1, sol::CardSet{foundation}) << x.id << " on " << t.id;
            // Each true counts as 1. The totals guard against sets and rules that agree only
            // because both answer no everywhere.
            onColumn += column;
            onFoundation += foundation;
        }
    }
    EXPECT_EQ(onColumn, 2 * 48);  // every card but the Aces on two, every King under none
    // The twelve ranks above the Ace, in four suits, each go on exactly one card: 12 * 4 = 48.
    EXPECT_EQ(onFoundation, 48);
}

// The view the deal player keeps from step to step, refreshed only where a move went, gives at
// every step of hundreds of played deals the hint of a view read afresh.
TEST(HintView, AKeptViewGivesTheHintsOfAFreshOne) {
    const sol::Deck base = hinttest::fileOrderDeck();
    // Puts the piles, their numbers and every card id into one string, so equal texts mean the
    // same move, and a failure shows both hints.
    auto text = [](const sol::Hint& h) {
        std::string s = std::string(sol::pileName(h.fromPile)) + std::to_string(h.fromPileId) + ">" +
                        sol::pileName(h.toPile) + std::to_string(h.toPileId) + ":";
        for (int id : h.cards) s += " " + std::to_string(id);
        return s;
    };
    const std::pair<ScoringMode, int> ruleSets[] = {
        {ScoringMode::Standard, 1}, {ScoringMode::Standard, 3}, {ScoringMode::Vegas, 1}, {ScoringMode::Vegas, 3}};
    long steps = 0;
    for (const auto& rules : ruleSets) {
        for (long deal = 0; deal < 150; ++deal) {
            sol::Klondike g = hinttest::dealtShuffle(base, 5, deal, rules.second, rules.first);
            // The faces depend only on the deck, which stays the same throughout a deal, so one
            // set serves every step.
            const sol::CardFaces faces = sol::cardFacesOf(g.table.deck);
            // Declared inside the loop over deals, so that no deal starts with the view of the one
            // before.
            sol::HintView view;
            sol::Hint kept, fresh;
            std::vector<int> cards;
            // The limit of 400 ends a deal whose hints go round in a circle; `steps` runs on over
            // all deals for the check at the end.
            for (int step = 0; step < 400 && !g.isGameWon(); ++step, ++steps) {
                // The last argument is false at step 0, when the view has not yet been filled from
                // this table, and true from then on, when the kept view is to be used as it
                // stands.
                sol::getHint(g, faces, kept, view, step > 0);
                sol::getHint(g, faces, fresh);
                ASSERT_EQ(text(kept), text(fresh)) << "deal " << deal << ", draw " << rules.second << ", step " << step;
                if (!kept.hasMove()) break;
                // No refresh follows a touch of the stock, yet the next call still relies on the
                // kept view, so the comparison at the next step also shows that turning or
                // recycling cards needs none.
                if (kept.isStockMove()) {
                    g.stockPileTouch();
                    continue;
                }
                // A hint lists its cards from the top down while applyMove is given them in pile
                // order, so 8S 9H has to become 9H 8S.
                cards.assign(kept.cards.rbegin(), kept.cards.rend());
                ASSERT_TRUE(g.applyMove(cards, kept.toPile, kept.toPileId, sol::MoveKind::Move));
                // Must come after the move and before the next hint. Both the source and the
                // target pile are named, since a move changes the two of them; leaving one out
                // would let the kept view drift from the table.
                sol::refreshHintView(g, faces, view, kept.fromPile, kept.fromPileId, kept.toPile, kept.toPileId);
            }
        }
    }
    // Four rule sets of 150 deals make 600 games, so this asks for more than 50 steps a game on
    // average; if play broke off early, the comparisons would prove little.
    EXPECT_GT(steps, 30000);
}

// A damaged saved game may carry a draw count of 0; the look-ahead must still end.
TEST(HintEngine, DrawCountBelowOneStillEnds) {
    // Position 5 holds the one playable card, so the look-ahead must not only end with a draw
    // count of 0 but also find that card.
    Table t = LookAhead::table(0, 5);
    EXPECT_EQ(t.hint(), "stock > waste");
}

}  // namespace
