// The deck and the deal: building, shuffling, catalogue deals and the placing of the columns.
#include <algorithm>
#include <numeric>

#include "model_fixture.h"
#include "storage/utils.h"
#include "table/tableModel.h"

namespace {

using modeltest::EngineTest;
using sol::Pile;

std::vector<int> oneTo52() {
    std::vector<int> v(52);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

TEST(Deck, BuiltInFileOrderWithIdEqualToOrigId) {
    sol::Deck deck = hinttest::fileOrderDeck();
    ASSERT_EQ(deck.cards.size(), 52u);
    for (int k = 1; k <= 52; ++k) {
        EXPECT_EQ(deck.card(k).id, k);
        EXPECT_EQ(deck.card(k).origId, k);
    }
    EXPECT_EQ(deck.deal(), oneTo52());
    // File order runs suit by suit from ace to king, clubs at 1 to 13 and spades at 40 to 52. 38 =
    // 2 * 13 + 12 is the twelfth card of the third suit.
    const sol::Card& queenOfHearts = deck.card(38);
    EXPECT_EQ(queenOfHearts.value, 12);
    EXPECT_EQ(queenOfHearts.rank, "Q");
    EXPECT_EQ(queenOfHearts.suit, "hearts");
    EXPECT_EQ(queenOfHearts.color, "red");
    EXPECT_EQ(queenOfHearts.pile, Pile::Stock);
    EXPECT_TRUE(queenOfHearts.revealed);
    EXPECT_FALSE(queenOfHearts.faceUp);
}

TEST(Deck, ShuffleRenumbersIdsAndKeepsEveryCard) {
    sol::Deck deck = hinttest::fileOrderDeck();
    eng::Random rng;
    rng.seed(7);
    deck.shuffle(rng);
    // deal() gives the origIds in deck order. Sorted, they must be 1 to 52 again, which shows that
    // no card was lost and none came twice.
    std::vector<int> orig = deck.deal();
    EXPECT_NE(orig, oneTo52()) << "a shuffle with this seed should move cards";
    std::sort(orig.begin(), orig.end());
    EXPECT_EQ(orig, oneTo52());
    for (int k = 1; k <= 52; ++k) {
        // The id now only tells the place in the deck, so the value has to follow from origId: 38
        // gives 37 % 13 + 1 = 12, a queen.
        EXPECT_EQ(deck.card(k).id, k);
        // The record still describes the card it was made from.
        EXPECT_EQ(deck.card(k).value, (deck.card(k).origId - 1) % 13 + 1);
    }
}

TEST(Deck, ShuffleIsTheFisherYatesFromTheEnd) {
    // The same draws, replayed by hand, must give the same order.
    sol::Deck deck = hinttest::fileOrderDeck();
    eng::Random rng, replay;
    rng.seed(99);
    replay.seed(99);
    deck.shuffle(rng);
    std::vector<int> expect = oneTo52();
    // One draw for each i from 52 down to 2, 51 in all. between(1, i) picks a place counted from
    // 1, hence the - 1 for the vector.
    for (int i = 52; i >= 2; --i) std::swap(expect[static_cast<std::size_t>(i - 1)],
                                            expect[static_cast<std::size_t>(replay.between(1, i) - 1)]);
    EXPECT_EQ(deck.deal(), expect);
}

TEST(Deck, LoadCardsInReverseMakesCardOneTheLastDescription) {
    sol::Deck deck = hinttest::fileOrderDeck();
    deck.card(3).pile = Pile::Foundation;  // left over from a game: the new records start fresh
    std::vector<int> reverse = oneTo52();
    std::reverse(reverse.begin(), reverse.end());
    ASSERT_TRUE(deck.loadCards(reverse));
    EXPECT_EQ(deck.card(1).origId, 52);
    EXPECT_EQ(deck.card(1).rank, "K");
    EXPECT_EQ(deck.card(1).suit, "spades");
    EXPECT_EQ(deck.card(52).origId, 1);
    EXPECT_EQ(deck.card(52).suit, "clubs");
    // Description 3 moves to id 53 - 3 = 50. Its old record was marked as lying on a foundation,
    // so Stock here shows that the mark did not travel with it.
    EXPECT_EQ(deck.card(50).pile, Pile::Stock);
    for (int k = 1; k <= 52; ++k) EXPECT_EQ(deck.card(k).id, k);
    EXPECT_EQ(deck.deal(), reverse);
}

TEST(Deck, LoadCardsRefusesAnythingButTheFiftyTwoOnce) {
    std::vector<int> dup = oneTo52();
    // Index 10 held 11, so 12 now comes twice and 11 is missing while the length is still 52.
    // Counting the entries would not catch it.
    dup[10] = 12;
    std::vector<int> zero = oneTo52();
    zero[0] = 0;
    std::vector<int> high = oneTo52();
    high[51] = 53;
    std::vector<int> shortList = oneTo52();
    shortList.pop_back();
    struct Case {
        const char* name;
        std::vector<int> positions;
    } cases[] = {{"a duplicate", dup}, {"a zero", zero}, {"53", high}, {"51 cards", shortList}, {"empty", {}}};
    for (const Case& c : cases) {
        sol::Deck deck = hinttest::fileOrderDeck();
        eng::log::Capture log;
        EXPECT_FALSE(deck.loadCards(c.positions)) << c.name;
        EXPECT_EQ(deck.deal(), oneTo52()) << c.name << ": the deck must stay as it was";
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

TEST(TableModel, DistributeFillsTheColumnsOneAfterTheOther) {
    sol::TableModel t;
    t.deck = hinttest::fileOrderDeck();
    t.fillStock();
    ASSERT_EQ(t.stock, oneTo52());
    t.distribute();
    // Counts down across the columns: column 1 gets 52, column 2 gets 51 and 50, column 3 gets 49
    // to 47. Each column is completed before the next begins, not dealt row by row.
    int next = 52;
    for (int i = 1; i <= 7; ++i) {
        const std::vector<int>& col = t.column(i);
        ASSERT_EQ(col.size(), static_cast<std::size_t>(i));
        for (int k = 1; k <= i; ++k) {
            const sol::Card& c = t.card(col[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(c.id, next--) << "column " << i << " card " << k;
            EXPECT_EQ(c.pile, Pile::Column);
            EXPECT_EQ(c.columnId, i);
            EXPECT_EQ(c.revealed, k == i);
            EXPECT_EQ(c.columnDisplay, k == i ? sol::FaceLayout::Center : sol::FaceLayout::Hide);
        }
    }
    // The columns take 1 + 2 + ... + 7 = 28 cards, ids 52 down to 25, so 1 to 24 stay in the stock
    // in their old order.
    EXPECT_EQ(t.column(7).back(), 25);
    std::vector<int> rest = oneTo52();
    rest.resize(24);
    EXPECT_EQ(t.stock, rest);
    EXPECT_TRUE(t.waste.empty());
}

TEST(TableModel, PlaceSetsThePileFieldsOfEachKind) {
    sol::TableModel t;
    t.deck = hinttest::fileOrderDeck();
    sol::Card& c = t.card(5);
    c.columnId = 3;
    c.foundationId = 2;
    // The cases run in turn on one card, so each expects what the one before left behind. The
    // foundation number 2 set above survives column 6, is replaced by 4, and is cleared by the
    // waste, so column 1 then finds 0. Reordering the cases changes the expected numbers.
    struct Case {
        Pile kind;
        int id;
        int columnId, foundationId;
    } cases[] = {
        {Pile::Column, 6, 6, 2},  // a column keeps the old foundation number
        {Pile::Foundation, 4, 0, 4},
        {Pile::Waste, 0, 0, 0},
        {Pile::Column, 1, 1, 0},
        {Pile::Stock, 0, 0, 0},
    };
    for (const Case& k : cases) {
        // On the first pass card 5 lies in no pile and the call finds nothing. Later it empties
        // the previous pile, without which the card would lie in two.
        t.removeFromPile(5);
        t.place(k.kind, k.id, 5);
        EXPECT_EQ(c.pile, k.kind);
        EXPECT_EQ(c.columnId, k.columnId) << sol::pileName(k.kind);
        EXPECT_EQ(c.foundationId, k.foundationId) << sol::pileName(k.kind);
        EXPECT_EQ(t.pile(k.kind, k.id), std::vector<int>{5});
    }
}

TEST(TableModel, RemoveFromPileTakesTheTopmostMatch) {
    sol::TableModel t;
    t.deck = hinttest::fileOrderDeck();
    t.waste = {7, 3, 7, 9};  // never happens in play; shows the search direction
    t.card(7).pile = Pile::Waste;
    // The search runs from the back and takes the 7 at index 2. From the front it would leave {3,
    // 7, 9}.
    EXPECT_TRUE(t.removeFromPile(7));
    EXPECT_EQ(t.waste, (std::vector<int>{7, 3, 9}));
    t.card(8).pile = Pile::Waste;
    EXPECT_FALSE(t.removeFromPile(8));
}

// The one-step move of a pile's top cards leaves the piles and records as removeFromPile and
// place card by card would, in either order of the cards, and refuses anything else.
TEST(TableModel, MoveTopCardsIsRemoveAndPlaceCardByCard) {
    struct Case {
        const char* name;
        std::vector<int> from, cards;
        bool moves;
    } cases[] = {
        {"a run in pile order", {4, 9, 12, 20}, {12, 20}, true},
        {"top first, as the stock hands over", {4, 9, 12, 20}, {20, 12, 9}, true},
        {"the whole pile", {4, 9}, {4, 9}, true},
        {"not the top", {4, 9, 12, 20}, {9, 12}, false},
        {"out of order", {4, 9, 12, 20}, {12, 4, 20}, false},
        {"more than the pile", {4}, {9, 4}, false},
    };
    for (const Case& c : cases) {
        sol::TableModel bulk, single;
        bulk.deck = single.deck = hinttest::fileOrderDeck();
        for (sol::TableModel* t : {&bulk, &single}) {
            for (int id : c.from) t->place(Pile::Column, 5, id);
            // A card already on the target shows that moved cards go on top of it: the second case
            // must end with 33, 20, 12, 9 in column 2 and 4 alone in column 5.
            t->place(Pile::Column, 2, 33);
        }
        const bool moved = bulk.moveTopCards(c.cards, Pile::Column, 5, Pile::Column, 2);
        EXPECT_EQ(moved, c.moves) << c.name;
        // When a refusal is expected, single stays as it was built, so the comparisons below then
        // prove that the refused call changed nothing in bulk.
        if (c.moves)
            for (int id : c.cards) {
                single.removeFromPile(id);
                single.place(Pile::Column, 2, id);
            }
        EXPECT_EQ(bulk.column(5), single.column(5)) << c.name;
        EXPECT_EQ(bulk.column(2), single.column(2)) << c.name;
        for (int id : c.from) {
            EXPECT_EQ(bulk.card(id).columnId, single.card(id).columnId) << c.name << ", card " << id;
            EXPECT_EQ(bulk.card(id).pile, single.card(id).pile) << c.name << ", card " << id;
        }
    }
    sol::TableModel t;
    t.deck = hinttest::fileOrderDeck();
    t.place(Pile::Waste, 0, 7);
    EXPECT_FALSE(t.moveTopCards({7}, Pile::Waste, 0, Pile::Waste, 0));  // onto its own pile
    EXPECT_FALSE(t.moveTopCards({7}, Pile::Waste, 0, Pile::Column, 8));
    EXPECT_EQ(t.waste, std::vector<int>{7});
}

TEST(TableModel, ABadPileIdNeverReachesPastTheArrays) {
    sol::TableModel t;
    t.deck = hinttest::fileOrderDeck();
    eng::log::Capture log;
    // pile() still returns a list for a bad id, and what is pushed there must not show up under
    // the next bad id.
    t.pile(Pile::Column, 8).push_back(1);
    EXPECT_TRUE(t.pile(Pile::Foundation, 0).empty());
    t.place(Pile::Column, 0, 2);
    EXPECT_EQ(t.card(2).pile, Pile::Stock);
    EXPECT_FALSE(log.lines().empty());
}

class CardsCreate : public EngineTest {};

TEST_F(CardsCreate, CopiesTheShippedListIntoTheCachesAndBuildsFromIt) {
    // A stale working copy is replaced.
    ASSERT_TRUE(e().files().writeTextAtomic("cards.json", eng::Folder::Caches, "{\"cards\": []}"));
    std::optional<sol::Deck> deck = sol::cards::create(eng::engine().files());
    ASSERT_TRUE(deck);
    ASSERT_EQ(deck->cards.size(), 52u);
    // 40 = 3 * 13 + 1, the ace of spades. Built from the stale empty list, the deck would have no
    // such card.
    EXPECT_EQ(deck->card(40).suit, "spades");
    EXPECT_EQ(deck->card(40).value, 1);
    EXPECT_TRUE(deck->cardsData.contains("cards"));
    auto copy = sol::utils::loadTable(eng::engine().files(), "cards.json", eng::Folder::Caches);
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)["cards"].size(), 52u);
}

TEST_F(CardsCreate, NoListGivesNoDeck) {
    // With the resource folder pointed at the test's documents the shipped list cannot be found,
    // and create() must return nothing rather than a deck without cards.
    e().files().setFolder(eng::Folder::Resource, docs.path());
    eng::log::Capture log;
    EXPECT_FALSE(sol::cards::create(eng::engine().files()));
    EXPECT_TRUE(log.contains("cards.json"));
}

}  // namespace
