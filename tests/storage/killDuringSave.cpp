// A save killed at a random moment: a child process saves the game pair and the preferences in
// a loop and is killed with SIGKILL, again and again. After every kill each file must be a whole
// JSON text of one generation, old or new, the game never behind its history, and start-up's
// clean-up must remove every temporary the killed saves left.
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
    return *v == value(kind, g) ? g : -1;  // complete, not merely decodable
}

using KillDuringSave = StorageTest;

TEST_F(KillDuringSave, EveryFileIsTheOldOrTheNewWholeText) {
    eng::Files& files = engine->files();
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

}  // namespace
