// The deal simulator on a fixed seed, against its output kept from before the engine was made
// faster: the same 400 shuffles must be won and lost exactly as then, on one thread and on
// eight, under every rule set. Any change in a hint shows here as a changed file or figure.
// The files are dealsim's own output (--seed 42 --keep 0 --max-deals 400 --out ...).
#include <fstream>

#include <gtest/gtest.h>

#include "hints/dealPlayer.h"
#include "hints/shuffles.h"

namespace {

struct FixedRun {
    sol::ScoringMode mode;
    int draw;
    const char* file;  // the won deals, in index order
    long wins;
    int longestMoves;
    long longestDeal;
    int longestLostMoves;
};

std::vector<sol::Deal> readDeals(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const auto data = nlohmann::json::parse(in, nullptr, false);
    std::vector<sol::Deal> deals;
    if (!data.is_array()) return deals;
    for (const auto& d : data)
        if (auto deal = sol::readDeal(d)) deals.push_back(*deal);
    return deals;
}

TEST(DealSimulator, AFixedSeedPlaysAsItAlwaysDid) {
    using sol::ScoringMode;
    const FixedRun runs[] = {
        {ScoringMode::Standard, 1, "standard-1", 208, 165, 92, 115},
        {ScoringMode::StandardTimed, 1, "standard-1", 208, 165, 92, 115},
        {ScoringMode::Standard, 3, "standard-3", 56, 133, 395, 113},
        {ScoringMode::Vegas, 1, "vegas-1", 10, 123, 94, 87},
        {ScoringMode::Vegas, 3, "vegas-3", 28, 122, 182, 91},
        {ScoringMode::VegasCumulative, 3, "vegas-3", 28, 122, 182, 91},
    };
    const sol::Deck deck = sol::readDeck(SOL_SOURCE_DIR "/resources/cards.json").value();
    for (const FixedRun& r : runs) {
        const std::vector<sol::Deal> expected =
            readDeals(std::string(SOL_SOURCE_DIR "/tests/model/fixedSeed/seed42-") + r.file + ".json");
        ASSERT_EQ(static_cast<long>(expected.size()), r.wins) << r.file;
        for (int threads : {1, 8}) {
            SCOPED_TRACE(std::string(r.file) + " " + std::string(sol::scoringModeName(r.mode)) + ", threads " + std::to_string(threads));
            sol::DealRunOptions o;
            o.mode = r.mode;
            o.draw = r.draw;
            o.seed = 42;
            o.keep = 0;
            o.maxDeals = 400;
            o.threads = threads;
            const sol::DealRunReport report = sol::runDeals(deck, o);
            EXPECT_EQ(report.dealsPlayed, 400);
            EXPECT_EQ(report.wins, r.wins);
            EXPECT_TRUE(report.kept == expected);
            EXPECT_EQ(report.longestMoves, r.longestMoves);
            EXPECT_EQ(report.longestDeal, r.longestDeal);
            EXPECT_EQ(report.longestLostMoves, r.longestLostMoves);
            EXPECT_TRUE(report.loopedDeals.empty());
        }
    }
}

}  // namespace
