// "cards.json" is checked as a deck before any card is made from it: a list that is not one
// (a duplicate, a value 0 or 2³¹, an empty suit, a colour against its suit, a label that is not
// its value's) builds no deck; a working copy that is not one gives way to the shipped list, and
// the log says which was used.
#include <sys/stat.h>

#include <fstream>

#include "model_fixture.h"
#include "storage/utils.h"

namespace {

using Json = nlohmann::json;
using modeltest::EngineTest;

std::string joined(const eng::log::Capture& log) {
    std::string out;
    for (const std::string& l : log.lines()) out += "\n  " + l;
    return out;
}

Json shipped() {
    std::ifstream in(SOL_SOURCE_DIR "/resources/cards.json");
    return Json::parse(in);
}

TEST(CardList, AListThatIsNotADeckBuildsNoDeck) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"six aces of clubs", [](Json& j) { for (int k = 1; k < 6; ++k) j["cards"][k * 2] = j["cards"][0], j["cards"][k * 2]["id"] = k * 2 + 1; }},
        {"a value of 0", [](Json& j) { j["cards"][3]["value"] = 0; }},
        {"a value of 14", [](Json& j) { j["cards"][3]["value"] = 14; }},
        {"a value of 2^31", [](Json& j) { j["cards"][3]["value"] = 2147483648LL; }},
        {"a value of -2^31", [](Json& j) { j["cards"][3]["value"] = -2147483648LL; }},
        {"a value of 2^64-1", [](Json& j) { j["cards"][3]["value"] = 18446744073709551615ULL; }},
        {"a value as text", [](Json& j) { j["cards"][3]["value"] = "4"; }},
        {"an empty suit", [](Json& j) { for (int k = 39; k < 52; ++k) j["cards"][k]["suit"] = "stars"; }},
        {"a red club", [](Json& j) { j["cards"][0]["color"] = "red"; }},
        {"no colour", [](Json& j) { j["cards"][0].erase("color"); }},
        {"a rank of 256 K characters", [](Json& j) { j["cards"][0]["rank"] = std::string(256 * 1024, 'A'); }},
        {"an empty rank", [](Json& j) { j["cards"][0]["rank"] = ""; }},
        {"the ace's and the nine's values swapped",
         [](Json& j) { std::swap(j["cards"][0]["value"], j["cards"][8]["value"]); }},
        {"a suit's sign as a rank", [](Json& j) { j["cards"][39]["rank"] = "\u2660"; }},
        {"a rank of another value", [](Json& j) { j["cards"][10]["rank"] = "Q"; }},
        {"an id out of place", [](Json& j) { j["cards"][0]["id"] = 2147483647; }},
        {"51 cards", [](Json& j) { j["cards"].erase(51); }},
        {"a card that is a number", [](Json& j) { j["cards"][7] = 8; }},
        {"no list", [](Json& j) { j = Json::array(); }},
    };
    eng::log::setQuiet(true);
    ASSERT_EQ(sol::Deck(shipped()).cards.size(), 52u);
    for (const Case& c : cases) {
        Json list = shipped();
        c.edit(list);
        eng::log::Capture log;
        EXPECT_TRUE(sol::Deck(list).cards.empty()) << c.name;
        EXPECT_TRUE(log.contains("cards.json is not a deck")) << c.name;
    }
}

class CardListFiles : public EngineTest {
protected:
    void writeTo(eng::Folder f, const std::string& text) {
        ASSERT_TRUE(e().files().writeTextAtomic("cards.json", f, text));
    }
    void useResources(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        e().files().setFolder(eng::Folder::Resource, dir.string());
    }
};

TEST_F(CardListFiles, AWorkingCopyThatIsNotADeckGivesWayToTheShippedList) {
    // A folder stands where the working copy goes: it cannot be refreshed, nor read.
    std::filesystem::create_directories(dir(eng::Folder::Caches) / "cards.json" / "x");
    eng::log::Capture log;
    auto deck = sol::cards::create(eng::engine().files());
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->cards.size(), 52u);
    EXPECT_TRUE(log.contains("the working copy in the caches folder cannot be used; reading the shipped list"));
}

// A FIFO or a device shipped in place of the list cannot be copied: the log says so, and that
// the working copy of an earlier start is played with.
TEST_F(CardListFiles, AShippedListThatIsNoFileIsSaidAndTheWorkingCopyServes) {
    const std::filesystem::path root = res.path();  // two resource folders in the fresh one
    useResources(root / "res");
    ASSERT_EQ(::mkfifo((root / "res" / "cards.json").c_str(), 0644), 0);
    useResources(root / "res2");
    std::filesystem::create_symlink("/dev/zero", root / "res2" / "cards.json");
    for (const char* folder : {"res", "res2"}) {
        useResources(root / folder);
        writeTo(eng::Folder::Caches, shipped().dump());
        eng::log::Capture log;
        auto deck = sol::cards::create(eng::engine().files());
        ASSERT_TRUE(deck) << folder;
        EXPECT_EQ(deck->cards.size(), 52u);
        EXPECT_TRUE(log.contains("Copy failed: cards.json: not a regular file")) << folder << joined(log);
        EXPECT_TRUE(log.contains("cards.json: the shipped list could not be copied; using the working copy as it was"))
            << folder << joined(log);
    }
}

TEST_F(CardListFiles, WithTheShippedListMissingTheLogSaysWhatIsWrongWithTheCopy) {
    useResources(std::filesystem::path(res.path()) / "empty");
    struct Case {
        const char* name;
        std::string copy;
        const char* line;  // what the log says about the working copy
    } cases[] = {
        {"cut short", shipped().dump().substr(0, 100), "JSON error: cards.json could not be decoded"},
        {"not a deck", [] { Json j = shipped(); j["cards"][1] = j["cards"][0]; return j.dump(); }(),
         "cards.json (the working copy) is not a deck: card 2 does not have the id 2"},
    };
    for (const Case& c : cases) {
        writeTo(eng::Folder::Caches, c.copy);
        eng::log::Capture log;
        EXPECT_FALSE(sol::cards::create(eng::engine().files())) << c.name;
        EXPECT_TRUE(log.contains(c.line)) << c.name << joined(log);
        EXPECT_FALSE(log.contains("no working copy")) << c.name << ": the copy is there";
        EXPECT_TRUE(log.contains("no usable card list")) << c.name;
    }
    writeTo(eng::Folder::Caches, shipped().dump());
    EXPECT_TRUE(sol::cards::create(eng::engine().files())) << "a sound working copy serves alone";
}

TEST_F(CardListFiles, AShippedListThatIsNotADeckGivesNoDeck) {
    useResources(res.path());
    Json list = shipped();
    list["cards"][0]["value"] = 0;
    writeTo(eng::Folder::Caches, shipped().dump());
    std::ofstream(res.file("cards.json")) << list.dump();
    eng::log::Capture log;
    EXPECT_FALSE(sol::cards::create(eng::engine().files()));
    EXPECT_TRUE(log.contains("cards.json (the shipped list) is not a deck: card 1 has no value from 1 to 13"))
        << joined(log);
}

}  // namespace
