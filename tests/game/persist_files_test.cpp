// The saved game against its files: a pair out of step resumes the game without its history, a
// kill between the pair's renames keeps it, a full disk keeps the last whole save and the game
// goes on, and start-up clears what killed saves left behind.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tests/game/fixture.h"
#include "tests/support/childProcess.h"
#include "tests/support/tempDir.h"

#include "engine/log.h"
#include "rules/history.h"
#include "storage/preferences.h"

using namespace sol;
using Json = nlohmann::json;

namespace {

class PersistFilesTest : public GameTest {
protected:
    void TearDown() override {
        if (mounted) ::umount2(docPath("").c_str(), MNT_DETACH);
        GameTest::TearDown();
    }

    // Draws from the stock, one history entry each.
    void draw(int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(driver().tap("stockCard"));
            advance(300);
        }
    }
    void suspend() {
        engine().dispatchSystem(eng::SystemEvent::Suspend);
        engine().dispatchSystem(eng::SystemEvent::Resume);
    }
    Json doc(const std::string& name) {
        auto text = readDoc(name);
        auto v = text ? eng::jsonParse(*text) : std::nullopt;
        return v ? *v : Json();
    }
    // The piles of a saved game, without its clock.
    Json piles(const Json& state) {
        Json p;
        for (const char* k : {"stock", "waste", "foundation", "column"}) p[k] = state.value(k, Json());
        return p;
    }
    float undoAlpha() { return driver().find("undoButton")->alpha; }

    bool mounted = false;
};

TEST_F(PersistFilesTest, APairOutOfStepResumesTheGameWithoutItsHistory) {
    openTable();
    advance(500);
    draw(3);
    suspend();
    const std::string olderHistory = *readDoc("history.json");
    draw(2);
    suspend();
    const Json newerState = doc("gameState.json");
    ASSERT_EQ(doc("history.json")["history"].size(), 5u);

    // As if the history's rename had failed after the game's: the game is newer than its history.
    writeDoc("history.json", olderHistory);
    eng::log::Capture log;
    restartApp();
    openTable();
    advance(500);
    EXPECT_TRUE(log.contains("history.json does not belong to the saved game")) << "no line about the history";
    EXPECT_EQ(history().history.size(), 0u) << "a history that does not fit is not kept";
    EXPECT_FLOAT_EQ(undoAlpha(), 0.5f) << "nothing to undo";
    EXPECT_EQ(doc("history.json"), Json::object());
    suspend();
    EXPECT_EQ(piles(doc("gameState.json")), piles(newerState)) << "the game itself is resumed";
}

// A kill between the game's rename and its history's (a child process that saves at a suspend
// and dies there): the next start finishes that save, and the game keeps its undo.
TEST_F(PersistFilesTest, AKillBetweenTheRenamesOfASaveKeepsTheGamesUndo) {
    openTable();
    advance(500);
    draw(3);
    suspend();
    draw(2);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine().files().setBeforeRenameHook([](const std::string& name) {
            if (name == "history.json") ::raise(SIGKILL);
        });
        engine().dispatchSystem(eng::SystemEvent::Suspend);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was to die between the renames";
    ASSERT_EQ(doc("history.json")["history"].size(), 3u) << "the history of the save before";
    const Json savedState = doc("gameState.json");

    restartApp();
    openTable();
    advance(500);
    EXPECT_EQ(history().history.size(), 5u) << "the history saved with the game is kept";
    EXPECT_EQ(history().historyIndex, 5);
    EXPECT_FALSE(docExists("history.json.tmp-" + std::to_string(child)));
    eng::log::Capture undoLog;
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(300);
    EXPECT_EQ(history().historyIndex, 4);
    EXPECT_FALSE(undoLog.contains("does not match"));
    suspend();
    EXPECT_NE(piles(doc("gameState.json")), piles(savedState)) << "the undo moved a card back";
}

TEST_F(PersistFilesTest, AFullDiskKeepsTheLastWholeSaveAndTheGameGoesOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs for the documents folder";
    if (::mount("tmpfs", docPath("").c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "mounting a tmpfs failed: " << std::strerror(errno);
    mounted = true;
    openTable();
    advance(500);
    draw(3);
    suspend();
    const Json savedState = doc("gameState.json");
    const Json savedHistory = doc("history.json");
    ASSERT_EQ(savedHistory["history"].size(), 3u);

    // Two pages left: room for the history's temporary, not for the game's.
    struct statvfs st {};
    ASSERT_EQ(::statvfs(docPath("").c_str(), &st), 0);
    const std::size_t freeBytes = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
    writeDoc("filler", std::string(freeBytes - 2 * st.f_frsize, 'f'));
    draw(2);
    eng::log::Capture log;
    suspend();
    EXPECT_TRUE(log.contains("Save failed: gameState.json: No space left on device")) << "no line for the failed save";
    EXPECT_EQ(doc("gameState.json"), savedState);
    EXPECT_EQ(doc("history.json"), savedHistory) << "the history must not run ahead of its game";

    // The game goes on in memory.
    draw(1);
    EXPECT_EQ(history().historyIndex, 6);

    // The next start resumes the last whole save, and its undo works.
    removeDoc("filler");
    restartApp();
    openTable();
    advance(500);
    EXPECT_EQ(history().historyIndex, 3);
    EXPECT_FLOAT_EQ(undoAlpha(), 1.0f);
    eng::log::Capture undoLog;
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(300);
    EXPECT_EQ(history().historyIndex, 2);
    EXPECT_FALSE(undoLog.contains("does not match")) << undoLog.lines().front();
}

TEST_F(PersistFilesTest, WithoutAUsableCardListTheSavedGameIsLeftAsItIs) {
    openTable();
    advance(500);
    draw(2);
    suspend();
    const std::string savedState = *readDoc("gameState.json"), savedHistory = *readDoc("history.json");

    // The shipped list is cut short, so its working copy is too.
    restartApp();
    testsupport::TempDir res;
    res.write("cards.json", "{\"cards\": [");
    engine().files().setFolder(eng::Folder::Resource, res.path());
    const int played = preferences::getInt("gamesPlayed"), random = preferences::getInt("randomGamesPlayed");
    eng::log::Capture log;
    openTable();
    advance(500);
    EXPECT_TRUE(log.contains("cards.json: no usable card list")) << "no line about the card list";
    suspend();
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_TRUE(driver().tap("newGameButton"));
    advance(500);
    suspend();
    EXPECT_EQ(*readDoc("gameState.json"), savedState) << "an empty table was saved over the game";
    EXPECT_EQ(*readDoc("history.json"), savedHistory);
    // An empty table is no game played.
    EXPECT_EQ(preferences::getInt("gamesPlayed"), played);
    EXPECT_EQ(preferences::getInt("randomGamesPlayed"), random);

    // With the list back the game resumes where it was.
    restartApp();
    openTable();
    EXPECT_EQ(history().historyIndex, 2);
}

TEST_F(PersistFilesTest, StartUpClearsWhatKilledSavesLeftBehind) {
    const std::string ended = std::to_string(testsupport::endedProcessId());
    writeDoc("gameState.json.tmp-" + ended, "{\"stock\": [");
    const std::filesystem::path caches = engine().files().folder(eng::Folder::Caches);
    std::ofstream(caches / ("deckShuffleVegas1.json.tmp-" + ended)) << "[[1,";
    restartApp();
    EXPECT_FALSE(docExists("gameState.json.tmp-" + ended));
    EXPECT_FALSE(std::filesystem::exists(caches / ("deckShuffleVegas1.json.tmp-" + ended)));
}

}  // namespace
