// Files that are not what they seem: a FIFO or a device standing in for a shipped file or a
// working copy, files beyond their kind's size limit, saves that fail (each with one log line
// naming the file and the system's reason), the pair save, and interrupted saves' leftovers.
#include <sys/stat.h>

#include "storage/gamesave.h"
#include "storage/limits.h"
#include "storage/utils.h"
#include "storageFixture.h"
#include "tests/support/childProcess.h"

using sol::gamesave::Json;
using sol::utils::CopyResult;
using eng::Folder;

using HostileFiles = StorageTest;

namespace {
// Counts the log lines holding the fragment, each at most once, since the comparison adds 0 or 1.
// A test can so require exactly one such line, which contains() cannot show.
std::size_t countLines(const eng::log::Capture& log, const std::string& fragment) {
    std::size_t n = 0;
    for (const std::string& l : log.lines()) n += l.find(fragment) != std::string::npos;
    return n;
}
}  // namespace

TEST_F(HostileFiles, AFifoOrADeviceNeverStallsTheStart) {
    fs::create_directories(dir(Folder::Resource) / "shuffles");
    // Opening a FIFO for reading blocks until some process opens it for writing, and here none
    // does. Code that opened the file before looking at its type would wait forever.
    ASSERT_EQ(::mkfifo((dir(Folder::Resource) / "cards.json").c_str(), 0644), 0);
    // The link has an ordinary shipped name, but reading its target never reaches an end. The type
    // test has to follow the link to see the device.
    fs::create_symlink("/dev/zero", dir(Folder::Resource) / "shuffles" / "deckShuffleStandard1.json");
    ASSERT_EQ(::mkfifo((dir(Folder::Caches) / "deckShuffleVegas1.json").c_str(), 0644), 0);
    eng::Files& files = e().files();
    struct Case {
        const char* name;
        Folder folder;
    } cases[] = {{"cards.json", Folder::Resource},
                 {"shuffles/deckShuffleStandard1.json", Folder::Resource},
                 {"deckShuffleVegas1.json", Folder::Caches}};
    for (const Case& c : cases) {
        // What start-up does with each: the existence test, the copy to the caches, the read.
        // A stall ends the test here: the same calls below would hang it.
        ASSERT_TRUE(testsupport::finishesWithin(3000, [&] {
            sol::utils::doesFileExist(files, c.name, c.folder);
            sol::utils::copyFile(files, c.name, c.folder, "copy.json", Folder::Caches, true);
            sol::utils::loadTable(files, c.name, c.folder);
        })) << c.name << " stalls";
        // Anything but a regular file counts as absent. The copy therefore answers NoSource, not
        // Failed, which the next test expects for a source that is there but too large.
        EXPECT_FALSE(sol::utils::doesFileExist(files, c.name, c.folder)) << c.name;
        EXPECT_EQ(sol::utils::copyFile(files, c.name, c.folder, "copy.json", Folder::Caches, true), CopyResult::NoSource)
            << c.name;
        // Capturing starts after the existence test and the copy, so the line looked for can only
        // come from loadTable.
        eng::log::Capture log;
        EXPECT_FALSE(sol::utils::loadTable(files, c.name, c.folder)) << c.name;
        EXPECT_TRUE(log.contains("not a regular file")) << c.name;
    }
    // Each case asked twice for copy.json, so a copy that created its target before checking the
    // source would show here, even as an empty file.
    EXPECT_FALSE(fs::exists(dir(Folder::Caches) / "copy.json"));
}

// Each limit is tried from both sides: a text of exactly the limit is read, one byte more is
// refused. Neither loader is handed a limit, so it has to follow from the file's name and folder.
TEST_F(HostileFiles, EachKindOfFileHasASizeLimit) {
    struct Case {
        const char* name;
        Folder folder;
        std::size_t limit;
    } cases[] = {
        {"config.json", Folder::Documents, sol::limits::kConfigBytes},
        {"gameState.json", Folder::Documents, sol::limits::kGameStateBytes},
        {"history.json", Folder::Documents, sol::limits::kHistoryBytes},
        {"cards.json", Folder::Caches, sol::limits::kCardListBytes},
        {"deckShuffleStandard3.json", Folder::Caches, sol::limits::kCatalogueBytes},
    };
    // A valid JSON text of exactly n bytes.
    auto jsonOf = [](std::size_t n) { return "[" + std::string(n - 2, ' ') + "]"; };
    eng::Files& files = e().files();
    for (const Case& c : cases) {
        // Saves in the documents folder go through the game's loader and working copies through
        // the table loader, so the limits are checked on both paths.
        auto load = [&] {
            return c.folder == Folder::Documents ? sol::gamesave::load(files, c.name, c.folder)
                                                 : sol::utils::loadTable(files, c.name, c.folder);
        };
        // jsonOf(5) gives two brackets around three spaces. The text is an empty array at every
        // size, so nothing but its length can decide whether it is read.
        write(c.folder, c.name, jsonOf(c.limit));
        EXPECT_EQ(load(), Json::array()) << c.name << " at its limit is read";
        write(c.folder, c.name, jsonOf(c.limit + 1));
        // Made after the load at the limit, so the single line counted below belongs to the
        // refused load.
        eng::log::Capture log;
        EXPECT_FALSE(load()) << c.name << " beyond its limit is refused";
        EXPECT_EQ(countLines(log, std::string(c.name) + ": larger than its limit of " + std::to_string(c.limit)), 1u)
            << c.name;
    }
    // A shipped file beyond its limit is not copied over the working copy.
    fs::create_directories(dir(Folder::Resource) / "shuffles");
    write(Folder::Resource, "shuffles/deckShuffleVegas3.json", jsonOf(sol::limits::kCatalogueBytes + 1));
    // A small, known text in the working copy makes it visible if a refused copy empties or
    // replaces it.
    write(Folder::Caches, "deckShuffleVegas3.json", "[]");
    eng::log::Capture log;
    // The source exists and is a regular file, so the result is Failed; NoSource would tell the
    // caller that nothing was shipped.
    EXPECT_EQ(sol::utils::copyFile(files, "shuffles/deckShuffleVegas3.json", Folder::Resource, "deckShuffleVegas3.json",
                                   Folder::Caches, true),
              CopyResult::Failed);
    EXPECT_TRUE(log.contains("Copy failed: shuffles/deckShuffleVegas3.json: larger than its limit"));
    EXPECT_EQ(read(Folder::Caches, "deckShuffleVegas3.json"), "[]");
}

TEST_F(HostileFiles, EveryFailedSaveWritesOneLineWithTheFileAndTheReason) {
    eng::Files& files = e().files();
    // Renaming a file onto a folder fails with this reason for every user, root included, whom
    // permission bits would not stop. The inner folder keeps it from being empty, so a plain
    // remove cannot clear the way either.
    fs::create_directories(dir(Folder::Documents) / "history.json" / "inner");
    // A save writes to its file's name plus ".tmp-" and the process id. The test saves in its own
    // process, so it can work out that name and occupy it beforehand.
    fs::create_directories(dir(Folder::Documents) / ("config.json.tmp-" + std::to_string(::getpid())));
    struct Case {
        const char* name;
        bool pretty;
        const char* reason;
    } cases[] = {
        {"history.json", true, "Is a directory"},   // a folder stands where the file should be
        {"config.json", false, "Is a directory"},   // and where its temporary should be
    };
    for (const Case& c : cases) {
        eng::log::Capture log;
        const bool saved = c.pretty ? sol::gamesave::prettySave(files, Json{{"a", 1}}, c.name)
                                    : sol::gamesave::save(files, Json{{"a", 1}}, c.name);
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.contains(std::string("Save failed: ") + c.name + ": " + c.reason)) << c.name;
    }
}

// The pair save makes both temporaries before it renames either, the game first. A failure while
// making them therefore changes neither file, while a failure at the second rename leaves a new
// game beside an old history. The two halves below provoke one failure each.
TEST_F(HostileFiles, APairIsSavedWholeOrTheLogSaysWhatHappened) {
    eng::Files& files = e().files();
    const Json state1{{"game", 1}}, history1{{"moves", 1}}, state2{{"game", 2}}, history2{{"moves", 2}};
    ASSERT_TRUE(sol::gamesave::prettySavePair(files, state1, "gameState.json", history1, "history.json"));
    EXPECT_EQ(sol::gamesave::load(files, "gameState.json"), state1);
    EXPECT_EQ(sol::gamesave::load(files, "history.json"), history1);
    // Compact JSON text has no line breaks, so a newline is enough to show the indented form.
    EXPECT_NE(read(Folder::Documents, "history.json").find('\n'), std::string::npos) << "both indented";

    // The second temporary cannot be made: both files stay as they were.
    const fs::path blocker = dir(Folder::Documents) / ("history.json.tmp-" + std::to_string(::getpid()));
    // The game's own temporary is not blocked, so this also shows that it is not renamed alone
    // when its partner fails.
    fs::create_directory(blocker);
    {
        eng::log::Capture log;
        EXPECT_FALSE(sol::gamesave::prettySavePair(files, state2, "gameState.json", history2, "history.json"));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("Save failed: history.json: Is a directory; gameState.json and history.json are as they were"));
        EXPECT_EQ(sol::gamesave::load(files, "gameState.json"), state1);
        EXPECT_EQ(sol::gamesave::load(files, "history.json"), history1);
    }
    // Left in place, the blocker would stop the next save at the same step, before it reached its
    // renames.
    fs::remove(blocker);

    // The second rename fails: the line says the pair is out of step.
    fs::remove(dir(Folder::Documents) / "history.json");
    // The history's temporary can be written this time, and the game's rename succeeds; the folder
    // stops only the last step.
    fs::create_directories(dir(Folder::Documents) / "history.json" / "inner");
    eng::log::Capture log;
    EXPECT_FALSE(sol::gamesave::prettySavePair(files, state2, "gameState.json", history2, "history.json"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Save failed: history.json: Is a directory; gameState.json was saved without it"));
    // The first rename is not undone: the game now reads 2 although its history was never put in
    // place.
    EXPECT_EQ(sol::gamesave::load(files, "gameState.json"), state2);
}

TEST_F(HostileFiles, AnUnreadableSaveIsLoggedAndAMissingOneIsNot) {
    eng::Files& files = e().files();
    ASSERT_EQ(::mkfifo((dir(Folder::Documents) / "gameState.json").c_str(), 0644), 0);
    eng::log::Capture log;
    EXPECT_FALSE(sol::gamesave::load(files, "gameState.json"));
    EXPECT_TRUE(log.contains("File error: gameState.json: not a regular file"));
    // A missing file gives the same empty result as the FIFO did; the log is what tells the two
    // apart.
    EXPECT_FALSE(sol::gamesave::load(files, "history.json"));
    EXPECT_EQ(log.lines().size(), 1u) << "a file never written is the first start";
}

TEST_F(HostileFiles, InterruptedSavesAreClearedFromBothFolders) {
    // The suffix names a process that has ended, as after a crash, so no running save owns these
    // temporaries.
    const std::string ended = std::to_string(testsupport::endedProcessId());
    // One temporary is cut short and the other is empty: neither has to be readable to be cleared
    // away.
    write(Folder::Documents, "gameState.json.tmp-" + ended, "{\"stock\": [1, 2");
    write(Folder::Documents, "gameState.json", "{}");
    write(Folder::Caches, "cards.json.tmp-" + ended, "");
    sol::gamesave::removeInterruptedSaves(e().files());
    EXPECT_FALSE(fs::exists(dir(Folder::Documents) / ("gameState.json.tmp-" + ended)));
    EXPECT_FALSE(fs::exists(dir(Folder::Caches) / ("cards.json.tmp-" + ended)));
    EXPECT_EQ(read(Folder::Documents, "gameState.json"), "{}");
}
