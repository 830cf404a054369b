/*
 * Runs the storage helpers against real files in temporary folders, then checks a value printer
 * and a hit test that need no files. The file tests put bytes on disk with the fixture's write,
 * call the helper through the engine's files(), and read the disk again, so a result code and its
 * effect on the target are checked apart. Every test gets new folders, so no file is carried over
 * from another.
 */
#include "storage/utils.h"

#include "storageFixture.h"

using sol::utils::CopyResult;
using sol::utils::Json;
using eng::Folder;

using UtilsTest = StorageTest;

// The same name is asked for twice, without a folder and then with Documents, so a lookup that
// fell through to other folders would fail here.
TEST_F(UtilsTest, DoesFileExistLooksInTheResourceFolderByDefault) {
    write(Folder::Documents, "onlyHere.json", "{}");
    write(Folder::Resource, "cards.json", "[]");
    fs::create_directories(dir(Folder::Resource) / "shuffles");
    EXPECT_FALSE(sol::utils::doesFileExist(eng::engine().files(), "onlyHere.json"));
    EXPECT_TRUE(sol::utils::doesFileExist(eng::engine().files(), "onlyHere.json", Folder::Documents));
    EXPECT_TRUE(sol::utils::doesFileExist(eng::engine().files(), "cards.json"));
    EXPECT_FALSE(sol::utils::doesFileExist(eng::engine().files(), "shuffles")) << "a folder is not a readable file";
    EXPECT_FALSE(sol::utils::doesFileExist(eng::engine().files(), "missing.json"));
}

// The last argument of copyFile decides what happens to an existing target: true replaces it,
// false leaves it and gives Kept.
TEST_F(UtilsTest, CopyFileResults) {
    // Bytes a text reader could mangle: a NUL, CR LF, high bytes.
    const std::string bytes("{\"a\":1}\r\n\0\xff\xfe end", 17);
    // The explicit length carries the bytes past the embedded NUL, where a plain C string would
    // end; 17 counts the literal's 16 bytes and its terminator.
    write(Folder::Resource, "cards.json", bytes);
    write(Folder::Resource, "empty.json", "");

    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "nope.json", Folder::Resource, "nope.json", Folder::Caches, true),
              CopyResult::NoSource);
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(dir(Folder::Caches) / "nope.json"));

    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "cards.json", Folder::Resource, "cards.json", Folder::Caches, true),
              CopyResult::Copied);
    EXPECT_EQ(read(Folder::Caches, "cards.json"), bytes);

    write(Folder::Caches, "kept.json", "old");
    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "cards.json", Folder::Resource, "kept.json", Folder::Caches, false),
              CopyResult::Kept);
    EXPECT_EQ(read(Folder::Caches, "kept.json"), "old");

    write(Folder::Caches, "over.json", "old");
    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "cards.json", Folder::Resource, "over.json", Folder::Caches, true),
              CopyResult::Copied);
    EXPECT_EQ(read(Folder::Caches, "over.json"), bytes);

    // Nothing read is a failure, and the old working copy survives it.
    write(Folder::Caches, "still.json", "old");
    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "empty.json", Folder::Resource, "still.json", Folder::Caches, true),
              CopyResult::Failed);
    EXPECT_EQ(read(Folder::Caches, "still.json"), "old");

    // A folder with something in it holds the target's name, so a file can neither be opened there
    // nor renamed over it.
    fs::create_directories(dir(Folder::Caches) / "blocked.json" / "x");
    EXPECT_EQ(sol::utils::copyFile(eng::engine().files(), "cards.json", Folder::Resource, "blocked.json", Folder::Caches, true),
              CopyResult::Failed);
}

TEST_F(UtilsTest, LoadTableLogsAFileErrorForAMissingFile) {
    eng::log::Capture log;
    EXPECT_FALSE(sol::utils::loadTable(eng::engine().files(), "deckShuffleStandard1.json", Folder::Caches).has_value());
    EXPECT_TRUE(log.contains("File error: deckShuffleStandard1.json: ")) << "no File error line";

    // Written to Documents and loaded without naming a folder: loadTable's default differs from
    // doesFileExist's.
    write(Folder::Documents, "t.json", "[[1,2],[3]]");
    EXPECT_EQ(sol::utils::loadTable(eng::engine().files(), "t.json"), Json::parse("[[1,2],[3]]"));
}

// Each entry ends in a comma and each table in a space, so a nested table closes as "} ,"; array
// items count from 1.
TEST(PrintTable, OneLineDump) {
    struct Case {
        Json value;
        const char* expected;
    } cases[] = {
        {Json::object(), "{ } "},
        {Json{{"a", 1}}, "{ [\"a\"] = 1,} "},
        {Json{{"name", "stock"}, {"ok", true}}, "{ [\"name\"] = stock,[\"ok\"] = true,} "},
        {Json::array({5, 7}), "{ [1] = 5,[2] = 7,} "},
        {Json{{"h", {{"cards", Json::array({17})}}}}, "{ [\"h\"] = { [\"cards\"] = { [1] = 17,} ,} ,} "},
        {Json("plain"), "plain"},
        {Json(2.5), "2.5"},
    };
    for (const auto& c : cases) {
        // A new capture per case keeps a line logged by an earlier case from matching.
        eng::log::Capture log;
        EXPECT_EQ(sol::utils::printTable(c.value), c.expected);
        EXPECT_TRUE(log.contains(c.expected)) << "not logged: " << c.expected;
    }
}

TEST(IsInRect, StrictlyInsideTheBounds) {
    eng::Engine engine;
    auto rect = eng::addRect(&engine.stage(), 100, 200, 40, 20);  // x 80..120, y 190..210
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {100, 200, true}, {80, 200, false}, {120, 200, false}, {100, 190, false},
        {100, 210, false}, {80.5f, 190.5f, true}, {79, 200, false},
    };
    // Points on an edge count as outside: x 80 fails while 80.5 passes.
    for (const auto& c : cases) EXPECT_EQ(sol::utils::isInRect(c.x, c.y, rect->contentBounds()), c.inside) << c.x << "," << c.y;
}
