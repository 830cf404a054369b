// A save killed at a random moment: a child process saves the game pair and the preferences in
// a loop and is killed with SIGKILL, again and again. After every kill each file must be a whole
// JSON text of one generation, old or new, the game never behind its history, and start-up's
// clean-up must remove every temporary the killed saves left. A kill between the two renames of
// the pair leaves the history in its temporary: the next start puts it in place.
#include <random>

#include "storage/gamesave.h"
#include "storageFixture.h"
#include "tests/support/childProcess.h"

using sol::gamesave::Json;
using eng::Folder;

namespace {

// The value of a generation: big enough that a kill often lands inside a write.
Json value(const char* kind, int generation) {
    return Json{{"kind", kind}, {"generation", generation}, {"pad", std::string(30000 + generation % 7 * 1000, 'x')}};
}

int generationOf(const std::string& text, const char* kind) {
    auto v = eng::jsonParse(text);
    if (!v || !v->is_object() || v->value("kind", "") != kind) return -1;
    const int g = v->value("generation", -1);
    v->erase(sol::gamesave::kSaveGeneration);  // the pair's own mark, when it was given one
    return *v == value(kind, g) ? g : -1;  // complete, not merely decodable
}

// A file of a pair as the save writes it, with its save generation.
std::string pairFile(const char* kind, int generation) {
    Json v = value(kind, generation);
    v[sol::gamesave::kSaveGeneration] = generation;
    return eng::jsonPretty(v);
}

using KillDuringSave = StorageTest;

TEST_F(KillDuringSave, EveryFileIsTheOldOrTheNewWholeText) {
    eng::Files& files = e().files();
    ASSERT_TRUE(sol::gamesave::prettySavePair(files, value("game", 0), "gameState.json", value("history", 0),
                                              "history.json"));
    ASSERT_TRUE(sol::gamesave::prettySave(files, value("config", 0), "config.json"));
    std::mt19937 rng(20240613);
    int last = 0, lastHistory = 0, lastConfig = 0, killsInsideAWrite = 0;
    constexpr int kKills = 40;
    for (int kill = 0; kill < kKills; ++kill) {
        const int start = last + 1;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int g = start;; ++g) {
                sol::gamesave::prettySavePair(files, value("game", g), "gameState.json", value("history", g),
                                              "history.json");
                sol::gamesave::prettySave(files, value("config", g), "config.json");
            }
        }
        // A save with its flushes takes some milliseconds on a disk (far less on a tmpfs).
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 80000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const int game = generationOf(read(Folder::Documents, "gameState.json"), "game");
        const int hist = generationOf(read(Folder::Documents, "history.json"), "history");
        const int config = generationOf(read(Folder::Documents, "config.json"), "config");
        ASSERT_GE(game, last) << "kill " << kill << ": gameState.json is not a whole save";
        ASSERT_GE(hist, lastHistory) << "kill " << kill << ": history.json is not a whole save";
        ASSERT_GE(config, lastConfig) << "kill " << kill << ": config.json is not a whole save";
        // The game is renamed first, so it may be ahead of its history, never behind it.
        EXPECT_LE(hist, game) << "kill " << kill;
        EXPECT_LE(config, game) << "kill " << kill;
        lastHistory = hist;
        lastConfig = config;
        last = game;
        for (auto& entry : fs::directory_iterator(dir(Folder::Documents)))
            if (entry.path().filename().string().find(".tmp-" + std::to_string(pid)) != std::string::npos) {
                ++killsInsideAWrite;
                break;
            }
    }
    EXPECT_GT(last, kKills / 4) << "the child should often get through a save between kills";
    EXPECT_GT(killsInsideAWrite, 0) << "no kill landed inside a write; the test proves little";
    sol::gamesave::removeInterruptedSaves(files);
    for (auto& entry : fs::directory_iterator(dir(Folder::Documents)))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    RecordProperty("killsInsideAWrite", killsInsideAWrite);
}

// The child saves the pair and is killed just before the history's rename: the game is new,
// the history old, and the new history waits, whole, in the child's temporary.
TEST_F(KillDuringSave, AKillBetweenThePairsRenamesIsFinishedAtTheNextStart) {
    eng::Files& files = e().files();
    ASSERT_TRUE(sol::gamesave::prettySavePair(files, value("game", 1), "gameState.json", value("history", 1),
                                              "history.json", Folder::Documents, 1));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        files.setBeforeRenameHook([](const std::string& name) {
            if (name == "history.json") ::raise(SIGKILL);
        });
        sol::gamesave::prettySavePair(files, value("game", 2), "gameState.json", value("history", 2), "history.json",
                                      Folder::Documents, 2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was to die between the renames";
    ASSERT_EQ(generationOf(read(Folder::Documents, "gameState.json"), "game"), 2);
    ASSERT_EQ(generationOf(read(Folder::Documents, "history.json"), "history"), 1);

    eng::log::Capture log;
    EXPECT_TRUE(sol::gamesave::finishInterruptedPair(files, "gameState.json", "history.json"));
    sol::gamesave::removeInterruptedSaves(files);
    EXPECT_EQ(generationOf(read(Folder::Documents, "history.json"), "history"), 2) << "the game's own history";
    EXPECT_TRUE(log.contains("Interrupted save finished: history.json taken from history.json.tmp-" +
                             std::to_string(pid) + ", saved with gameState.json (save 2)"));
    for (auto& entry : fs::directory_iterator(dir(Folder::Documents)))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

// Only a whole temporary of the game's own save is taken; any other is dropped, and the
// history in place stays.
TEST_F(KillDuringSave, OnlyTheHistoryOfTheSavedGameIsTakenFromATemporary) {
    const std::string tmp = "history.json.tmp-" + std::to_string(testsupport::endedProcessId());
    struct Case {
        const char* name;
        std::string game, history, temporary;
        bool taken;
    } cases[] = {
        {"the history saved with the game", pairFile("game", 2), pairFile("history", 1), pairFile("history", 2), true},
        {"a save killed before its first rename", pairFile("game", 1), pairFile("history", 1), pairFile("history", 2),
         false},
        {"a temporary cut short", pairFile("game", 2), pairFile("history", 1), pairFile("history", 2).substr(0, 40),
         false},
        {"a game saved without generations", eng::jsonPretty(value("game", 2)), eng::jsonPretty(value("history", 1)),
         pairFile("history", 2), false},
        {"the history already in place", pairFile("game", 2), pairFile("history", 2), pairFile("history", 2), false},
    };
    eng::Files& files = e().files();
    for (const Case& c : cases) {
        write(Folder::Documents, "gameState.json", c.game);
        write(Folder::Documents, "history.json", c.history);
        write(Folder::Documents, tmp, c.temporary);
        EXPECT_EQ(sol::gamesave::finishInterruptedPair(files, "gameState.json", "history.json"), c.taken) << c.name;
        sol::gamesave::removeInterruptedSaves(files);
        EXPECT_EQ(read(Folder::Documents, "history.json"), c.taken ? c.temporary : c.history) << c.name;
        EXPECT_FALSE(fs::exists(dir(Folder::Documents) / tmp)) << c.name;
    }
}

// A save number is a count the next save can raise: anything else in a hand-edited file reads
// as none, so the pair is then only dropped, never matched.
TEST(SaveGeneration, OnlyAWholeCountIsASaveNumber) {
    struct Case {
        const char* text;
        std::optional<long long> number;
    } cases[] = {
        {R"({"saveGeneration": 7})", 7},
        {R"({"saveGeneration": 0})", 0},
        {R"({"saveGeneration": 9007199254740991})", 9007199254740991LL},
        {R"({"saveGeneration": 9007199254740992})", std::nullopt},
        {R"({"saveGeneration": 18446744073709551615})", std::nullopt},
        {R"({"saveGeneration": -1})", std::nullopt},
        {R"({"saveGeneration": 7.5})", std::nullopt},
        {R"({"saveGeneration": "7"})", std::nullopt},
        {R"({"history": []})", std::nullopt},
        {R"([7])", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sol::gamesave::saveGenerationOf(*eng::jsonParse(c.text)), c.number) << c.text;
}

}  // namespace
