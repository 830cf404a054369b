// Files and JSON: safe names, atomic writes that keep the old file on failure, the codec.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

TEST_F(EngineTest, UnsafeNamesAreRefused) {
    struct Case { const char* name; Folder folder; bool ok; } cases[] = {
        {"config.json", Folder::Documents, true},
        {"assets/card.png", Folder::Resource, true},
        {"shuffles/deckShuffleStandard1.json", Folder::Resource, true},
        {"../config.json", Folder::Documents, false},
        {"a/../../etc/passwd", Folder::Documents, false},
        {"..", Folder::Documents, false},
        {"/etc/passwd", Folder::Documents, false},
        {"a\\b.json", Folder::Documents, false},
        {"a/b/c.json", Folder::Resource, false},
        {"dir/", Folder::Documents, false},
        {"", Folder::Documents, false},
        {".", Folder::Documents, false},
        {"./x.json", Folder::Documents, false},
    };
    for (const Case& c : cases) {
        auto p = e().files().path(c.name, c.folder);
        EXPECT_EQ(p.has_value(), c.ok) << c.name;
        if (p) {
            EXPECT_EQ(*p, e().files().folder(c.folder) + "/" + c.name);
        }
    }
    Files unset;
    EXPECT_FALSE(unset.path("config.json", Folder::Documents));
    EXPECT_FALSE(e().files().writeTextAtomic("../escape.json", Folder::Documents, "{}"));
    EXPECT_FALSE(std::filesystem::exists(docs.path() + "/../escape.json"));
}

TEST_F(EngineTest, WriteThenReadRoundTrips) {
    Files& f = e().files();
    EXPECT_FALSE(f.readText("none.json", Folder::Documents));
    EXPECT_FALSE(f.lastError().empty());
    EXPECT_FALSE(f.exists("none.json", Folder::Documents));
    ASSERT_TRUE(f.writeTextAtomic("a.json", Folder::Documents, "first"));
    ASSERT_TRUE(f.writeTextAtomic("a.json", Folder::Documents, "second, longer than the first"));
    EXPECT_EQ(f.readText("a.json", Folder::Documents), "second, longer than the first");
    EXPECT_TRUE(f.exists("a.json", Folder::Documents));
    EXPECT_TRUE(f.writeTextAtomic("shuffles/copy.json", Folder::Caches, "[1]"));
    EXPECT_EQ(caches.read("shuffles/copy.json"), "[1]");
    for (auto& entry : std::filesystem::directory_iterator(docs.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    EXPECT_FALSE(f.writeTextAtomic("cards.json", Folder::Resource, "[]"));  // shipped files stay as shipped
    EXPECT_TRUE(f.readText("cards.json", Folder::Resource).has_value());
}

TEST_F(EngineTest, AFailedWriteKeepsTheOldFile) {
    Files& f = e().files();
    ASSERT_TRUE(f.writeTextAtomic("gameState.json", Folder::Documents, "old"));
    // The temporary's path is taken by a folder: nothing can be written.
    std::string blocker = docs.file("gameState.json.tmp-" + std::to_string(::getpid()));
    std::filesystem::create_directory(blocker);
    EXPECT_FALSE(f.writeTextAtomic("gameState.json", Folder::Documents, "new"));
    EXPECT_FALSE(f.lastError().empty());
    EXPECT_EQ(docs.read("gameState.json"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(blocker));  // not ours to remove
    std::filesystem::remove(blocker);

    // The target is a folder: the rename fails after the temporary was written.
    std::filesystem::create_directory(docs.file("history.json"));
    std::filesystem::create_directory(docs.file("history.json/keep"));
    EXPECT_FALSE(f.writeTextAtomic("history.json", Folder::Documents, "{}"));
    EXPECT_FALSE(docs.exists("history.json.tmp-" + std::to_string(::getpid())));
    EXPECT_TRUE(std::filesystem::is_directory(docs.file("history.json/keep")));
}

// The browser writes its documents through to storage from this listener: it must hear of
// every completed write, and of no refused or failed one.
TEST_F(EngineTest, TheWriteListenerHearsCompletedWritesOnly) {
    Files& f = e().files();
    std::vector<Folder> heard;
    f.setWriteListener([&](Folder where) { heard.push_back(where); });
    ASSERT_TRUE(f.writeTextAtomic("gameState.json", Folder::Documents, "{}"));
    ASSERT_TRUE(f.writeTextAtomic("shuffles/copy.json", Folder::Caches, "[1]"));
    EXPECT_FALSE(f.writeTextAtomic("../escape.json", Folder::Documents, "{}"));
    EXPECT_FALSE(f.writeTextAtomic("cards.json", Folder::Resource, "[]"));
    std::filesystem::create_directory(docs.file("history.json"));
    EXPECT_FALSE(f.writeTextAtomic("history.json", Folder::Documents, "{}"));  // the rename fails
    EXPECT_EQ(heard, (std::vector<Folder>{Folder::Documents, Folder::Caches}));
}

TEST_F(EngineTest, AReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Files& f = e().files();
    ASSERT_TRUE(f.writeTextAtomic("config.json", Folder::Documents, "old"));
    std::filesystem::permissions(docs.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(f.writeTextAtomic("config.json", Folder::Documents, "new"));
    EXPECT_NE(f.lastError().find("ermission"), std::string::npos) << f.lastError();
    EXPECT_EQ(docs.read("config.json"), "old");
}

TEST(Json, RoundTripCompactAndPretty) {
    Json v = {{"name", "Füße ♠"}, {"cards", {1, 2, 52}}, {"score", -52.5}, {"won", true},
              {"nested", {{"empty", Json::object()}, {"none", nullptr}}}};
    std::string compact = jsonCompact(v);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(compact.find(": "), std::string::npos);
    std::string pretty = jsonPretty(v);
    EXPECT_NE(pretty.find("\n  \"cards\": [\n    1,"), std::string::npos) << pretty;
    EXPECT_EQ(jsonParse(compact), v);
    EXPECT_EQ(jsonParse(pretty), v);
    EXPECT_EQ(jsonCompact(Json::object()), "{}");
    // Bytes that are not UTF-8 do not throw on the way out.
    EXPECT_NO_THROW(jsonCompact(Json(std::string("bad \xff byte"))));
}

TEST(Json, AnythingUndecodableGivesNothing) {
    const char* bad[] = {"", " ", "{", "[1,]", "nul", "{\"a\":1}x", "{'a':1}", "\"unterminated", "[1 2]"};
    for (const char* text : bad) EXPECT_FALSE(jsonParse(text).has_value()) << text;
    std::string deep(100000, '[');
    EXPECT_FALSE(jsonParse(deep + std::string(100000, ']')).has_value());
    EXPECT_TRUE(jsonParse("[\"[[[[\"]").has_value());  // brackets inside strings do not count
}

}  // namespace
