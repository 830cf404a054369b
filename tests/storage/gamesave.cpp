/*
 * Checks that JSON values survive the trip to disk and back, and that a save or load that cannot
 * be done says so in its result. The fixture's write, read and dir reach the folders directly,
 * past the functions under test, so a test can plant a bad file or look at what is really left.
 * Merging two values is checked apart, in memory and without the fixture.
 */
#include "storage/gamesave.h"

#include <sys/resource.h>

#include <csignal>

#include "storageFixture.h"

using sol::gamesave::Json;
using eng::Folder;

using GamesaveTest = StorageTest;

TEST_F(GamesaveTest, LoadGivesNothingForMissingEmptyOrBrokenFiles) {
    write(Folder::Documents, "empty.json", "");
    write(Folder::Documents, "broken.json", "{\"a\": 1,");
    // All three give the same empty result, so a caller cannot tell a first start from a damaged
    // file by it.
    for (const char* name : {"never.json", "empty.json", "broken.json"})
        EXPECT_FALSE(sol::gamesave::load(eng::engine().files(), name).has_value()) << name;
}

TEST_F(GamesaveTest, SaveAndPrettySaveRoundTrip) {
    // A braced list whose elements are all pairs led by a string becomes an object, any other an
    // array: "score" is an object, "cards" an array.
    const Json value = {{"cards", {3, 1, 52}}, {"score", {{"mode", "vegas"}, {"vegas", -52}}},
                        {"timed", false}, {"t", 12.5}};
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), value, "pretty.json"));
    ASSERT_TRUE(sol::gamesave::save(eng::engine().files(), value, "compact.json", Folder::Caches));
    // With no folder named, save and load use Documents, where the raw read below finds the file.
    EXPECT_EQ(sol::gamesave::load(eng::engine().files(), "pretty.json"), value);
    EXPECT_EQ(sol::gamesave::load(eng::engine().files(), "compact.json", Folder::Caches), value);
    EXPECT_EQ(read(Folder::Caches, "compact.json").find('\n'), std::string::npos) << "save is one line";
    EXPECT_NE(read(Folder::Documents, "pretty.json").find('\n'), std::string::npos) << "prettySave is indented";
}

// A save cut short, as by a full disk: the file-size limit makes the write fail part-way.
TEST_F(GamesaveTest, SaveCutShortKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(sol::gamesave::prettySave(eng::engine().files(), Json{{"moves", 7}}, "gameState.json"));
    const std::string before = read(Folder::Documents, "gameState.json");
    Json big = Json::array();
    // The digits alone come to 14890 bytes, far over the 1024 allowed below, so the write cannot
    // fit.
    for (int i = 0; i < 4000; ++i) big.push_back(i);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered: a lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable so that the limit and the handler are restored before any check: the
    // limit holds for the whole process, test output to a file included.
    const bool saved = sol::gamesave::prettySave(eng::engine().files(), Json{{"moves", big}}, "gameState.json");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(read(Folder::Documents, "gameState.json"), before);
    EXPECT_EQ(sol::gamesave::load(eng::engine().files(), "gameState.json"), (Json{{"moves", 7}}));
}

TEST_F(GamesaveTest, FailedSaveWhenTheTargetIsAFolder) {
    // The inner folder makes the target non-empty, so a save that cleared the way first would be
    // caught by its loss.
    fs::create_directories(dir(Folder::Documents) / "history.json" / "inner");
    EXPECT_FALSE(sol::gamesave::save(eng::engine().files(), Json::object(), "history.json"));
    EXPECT_TRUE(fs::is_directory(dir(Folder::Documents) / "history.json" / "inner"));
}

TEST_F(GamesaveTest, UnsafeNamesAreRefused) {
    EXPECT_FALSE(sol::gamesave::save(eng::engine().files(), Json::object(), "../escape.json"));
    EXPECT_FALSE(fs::exists(dir(Folder::Documents).parent_path() / "escape.json"));
    EXPECT_FALSE(sol::gamesave::load(eng::engine().files(), "../documents/x.json").has_value());
}

TEST(ShallowCopy, Cases) {
    struct Case {
        const char* what;
        // nullopt means there is no value at all. With both missing the result is still an object,
        // {}, and not null.
        std::optional<Json> source, target;
        Json expected;
    } cases[] = {
        {"no source: target untouched", std::nullopt, Json{{"a", 1}}, Json{{"a", 1}}},
        {"no target: a new object", Json{{"a", 1}}, std::nullopt, Json{{"a", 1}}},
        {"neither: an empty object", std::nullopt, std::nullopt, Json::object()},
        {"source wins, extra target keys stay", Json{{"a", 2}, {"b", {1, 2}}}, Json{{"a", 1}, {"c", "x"}},
         Json{{"a", 2}, {"b", {1, 2}}, {"c", "x"}}},
        {"a source that is not an object copies nothing", Json::array({1, 2}), Json{{"a", 1}}, Json{{"a", 1}}},
        {"nested objects are taken whole, not merged", Json{{"s", {{"x", 1}}}}, Json{{"s", {{"y", 2}}}},
         Json{{"s", {{"x", 1}}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(sol::gamesave::shallowCopy(c.source, c.target), c.expected) << c.what;
}
