// Saving onto a full disk and into a read-only folder: the earlier saves stay whole, the game
// is told by the result, and the log says which file failed and why. The documents folder is a
// small tmpfs of its own, so these run only as root (skipped with the reason otherwise; the
// read-only case then falls back to a folder without write permission where that holds).
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "storageFixture.h"

using sol::gamesave::Json;
using eng::Folder;

namespace {

class SmallDisk : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (::geteuid() != 0) return;
        const std::string docs = dir(Folder::Documents).string();
        if (::mount("tmpfs", docs.c_str(), "tmpfs", 0, "size=256k") == 0) mounted = true;
        else mountError = std::strerror(errno);
    }
    void TearDown() override {
        if (mounted) ::umount2(dir(Folder::Documents).c_str(), MNT_DETACH);
        StorageTest::TearDown();
    }
    std::string skipReason() const {
        if (::geteuid() != 0) return "needs root to mount a small tmpfs for the documents folder";
        return mounted ? "" : "mounting a tmpfs failed: " + mountError;
    }

    // Fills the disk so that about `leaveBytes` stay free.
    void fill(std::size_t leaveBytes) {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(dir(Folder::Documents).c_str(), &st), 0);
        const std::size_t freeBytes = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
        ASSERT_GT(freeBytes, leaveBytes);
        write(Folder::Documents, "filler" + std::to_string(++fillers), std::string(freeBytes - leaveBytes, 'f'));
    }

    static Json bigValue(int generation, std::size_t bytes) {
        return Json{{"generation", generation}, {"pad", std::string(bytes, 'a' + generation % 26)}};
    }

    bool mounted = false;
    std::string mountError;
    int fillers = 0;
};

TEST_F(SmallDisk, AFullDiskKeepsTheEarlierSavesAndSaysWhy) {
    if (!skipReason().empty()) GTEST_SKIP() << skipReason();
    eng::Files& files = e().files();
    sol::preferences::load(files);
    sol::preferences::set("gamesWon", 7);
    ASSERT_TRUE(sol::preferences::save());
    const Json state1 = bigValue(1, 5000), history1 = bigValue(2, 5000);
    ASSERT_TRUE(sol::gamesave::prettySavePair(files, state1, "gameState.json", history1, "history.json"));

    // Room for the game's temporary but not for the history's: neither file may change.
    fill(10 * 1024);
    {
        eng::log::Capture log;
        EXPECT_FALSE(sol::gamesave::prettySavePair(files, bigValue(3, 6000), "gameState.json", bigValue(4, 6000),
                                                   "history.json"));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("Save failed: history.json: No space left on device")) << log.lines().front();
    }
    EXPECT_EQ(sol::gamesave::load(files, "gameState.json"), state1);
    EXPECT_EQ(sol::gamesave::load(files, "history.json"), history1);

    // No room at all: the preferences keep their last save, and the line names their file.
    fill(0);
    sol::preferences::set("gamesWon", 8);
    eng::log::Capture log;
    EXPECT_FALSE(sol::preferences::save());
    EXPECT_TRUE(log.contains("Save failed: config.json: No space left on device"));
    EXPECT_EQ(sol::gamesave::load(files, "config.json")->at("gamesWon"), 7);
    for (auto& entry : fs::directory_iterator(dir(Folder::Documents)))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(SmallDisk, AReadOnlyFolderKeepsTheEarlierSavesAndSaysWhy) {
    eng::Files& files = e().files();
    const Json state1{{"game", 1}}, history1{{"moves", 1}};
    ASSERT_TRUE(sol::gamesave::prettySavePair(files, state1, "gameState.json", history1, "history.json"));
    std::string reason;
    if (mounted) {
        ASSERT_EQ(::mount(nullptr, dir(Folder::Documents).c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        reason = "Read-only file system";
    } else if (::geteuid() != 0) {
        fs::permissions(dir(Folder::Documents), fs::perms::owner_read | fs::perms::owner_exec);
        reason = "Permission denied";
    } else {
        GTEST_SKIP() << skipReason();
    }
    eng::log::Capture log;
    EXPECT_FALSE(sol::gamesave::prettySavePair(files, Json{{"game", 2}}, "gameState.json", Json{{"moves", 2}},
                                               "history.json"));
    EXPECT_FALSE(sol::gamesave::prettySave(files, Json::object(), "config.json"));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("Save failed: gameState.json: " + reason));
    EXPECT_TRUE(log.contains("Save failed: config.json: " + reason));
    EXPECT_EQ(sol::gamesave::load(files, "gameState.json"), state1);
    EXPECT_EQ(sol::gamesave::load(files, "history.json"), history1);
    if (!mounted) fs::permissions(dir(Folder::Documents), fs::perms::owner_all);
}

}  // namespace
