// The catalogue module: working copies made from the resource folder, deals handed out in
// order with wrap-around, the shared index of a scoring family, and malformed deals left out.
#include <algorithm>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "hints/shuffles.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "tests/support/tempDir.h"

namespace {

namespace prefs = sol::preferences;
using sol::Deal;
using Json = nlohmann::json;

// Deal n (n below 2600): the positions 1..52 rotated by n % 52, then the first swapped with
// another chosen by n / 52, so every deal is valid and tells its number.
Deal deal(int n) {
    Deal d(52);
    for (int i = 0; i < 52; ++i) d[static_cast<std::size_t>(i)] = (i + n) % 52 + 1;
    std::swap(d[0], d[static_cast<std::size_t>(1 + n / 52)]);
    return d;
}

Json deals(int from, int to) {
    Json a = Json::array();
    for (int n = from; n <= to; ++n) a.push_back(deal(n));
    return a;
}

class ShufflesTest : public ::testing::Test {
protected:
    ShufflesTest() {
        eng::log::setQuiet(true);
        engine.files().setFolder(eng::Folder::Resource, res.path());
        engine.files().setFolder(eng::Folder::Documents, docs.path());
        engine.files().setFolder(eng::Folder::Caches, caches.path());
        std::filesystem::create_directories(res.file("shuffles"));
        // Distinct numbers per file so a test can tell the lists apart.
        ship("deckShuffleStandard1.json", deals(100, 104));
        ship("deckShuffleStandard3.json", deals(200, 203));
        ship("deckShuffleVegas1.json", deals(300, 302));
        ship("deckShuffleVegas3.json", deals(400, 401));
        prefs::load(eng::engine().files());
    }
    void ship(const std::string& name, const Json& v) { res.write("shuffles/" + name, v.dump()); }
    void setGame(int draw, const char* mode) {
        prefs::set("cardsToDraw", draw);
        prefs::set("scoreMode", mode);
    }
    // The number of the deal handed out (as passed to deal()), or -1 for nothing.
    int next() {
        auto d = shuffles.getShuffle();
        if (!d) return -1;
        for (int n = 0; n < 1000; ++n)
            if (*d == deal(n)) return n;
        return -2;
    }

    testsupport::TempDir res, docs, caches;
    eng::Engine engine;
    sol::Shuffles shuffles;
};

// A start reads only the file its deal needs; the others wait until they are asked for.
TEST_F(ShufflesTest, APreparedCatalogueReadsEachFileWhenFirstNeeded) {
    shuffles.prepare(eng::engine().files());
    setGame(1, "vegas");
    EXPECT_EQ(next(), 300);
    EXPECT_TRUE(caches.exists("deckShuffleVegas1.json"));
    for (const char* f : {"deckShuffleStandard1.json", "deckShuffleStandard3.json", "deckShuffleVegas3.json"})
        EXPECT_FALSE(caches.exists(f)) << f << " was read before it was needed";
    EXPECT_TRUE(shuffles.shuffles.card1.empty());

    EXPECT_EQ(shuffles.list(false, true).size(), 5u);
    setGame(3, "standard");
    EXPECT_EQ(next(), 200);
    EXPECT_EQ(next(), 201);
    EXPECT_EQ(shuffles.list(true, false), (std::vector<Deal>{deal(400), deal(401)}));
}

TEST_F(ShufflesTest, FreshInstallCopiesTheFilesAndStartsAtDealOne) {
    shuffles.load(eng::engine().files());
    for (const char* f : {"deckShuffleStandard1.json", "deckShuffleStandard3.json", "deckShuffleVegas1.json",
                          "deckShuffleVegas3.json"})
        EXPECT_TRUE(caches.exists(f)) << f;
    EXPECT_EQ(shuffles.shuffles.card1.size(), 5u);
    EXPECT_EQ(shuffles.shuffles.vegasCard3.size(), 2u);

    setGame(3, "standard");
    EXPECT_EQ(next(), 200);
    EXPECT_EQ(prefs::getInt("gameIndex3Card"), 1);
    auto saved = sol::gamesave::load(eng::engine().files(), "config.json");
    ASSERT_TRUE(saved.has_value()) << "the index is saved at once";
    EXPECT_EQ((*saved)["gameIndex3Card"], 1);
    EXPECT_EQ(next(), 201);
    EXPECT_EQ(prefs::getInt("gameIndex3Card"), 2);
}

TEST_F(ShufflesTest, IndexAtOrBeyondTheEndStartsAgain) {
    shuffles.load(eng::engine().files());
    struct Case {
        int draw;
        const char* mode;
        const char* key;
        int stored;
        int expectDeal;
    } cases[] = {
        {1, "vegas", "gameIndex1CardVegas", 3, 300},  // the last deal was handed out
        {1, "vegas", "gameIndex1CardVegas", 2, 302},  // the last deal comes next
        {1, "standard", "gameIndex1Card", 40, 100},   // a shorter catalogue than before
        {3, "standard", "gameIndex3Card", -7, 200},   // a hand-edited index
    };
    for (const Case& c : cases) {
        setGame(c.draw, c.mode);
        prefs::set(c.key, c.stored);
        EXPECT_EQ(next(), c.expectDeal) << c.key << " stored " << c.stored;
        EXPECT_EQ(prefs::getInt(c.key), c.expectDeal % 100 + 1) << c.key;
    }
}

TEST_F(ShufflesTest, ModesOfAFamilyShareTheirList) {
    shuffles.load(eng::engine().files());
    setGame(1, "standard");
    EXPECT_EQ(next(), 100);
    setGame(1, "standard_timed");
    EXPECT_EQ(next(), 101);
    setGame(1, "vegas");
    EXPECT_EQ(next(), 300);
    setGame(1, "vegas_cumulative");
    EXPECT_EQ(next(), 301);
    setGame(1, "standard");
    EXPECT_EQ(next(), 102);
    setGame(3, "vegas_cumulative");
    EXPECT_EQ(next(), 400);
}

TEST_F(ShufflesTest, AnEmptyListGivesNothingAndTheCallerDealsAtRandom) {
    std::filesystem::remove(res.file("shuffles/deckShuffleVegas3.json"));
    shuffles.load(eng::engine().files());
    EXPECT_TRUE(shuffles.shuffles.vegasCard3.empty());
    setGame(3, "vegas");
    EXPECT_EQ(next(), -1);
    EXPECT_EQ(prefs::getInt("gameIndex3CardVegas"), 1);
    EXPECT_EQ(next(), -1);
}

TEST_F(ShufflesTest, AnExistingWorkingCopyIsUsedAsItIs) {
    caches.write("deckShuffleStandard1.json", deals(500, 500).dump());
    shuffles.load(eng::engine().files());
    ASSERT_EQ(shuffles.shuffles.card1.size(), 1u);
    EXPECT_EQ(shuffles.shuffles.card1[0], deal(500));
}

TEST_F(ShufflesTest, MalformedDealsAreLeftOutWithALogLine) {
    Deal shortDeal = deal(1);
    shortDeal.pop_back();
    Deal repeated = deal(2);
    repeated[5] = repeated[6];
    Deal outOfRange = deal(3);
    outOfRange[0] = 53;
    Json floats = deal(4);
    floats[0] = 1.5;
    Json strings = deal(5);
    strings[0] = "1";
    Json file = Json::array({deal(10), shortDeal, repeated, outOfRange, floats, strings, Json(7),
                             Json::object(), deal(11)});
    // Shipped so: a damaged working copy alone would be made again from the shipped file.
    for (auto* folder : {&caches, &res}) {
        const std::string dir = folder == &res ? "shuffles/" : "";
        folder->write(dir + "deckShuffleStandard3.json", file.dump());
        folder->write(dir + "deckShuffleVegas1.json", R"({"deals": []})");
        folder->write(dir + "deckShuffleVegas3.json", "[[1, 2, 3");
    }

    eng::log::Capture log;
    shuffles.load(eng::engine().files());
    EXPECT_EQ(shuffles.shuffles.card3, (std::vector<Deal>{deal(10), deal(11)}));
    EXPECT_TRUE(shuffles.shuffles.vegasCard1.empty());
    EXPECT_TRUE(shuffles.shuffles.vegasCard3.empty());
    EXPECT_TRUE(log.contains("deckShuffleStandard3.json deal 2")) << "the first bad deal is named";
    EXPECT_TRUE(log.contains("deckShuffleVegas1.json is not a list of deals"));

    setGame(3, "standard");
    EXPECT_EQ(next(), 10);
    EXPECT_EQ(next(), 11);
    EXPECT_EQ(next(), 10);
}

TEST_F(ShufflesTest, ADamagedWorkingCopyIsMadeAgainFromTheShippedFile) {
    Deal repeated = deal(7);
    repeated[0] = repeated[1];
    caches.write("deckShuffleStandard1.json", "[[1, 2, 3");                       // cut short
    caches.write("deckShuffleStandard3.json", R"({"deals": []})");                  // not a list
    caches.write("deckShuffleVegas1.json", Json::array({deal(7), repeated}).dump());  // a malformed deal
    eng::log::Capture log;
    shuffles.load(eng::engine().files());
    EXPECT_EQ(shuffles.shuffles.card1.size(), 5u);
    EXPECT_EQ(shuffles.shuffles.card3.size(), 4u);
    EXPECT_EQ(shuffles.shuffles.vegasCard1.size(), 3u);
    EXPECT_EQ(shuffles.shuffles.vegasCard3.size(), 2u);
    for (const char* f : {"deckShuffleStandard1.json", "deckShuffleStandard3.json", "deckShuffleVegas1.json"}) {
        EXPECT_EQ(caches.read(f), res.read(std::string("shuffles/") + f)) << f;
        EXPECT_TRUE(log.contains(std::string("the working copy of ") + f)) << f;
    }
    setGame(1, "standard");
    EXPECT_EQ(next(), 100) << "the catalogue's own first deal, not a random one";
}

TEST(IsValidDeal, AcceptsOnlyAPermutationOfTheCardList) {
    Deal ok(52);
    std::iota(ok.begin(), ok.end(), 1);
    EXPECT_TRUE(sol::isValidDeal(ok));
    Deal zero = ok;
    zero[0] = 0;
    Deal twice = ok;
    twice[51] = 1;
    Deal longer = ok;
    longer.push_back(1);
    for (const Deal& bad : {zero, twice, longer, Deal{}}) EXPECT_FALSE(sol::isValidDeal(bad));
}

}  // namespace
