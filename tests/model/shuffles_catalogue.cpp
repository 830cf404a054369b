// The catalogue module: working copies made from the resource folder, deals handed out in
// order with wrap-around, the shared index of a scoring family, malformed deals left out, and
// log lines that say what happened to a file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "hints/shuffles.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "tests/support/engineFixture.h"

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

class ShufflesTest : public testsupport::EngineTest {
protected:
    ShufflesTest() : EngineTest(Resources::Fresh) {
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

// What the log says of a catalogue file is what happened to it: a FIFO shipped in its place,
// a working copy that cannot be made (a folder where its temporary goes, as good as a full disk).
TEST_F(ShufflesTest, EachLineSaysWhatHappenedToTheFile) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::size_t deals;
        std::vector<std::string> said, notSaid;
    } cases[] = {
        {"a FIFO shipped",
         [&] {
             std::filesystem::remove(res.file("shuffles/deckShuffleStandard1.json"));
             ASSERT_EQ(::mkfifo(res.file("shuffles/deckShuffleStandard1.json").c_str(), 0644), 0);
         },
         0,
         {"Copy failed: shuffles/deckShuffleStandard1.json: not a regular file",
          "Catalogue: deckShuffleStandard1.json: no working copy and no usable shipped file; none used"},
         {"No such file or directory", "is not a list of deals"}},
        {"no room for the working copy",
         [&] {
             std::filesystem::create_directory(caches.file("deckShuffleStandard1.json.tmp-" + std::to_string(::getpid())));
         },
         5,
         {"Copy failed: deckShuffleStandard1.json: Is a directory",
          "Catalogue: no working copy of deckShuffleStandard1.json could be made; reading "
          "shuffles/deckShuffleStandard1.json"},
         {"No such file or directory", "is not a list of deals"}},
    };
    for (const Case& c : cases) {
        c.make();
        eng::log::Capture log;
        shuffles.load(eng::engine().files());
        EXPECT_EQ(shuffles.shuffles.card1.size(), c.deals) << c.name;
        std::string all;
        for (const std::string& l : log.lines()) all += "\n  " + l;
        for (const std::string& line : c.said) EXPECT_TRUE(log.contains(line)) << c.name << ": no \"" << line << "\" in" << all;
        for (const std::string& line : c.notSaid) EXPECT_FALSE(log.contains(line)) << c.name << ":" << all;
        std::filesystem::remove_all(caches.file("deckShuffleStandard1.json.tmp-" + std::to_string(::getpid())));
        std::filesystem::remove(res.file("shuffles/deckShuffleStandard1.json"));
        ship("deckShuffleStandard1.json", deals(100, 104));
    }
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

// A list that has not come yet (the browser fetches the lists after the first frame) deals
// its first deal from firstDeals/; a deal past it is random and keeps the list's place, which
// the list continues from once it has come. A first deal that is damaged deals at random too,
// and loses no deal of the list.
TEST_F(ShufflesTest, AListNotYetComeDealsItsFirstDealAloneAndKeepsItsPlace) {
    struct Case {
        const char* name;
        const char* first;  // firstDeals/deckShuffleStandard3.json ("[@]": deal 200)
        int firstDeal;      // what the first start deals (-1 at random)
        int indexAfter;     // the list's place after it
    } cases[] = {
        {"its first deal", "[[@]]", 200, 1},
        {"a damaged first deal", "[[1, 2, 3", -1, 0},
        {"a malformed first deal", "[[1, 2]]", -1, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(res.file("shuffles/deckShuffleStandard3.json"));
        std::filesystem::remove(caches.file("deckShuffleStandard3.json"));
        std::filesystem::create_directories(res.file("firstDeals"));
        std::string text = c.first;
        if (const auto at = text.find("[@]"); at != std::string::npos) text.replace(at, 3, Json(deal(200)).dump());
        res.write("firstDeals/deckShuffleStandard3.json", text);
        prefs::set("gameIndex3Card", 0);
        shuffles.prepare(eng::engine().files());
        setGame(3, "standard");
        EXPECT_EQ(next(), c.firstDeal) << c.name;
        EXPECT_EQ(prefs::getInt("gameIndex3Card"), c.indexAfter) << c.name;
        EXPECT_FALSE(caches.exists("deckShuffleStandard3.json")) << c.name << ": no working copy of a stand-in";
        EXPECT_EQ(next(), -1) << c.name << ": the list has not come";
        EXPECT_EQ(prefs::getInt("gameIndex3Card"), c.indexAfter) << c.name << ": its place is kept";

        ship("deckShuffleStandard3.json", deals(200, 203));
        EXPECT_EQ(next(), 200 + c.indexAfter) << c.name << ": the list, come, goes on from its place";
        EXPECT_TRUE(caches.exists("deckShuffleStandard3.json")) << c.name;
        EXPECT_EQ(shuffles.list(false, false).size(), 4u) << c.name;
    }
}

// The Hard lists lie beside the catalogue and are dealt the same way, each from a position of
// its own: a Hard deal moves neither the catalogue's index nor the other family's.
TEST_F(ShufflesTest, HardListsAreDealtFromTheirOwnListsAndPositions) {
    ship("deckShuffleHardStandard1.json", deals(600, 602));
    ship("deckShuffleHardStandard3.json", deals(700, 700));
    ship("deckShuffleHardVegas1.json", deals(800, 801));
    ship("deckShuffleHardVegas3.json", deals(900, 901));
    shuffles.prepare(eng::engine().files());
    auto nextHard = [this] {
        auto d = shuffles.getShuffle(true);
        if (!d) return -1;
        for (int n = 0; n < 1000; ++n)
            if (*d == deal(n)) return n;
        return -2;
    };
    setGame(1, "standard");
    EXPECT_EQ(nextHard(), 600);
    EXPECT_EQ(next(), 100) << "the catalogue keeps its own place";
    EXPECT_EQ(nextHard(), 601);
    setGame(1, "vegas_cumulative");
    EXPECT_EQ(nextHard(), 800);
    setGame(1, "standard_timed");
    EXPECT_EQ(nextHard(), 602) << "the modes of a family share their Hard list";
    EXPECT_EQ(nextHard(), 600) << "and it starts again after its last deal";
    setGame(3, "standard");
    EXPECT_EQ(nextHard(), 700);
    EXPECT_EQ(nextHard(), 700);
    setGame(3, "vegas");
    EXPECT_EQ(nextHard(), 900);

    struct Stored {
        const char* key;
        int index;
    } stored[] = {{"gameIndex1CardHard", 1}, {"gameIndex3CardHard", 1}, {"gameIndex1CardVegasHard", 1},
                  {"gameIndex3CardVegasHard", 1}, {"gameIndex1Card", 1}, {"gameIndex3Card", 0},
                  {"gameIndex1CardVegas", 0}};
    auto saved = sol::gamesave::load(eng::engine().files(), "config.json");
    ASSERT_TRUE(saved.has_value());
    for (const Stored& k : stored) EXPECT_EQ((*saved)[k.key], k.index) << k.key;
}

// A Hard list that is missing or damaged gives nothing (the caller deals at random), with a log
// line, and leaves the catalogue as it was.
TEST_F(ShufflesTest, AMissingOrDamagedHardListGivesNothingWithALogLine) {
    res.write("shuffles/deckShuffleHardStandard3.json", "[[1, 2, 3");  // cut short
    eng::log::Capture log;
    shuffles.load(eng::engine().files());
    EXPECT_TRUE(shuffles.shuffles.hardCard1.empty());
    EXPECT_TRUE(shuffles.shuffles.hardCard3.empty());
    for (const char* f : {"deckShuffleHardStandard1.json", "deckShuffleHardStandard3.json"}) {
        bool told = false;
        for (const std::string& l : log.lines())
            told = told || (l.find(f) != std::string::npos && l.find("none used") != std::string::npos);
        EXPECT_TRUE(told) << f << ": no line says the list is not used";
    }
    for (int draw : {1, 3}) {
        setGame(draw, "standard");
        EXPECT_FALSE(shuffles.getShuffle(true).has_value()) << "draw " << draw;
    }
    EXPECT_EQ(next(), 200) << "the catalogue still deals";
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
