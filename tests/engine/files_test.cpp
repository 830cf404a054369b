// Files and JSON: safe names, regular files only and within a limit, atomic writes (alone and
// in pairs) that keep the old file on failure, the clean-up of interrupted saves, the codec.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/childProcess.h"
#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Exercises file access through the fixture's engine on real folders, and the JSON functions on
// plain strings. Most file tests put a folder into some state, make a Files call, then check both
// its result and what is on disk, often through the folder helper so that the check does not lean
// on the code under test. The Files object keeps the error details of a failure, so they are read
// straight after the call they belong to. The writer's temporaries are named after the target with
// ".tmp-" and the process id; tests occupy or look for those names to reach a chosen stage of a
// write.
TEST_F(EngineTest, UnsafeNamesAreRefused) {
    // Together the rows fix the accepted shape: a file name, or one subfolder and a file name.
    // "assets/card.png" passes, but "a/b/c.json" is one level too deep, "dir/" has no file name
    // after the slash, and "./x.json" is refused although it would stay inside the folder.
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
            // An accepted name is joined to its folder unchanged, so callers can predict the full
            // path.
            EXPECT_EQ(*p, e().files().folder(c.folder) + "/" + c.name);
        }
    }
    // With no folders set, even a name accepted in the table has no path, rather than one relative
    // to the working folder.
    Files unset;
    EXPECT_FALSE(unset.path("config.json", Folder::Documents));
    EXPECT_FALSE(e().files().writeTextAtomic("../escape.json", Folder::Documents, "{}"));
    // A name joined unchecked would land here, in the parent of the documents folder; the false
    // result alone would not show that nothing was written.
    EXPECT_FALSE(std::filesystem::exists(docs.path() + "/../escape.json"));
}

TEST_F(EngineTest, WriteThenReadRoundTrips) {
    Files& f = e().files();
    EXPECT_FALSE(f.readText("none.json", Folder::Documents));
    EXPECT_FALSE(f.lastError().empty());
    EXPECT_FALSE(f.exists("none.json", Folder::Documents));
    ASSERT_TRUE(f.writeTextAtomic("a.json", Folder::Documents, "first"));
    // The target already exists this time, so the write has to replace it; comparing the whole
    // text below rules out appending.
    ASSERT_TRUE(f.writeTextAtomic("a.json", Folder::Documents, "second, longer than the first"));
    EXPECT_EQ(f.readText("a.json", Folder::Documents), "second, longer than the first");
    EXPECT_TRUE(f.exists("a.json", Folder::Documents));
    EXPECT_TRUE(f.writeTextAtomic("shuffles/copy.json", Folder::Caches, "[1]"));
    EXPECT_EQ(caches.read("shuffles/copy.json"), "[1]");
    // Looks for the marker alone, without a process id, so a temporary left by either write is
    // found whatever its ending.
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
    // The child lets the check below show that the folder's contents survived, not just that some
    // folder of that name is there.
    std::filesystem::create_directory(docs.file("history.json/keep"));
    EXPECT_FALSE(f.writeTextAtomic("history.json", Folder::Documents, "{}"));
    // This temporary was written in full before the rename failed, so the writer has to remove it
    // itself on that path.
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
    // Comparing the whole list checks count and order: two completed writes give two entries,
    // while the refused name, the shipped folder and the failed rename add none.
    EXPECT_EQ(heard, (std::vector<Folder>{Folder::Documents, Folder::Caches}));
}

// The same write at a path a tool was given, such as dealsim's --out: relative to the working
// folder, or anywhere.
TEST_F(EngineTest, AToolsWriteIsAtomicAtAnyPath) {
    std::string error;
    // The working folder belongs to the whole process. It is put back before the first ASSERT,
    // which would otherwise leave the test early and run later tests from inside this one's
    // folder; that is why the result is held in a variable first.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(docs.path());
    const bool relative = writeFileAtomic("deals.json", "[1]", error);
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(relative) << error;
    ASSERT_TRUE(writeFileAtomic(docs.file("deals.json"), "[1, 2]", error)) << error;
    EXPECT_EQ(docs.read("deals.json"), "[1, 2]");
    for (auto& entry : std::filesystem::directory_iterator(docs.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();

    // Missing parent folders are not created for the caller; the system's own reason comes back in
    // the error text.
    EXPECT_FALSE(writeFileAtomic(docs.file("no such folder/deals.json"), "[]", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    std::filesystem::create_directory(docs.file("taken.json"));
    EXPECT_FALSE(writeFileAtomic(docs.file("taken.json"), "[]", error));
    EXPECT_TRUE(std::filesystem::is_directory(docs.file("taken.json")));
    EXPECT_FALSE(docs.exists("taken.json.tmp-" + std::to_string(::getpid())));
}

TEST_F(EngineTest, AReadOnlyFolderKeepsTheOldFile) {
    // Permission bits do not hold root back, so the write expected to fail below would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Files& f = e().files();
    ASSERT_TRUE(f.writeTextAtomic("config.json", Folder::Documents, "old"));
    // Read and execute still let the old file be found and opened, but without write permission no
    // entry can be created or renamed in the folder, so the temporary cannot be made.
    std::filesystem::permissions(docs.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(f.writeTextAtomic("config.json", Folder::Documents, "new"));
    // The first letter is left off so that either capitalisation of the system's message matches.
    EXPECT_NE(f.lastError().find("ermission"), std::string::npos) << f.lastError();
    EXPECT_EQ(docs.read("config.json"), "old");
}

TEST_F(EngineTest, OnlyRegularFilesAreReadWithoutWaitingAndNeverPastTheLimit) {
    Files& f = e().files();
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would wait
    // without end.
    ASSERT_EQ(::mkfifo(docs.file("fifo.json").c_str(), 0644), 0);
    // Reading this device does not reach an end, and the link shows that the type check applies to
    // what a link points at, not to the link.
    std::filesystem::create_symlink("/dev/zero", docs.file("zero.json"));
    std::filesystem::create_directory(docs.file("folder.json"));
    for (const char* name : {"fifo.json", "zero.json", "folder.json"}) {
        // In a child first: a reader that waits for the FIFO's writer would hang the test.
        ASSERT_TRUE(testsupport::finishesWithin(3000, [&] {
            f.readText(name, Folder::Documents);
            f.canRead(name, Folder::Documents);
        })) << name << " blocks";
        // The child only proved that the calls return; its results are lost with it, so they are
        // made again here to be checked.
        EXPECT_FALSE(f.readText(name, Folder::Documents)) << name;
        EXPECT_EQ(f.lastError(), "not a regular file") << name;
        // A thing that exists but cannot be read is told apart from one that is absent, as
        // "none.json" is further down.
        EXPECT_FALSE(f.lastMissing()) << name;
        EXPECT_FALSE(f.canRead(name, Folder::Documents)) << name;
    }
    docs.write("ten.json", "0123456789");
    EXPECT_TRUE(f.canRead("ten.json", Folder::Documents));
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9, rather
    // than cut short.
    EXPECT_EQ(f.readText("ten.json", Folder::Documents, 10), "0123456789");
    EXPECT_FALSE(f.readText("ten.json", Folder::Documents, 9));
    EXPECT_NE(f.lastError().find("limit of 9 bytes"), std::string::npos) << f.lastError();
    EXPECT_FALSE(f.readText("none.json", Folder::Documents));
    EXPECT_TRUE(f.lastMissing());
}

TEST_F(EngineTest, APairIsRenamedOnlyOnceBothAreWritten) {
    Files& f = e().files();
    const std::string pid = std::to_string(::getpid());
    // The result counts the files that were replaced, in the order given: 2 here, then 0 and 1 in
    // the failures below.
    ASSERT_EQ(f.writeTextsAtomic({{"a.json", "a1"}, {"b.json", "b1"}}, Folder::Documents), 2u);

    // The second temporary cannot be written: neither file changes.
    std::filesystem::create_directory(docs.file("b.json.tmp-" + pid));
    // Both temporaries are written before either rename. The one for "a.json" succeeds, the one
    // for "b.json" is blocked, and so the count is 0 and "a.json" keeps "a1".
    EXPECT_EQ(f.writeTextsAtomic({{"a.json", "a2"}, {"b.json", "b2"}}, Folder::Documents), 0u);
    EXPECT_EQ(f.lastFailedName(), "b.json");
    EXPECT_EQ(docs.read("a.json"), "a1");
    EXPECT_EQ(docs.read("b.json"), "b1");
    EXPECT_FALSE(docs.exists("a.json.tmp-" + pid)) << "the first temporary is removed again";
    std::filesystem::remove(docs.file("b.json.tmp-" + pid));

    // The second rename fails: the first file is new, the second as it was, nothing left over.
    std::filesystem::remove(docs.file("b.json"));
    // The regular file had to go first, because a folder cannot be created under a name that a
    // file holds.
    std::filesystem::create_directories(docs.file("b.json/keep"));
    // Past the first rename there is no way back: "a.json" stays new although "b.json" failed. A
    // caller has to compare the count with the number of files, not just test it for zero.
    EXPECT_EQ(f.writeTextsAtomic({{"a.json", "a3"}, {"b.json", "b3"}}, Folder::Documents), 1u);
    EXPECT_EQ(f.lastFailedName(), "b.json");
    EXPECT_EQ(docs.read("a.json"), "a3");
    EXPECT_TRUE(std::filesystem::is_directory(docs.file("b.json/keep")));
    for (auto& entry : std::filesystem::directory_iterator(docs.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(EngineTest, TemporariesOfEndedProcessesAreRemoved) {
    Files& f = e().files();
    const std::string ended = std::to_string(testsupport::endedProcessId());
    const std::string self = std::to_string(::getpid());
    docs.write("gameState.json.tmp-" + ended, "{\"half");
    docs.write("history.json.tmp-" + ended, "");
    std::filesystem::create_directory(docs.file("shuffles"));
    // Places a leftover one level down, so the clean-up has to look into subfolders as well.
    docs.write("shuffles/deck.json.tmp-" + ended, "[");
    docs.write("config.json.tmp-" + self, "{}");  // this process's own write
    docs.write("config.json.tmp-1", "{}");        // a process still running
    docs.write("config.json.tmp-abc", "x");       // not a name the writer makes
    docs.write("gameState.json", "{}");
    log::Capture log;
    // Three are the two at the top and the one under "shuffles", all carrying the ended process's
    // id.
    EXPECT_EQ(f.removeStaleTemporaries(Folder::Documents), 3);
    for (const std::string& gone : {"gameState.json.tmp-" + ended, "history.json.tmp-" + ended,
                                    "shuffles/deck.json.tmp-" + ended})
        EXPECT_FALSE(docs.exists(gone)) << gone;
    for (const std::string& kept : {"config.json.tmp-" + self, std::string("config.json.tmp-1"),
                                    std::string("config.json.tmp-abc"), std::string("gameState.json")})
        EXPECT_TRUE(docs.exists(kept)) << kept;
    EXPECT_TRUE(log.contains("interrupted saves"));
    EXPECT_EQ(f.removeStaleTemporaries(Folder::Documents), 0);
}

TEST(Json, RoundTripCompactAndPretty) {
    Json v = {{"name", "Füße ♠"}, {"cards", {1, 2, 52}}, {"score", -52.5}, {"won", true},
              {"nested", {{"empty", Json::object()}, {"none", nullptr}}}};
    std::string compact = jsonCompact(v);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    // No string in the value contains a colon and a space, so a match could only come from spacing
    // between a key and its value.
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
    // The brackets balance, so it is the depth that gets this text refused; a parser recursing
    // once per bracket could exhaust the stack on it.
    std::string deep(100000, '[');
    EXPECT_FALSE(jsonParse(deep + std::string(100000, ']')).has_value());
    EXPECT_TRUE(jsonParse("[\"[[[[\"]").has_value());  // brackets inside strings do not count
}

}  // namespace
