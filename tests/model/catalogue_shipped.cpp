// The shipped catalogue's promise to the player: every deal of each file is a valid deck and
// is won by the hint engine under that file's rules.
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "hint_table.h"
#include "hints/dealPlayer.h"

namespace {

// The rules come from this row, not from the JSON, so mode and draw must match the file named
// beside them.
struct File {
    const char* name;
    sol::ScoringMode mode;
    int draw;
};

TEST(ShippedCatalogue, EveryDealIsWonUnderItsFilesRules) {
    const File files[] = {
        {"deckShuffleStandard1.json", sol::ScoringMode::Standard, 1},
        {"deckShuffleStandard3.json", sol::ScoringMode::Standard, 3},
        {"deckShuffleVegas1.json", sol::ScoringMode::Vegas, 1},
        {"deckShuffleVegas3.json", sol::ScoringMode::Vegas, 3},
    };
    const sol::Deck base = hinttest::fileOrderDeck();
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        std::ifstream in(std::string(SOL_SOURCE_DIR "/resources/shuffles/") + f.name);
        ASSERT_TRUE(in) << "missing";
        // With exceptions off, malformed JSON yields a discarded value, which the array check
        // below turns into a test failure.
        const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(list.is_array());
        EXPECT_EQ(list.size(), 1000u);
        std::set<sol::Deal> distinct;
        sol::Klondike g;
        // One game serves the whole file, so each deal must be loaded, then reset, then
        // distributed before it is played.
        g.table.deck = base;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const sol::Deal deal = list[i].get<sol::Deal>();
            ASSERT_TRUE(sol::isValidDeal(deal)) << "deal " << i + 1;
            distinct.insert(deal);
            ASSERT_TRUE(g.table.deck.loadCards(deal));
            g.resetForDeal(f.draw, f.mode, 0);
            g.table.distribute();
            // A lost deal doesn't stop the loop, so one run lists them all, counted from 1: index
            // 0 is reported as deal 1.
            EXPECT_TRUE(sol::playDeal(g).won) << "deal " << i + 1;
        }
        // The set drops repeats: 1000 deals with one pair alike leave 999.
        EXPECT_EQ(distinct.size(), list.size()) << "a deal appears twice";
    }
}

}  // namespace
