// The shipped Hard lists and rating files, as the README's dealsim commands make them: each
// Hard deal is lost by the hint engine and (on a sample, searched again) won by the solver;
// each rating file has an entry for every deal of its list, and its figures are the solver's
// (a sample searched again gives the same positions).
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "hint_table.h"
#include "hints/dealSolver.h"

namespace {

using sol::ScoringMode;

// The hard flag picks the expectations: only hard lists get the hint-engine test, and in the
// ratings test it sets both the expected hintWon and the difficulty band.
struct List {
    const char* name;  // deckShuffle<name>.json, deckRating<name>.json
    ScoringMode mode;
    int draw;
    bool hard;
};
const List kLists[] = {
    {"Standard1", ScoringMode::Standard, 1, false},   {"Standard3", ScoringMode::Standard, 3, false},
    {"Vegas1", ScoringMode::Vegas, 1, false},         {"Vegas3", ScoringMode::Vegas, 3, false},
    {"HardStandard1", ScoringMode::Standard, 1, true}, {"HardStandard3", ScoringMode::Standard, 3, true},
    {"HardVegas1", ScoringMode::Vegas, 1, true},       {"HardVegas3", ScoringMode::Vegas, 3, true},
};

// Parsing with exceptions off turns a missing or malformed file into a discarded value, which is
// not an array, so the callers' is_array() assertions report it instead of a throw.
nlohmann::json readShipped(const std::string& file) {
    std::ifstream in(std::string(SOL_SOURCE_DIR "/resources/shuffles/") + file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShippedHardDeals, TheHintEngineLosesEachAndTheSolverWinsThem) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    for (const List& l : kLists) {
        if (!l.hard) continue;
        SCOPED_TRACE(l.name);
        const nlohmann::json list = readShipped(std::string("deckShuffle") + l.name + ".json");
        ASSERT_TRUE(list.is_array());
        EXPECT_EQ(list.size(), 1000u);
        std::set<sol::Deal> distinct;
        sol::Klondike g;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<sol::Deal> deal = sol::readDeal(list[i]);
            // A fatal assertion leaves the whole test, so one unreadable deal also keeps the later
            // lists from being checked.
            ASSERT_TRUE(deal) << "deal " << i + 1;
            distinct.insert(*deal);
            sol::dealForSolving(g, deck, *deal, l.draw, l.mode);
            EXPECT_FALSE(sol::playDeal(g).won) << "deal " << i + 1 << " is won by the hint engine";
            // The search is sampled: a list of 1000 gives 25 searches, at i = 0, 40, ... 960.
            if (i % 40 != 0) continue;
            // Dealt again because g has already been handed to playDeal; the solver must begin
            // from the same opening position.
            sol::dealForSolving(g, deck, *deal, l.draw, l.mode);
            sol::SolverBudget b;
            b.positions = 200000;
            const sol::SolverResult r = sol::solve(g, b);
            EXPECT_EQ(r.verdict, sol::SolverVerdict::Won) << "deal " << i + 1;
        }
        // The set drops repeats, so one duplicate among 1000 deals leaves 999 here.
        EXPECT_EQ(distinct.size(), list.size()) << "a deal appears twice";
    }
}

TEST(ShippedRatings, EveryDealRatedByTheSolversEffort) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    for (const List& l : kLists) {
        SCOPED_TRACE(l.name);
        const nlohmann::json deals = readShipped(std::string("deckShuffle") + l.name + ".json");
        const nlohmann::json ratings = readShipped(std::string("deckRating") + l.name + ".json");
        ASSERT_TRUE(deals.is_array());
        ASSERT_TRUE(ratings.is_array()) << "missing or not a list";
        // Must hold before the loop, which runs over ratings but uses the same index into deals.
        ASSERT_EQ(ratings.size(), deals.size());
        sol::Klondike g;
        for (std::size_t i = 0; i < ratings.size(); ++i) {
            const nlohmann::json& r = ratings[i];
            // A missing difficulty reads as 0, below both bands, so it fails the range check. A
            // missing hintWon takes the value its list expects, so an entry may leave it out.
            const int difficulty = r.value("difficulty", 0);
            const std::int64_t positions = r.value("positions", std::int64_t{-1});
            const bool hintWon = r.value("hintWon", !l.hard);
            EXPECT_EQ(hintWon, !l.hard) << "deal " << i + 1;
            EXPECT_EQ(difficulty, sol::dealDifficulty(positions, hintWon)) << "deal " << i + 1;
            // The bands don't overlap: 6 to 10 for hard lists, 1 to 5 for the others.
            EXPECT_GE(difficulty, l.hard ? 6 : 1);
            EXPECT_LE(difficulty, l.hard ? 10 : 5);
            if (i % 250 != 0) continue;
            sol::dealForSolving(g, deck, deals[i].get<sol::Deal>(), l.draw, l.mode);
            sol::SolverBudget b;
            b.positions = 2000000;
            // The position count is compared exactly below, so changing this flag or the budget
            // can break the match with the shipped figures.
            b.hintFirst = false;
            const sol::SolverResult again = sol::solve(g, b);
            EXPECT_EQ(again.positions, positions) << "deal " << i + 1;
            EXPECT_EQ(sol::solverVerdictName(again.verdict), r.value("verdict", std::string())) << "deal " << i + 1;
        }
    }
}

}  // namespace
