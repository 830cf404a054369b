// The simulator scenes, run headless by stepping the engine clock: one hint per millisecond.
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "hints/dealPlayer.h"
#include "hints/shuffles.h"
#include "hints/scene/simulation.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "tests/support/engineFixture.h"

namespace {

using sol::Deal;
using Json = nlohmann::json;

class SimulationTest : public testsupport::EngineTest {
protected:
    SimulationTest() {
        sol::preferences::load(eng::engine().files());
    }

    sol::Simulation& open(int variant, sol::Simulation::Limits limits) {
        const std::string name = variant == 2 ? "simulation2" : "simulation";
        e().scenes().registerScene(name, [variant, limits] { return std::make_unique<sol::Simulation>(variant, limits); });
        e().scenes().changeScene(name, 0);
        e().advance(20);
        auto* s = dynamic_cast<sol::Simulation*>(e().scenes().find(name));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Steps the clock until the run ends (or a generous bound passes).
    void runToEnd(const sol::Simulation& s) {
        for (int i = 0; i < 200 && s.running(); ++i) e().advance(1000);
        EXPECT_FALSE(s.running()) << "the run did not end";
    }
    Json fileOf(int deals) {
        Json a = Json::array();
        for (int i = 0; i < deals; ++i) a.push_back(Json::array({1, 2, 3}));
        return a;
    }
    // Whether the hint engine wins the deal under the given rules.
    static bool wins(const Deal& d, sol::ScoringMode mode) {
        sol::Klondike g;
        std::ifstream in(SOL_SOURCE_DIR "/resources/cards.json");
        g.table.deck = sol::Deck(Json::parse(in));
        g.table.deck.loadCards(d);
        g.resetForDeal(1, mode, 0);
        g.table.distribute();
        return sol::playDeal(g).won;
    }

};

TEST_F(SimulationTest, AFullOutputFileMeansNothingIsPlayed) {
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), fileOf(1000), "deckShufflestandard1.json"));
    const auto before = docs.read("deckShufflestandard1.json");
    sol::Simulation& s = open(1, sol::Simulation::defaultLimits(1));
    e().advance(500);
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.gamesDealt(), 1) << "only the first deal, prepared at creation";
    EXPECT_EQ(s.recordedDeals(), 0);
    EXPECT_EQ(docs.read("deckShufflestandard1.json"), before);
}

TEST_F(SimulationTest, AShortRunReplacesTheFileWithTheDealsItWon) {
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), fileOf(300), "deckShufflestandard1.json"));
    eng::log::Capture log;
    sol::Simulation& s = open(1, {1000, 3, 3});
    EXPECT_TRUE(s.running());
    runToEnd(s);
    auto file = sol::gamesave::load(eng::engine().files(), "deckShufflestandard1.json");
    ASSERT_TRUE(file && file->is_array());
    ASSERT_EQ(file->size(), 3u) << "a whole new file, not added to the old one";
    for (const Json& d : *file) {
        ASSERT_TRUE(sol::isValidDeal(d.get<Deal>()));
        EXPECT_TRUE(wins(d.get<Deal>(), sol::ScoringMode::Standard));
    }
    EXPECT_GE(s.gamesDealt(), 3);
    EXPECT_TRUE(log.contains("moves, standard, draw 1")) << "a line per won deal";
}

TEST_F(SimulationTest, CatalogueRunEndsAtTheFirstWinAfterTheWholeListWasDealt) {
    // Two winnable deals of the shipped Vegas list, then one the engine loses.
    std::ifstream in(SOL_SOURCE_DIR "/resources/shuffles/deckShuffleVegas1.json");
    const Json shipped = Json::parse(in);
    const Deal won1 = shipped[0].get<Deal>(), won2 = shipped[1].get<Deal>();
    std::ifstream cardsIn(SOL_SOURCE_DIR "/resources/cards.json");
    const sol::Deck base(Json::parse(cardsIn));
    sol::Deck deck = base;
    Deal lost;
    for (long i = 0; lost.empty(); ++i) {
        sol::shuffleForIndex(deck, base, 1, i);
        if (!wins(deck.deal(), sol::ScoringMode::Vegas)) lost = deck.deal();
    }
    caches.write("deckShuffleVegas1.json", Json::array({won1, won2, lost}).dump());
    sol::shuffles().load(eng::engine().files());
    sol::preferences::set("cardsToDraw", 1);
    sol::preferences::set("scoreMode", "vegas");

    sol::Simulation& s = open(2, sol::Simulation::defaultLimits(2));
    runToEnd(s);
    auto file = sol::gamesave::load(eng::engine().files(), "deckShufflevegas1.json");
    ASSERT_TRUE(file.has_value());
    // The third deal is lost, so play goes on from the list's start and ends at its next win.
    EXPECT_EQ(*file, Json::array({won1, won2, won1}));
    EXPECT_EQ(s.gamesDealt(), 4);
    EXPECT_EQ(sol::preferences::getInt("gameIndex1CardVegas"), 1);
}

// The list is picked by the stored preferences; when it is empty while the Vegas one-card
// list is not, the count of deals dealt never reaches that list's length and the same deal
// would be replayed and recorded for ever. The run plays the deck in file order once and stops.
TEST_F(SimulationTest, NoCatalogueDealToGiveStopsTheRun) {
    caches.write("deckShuffleStandard3.json", "[]");
    sol::shuffles().load(eng::engine().files());
    ASSERT_FALSE(sol::shuffles().shuffles.vegasCard1.empty());
    sol::preferences::set("cardsToDraw", 3);
    sol::preferences::set("scoreMode", "standard");
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), fileOf(3), "deckShufflevegas1.json"));
    const auto before = docs.read("deckShufflevegas1.json");
    eng::log::Capture log;

    sol::Simulation& s = open(2, sol::Simulation::defaultLimits(2));
    runToEnd(s);
    EXPECT_EQ(s.gamesDealt(), 0);
    EXPECT_LE(s.recordedDeals(), 1);
    EXPECT_TRUE(log.contains("the catalogue gives no deal"));
    EXPECT_EQ(docs.read("deckShufflevegas1.json"), before) << "a stopped run writes nothing";
}

}  // namespace
