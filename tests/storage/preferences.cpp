/*
 * Exercises the preferences store from file to memory and back. A load builds one shared table
 * from the defaults and config.json, set and add change that table only, and save writes it out.
 * Because save takes no file argument and the table outlives a test, each test loads before it
 * relies on any value. Typed getters correct bad values as they are read, while the plain get
 * shows what is stored. The later tests cover the recovery from a damaged file through its backup,
 * and the ends of the counters' ranges.
 */
#include "storage/preferences.h"

#include "storage/gamesave.h"
#include "storageFixture.h"

namespace prefs = sol::preferences;
using prefs::Json;
using eng::Folder;

using PreferencesTest = StorageTest;

TEST_F(PreferencesTest, FirstStartReadsEveryDefault) {
    prefs::load(eng::engine().files());
    EXPECT_EQ(prefs::getInt("cardsToDraw"), 3);
    EXPECT_EQ(prefs::getInt("currentTheme"), 2);
    EXPECT_EQ(prefs::getInt("hintCount"), 9999);
    EXPECT_EQ(prefs::getString("scoreMode"), "standard");
    EXPECT_EQ(prefs::getString("hintAction"), "highlight");
    EXPECT_EQ(prefs::getString("shuffleMethod"), "winning");
    EXPECT_EQ(prefs::getString("gamePosition"), "left");
    EXPECT_TRUE(prefs::getBool("adsEnabled"));
    EXPECT_TRUE(prefs::getBool("enableTapToMove"));
    EXPECT_TRUE(prefs::getBool("enableReferee"));
    EXPECT_EQ(prefs::getInt("gameIndex3CardVegasHard"), 0);
    EXPECT_EQ(prefs::getNumber("gamesPlayedTime"), 0);
    // A key with neither a stored value nor a default gives an empty result, so a caller can tell
    // "never chosen" from a stored false.
    EXPECT_FALSE(prefs::get("music").has_value());
    EXPECT_FALSE(prefs::get("vibrate").has_value());
    EXPECT_FALSE(fs::exists(dir(Folder::Documents) / "config.json")) << "load must not write";
}

TEST_F(PreferencesTest, OneStoredKeyOverDefaultsAndSaveWritesEveryKey) {
    write(Folder::Documents, "config.json", R"({"cardsToDraw": 1})");
    prefs::load(eng::engine().files());
    EXPECT_EQ(prefs::getInt("cardsToDraw"), 1);
    EXPECT_EQ(prefs::getString("scoreMode"), "standard");
    ASSERT_TRUE(prefs::save());
    // Read back through the save loader, not the getters, so the checks see the file itself and
    // not the table in memory.
    auto file = sol::gamesave::load(eng::engine().files(), "config.json");
    ASSERT_TRUE(file && file->is_object());
    EXPECT_EQ((*file)["cardsToDraw"], 1);
    // None of these keys was stored or set, so each must have been written from its default.
    for (const char* key : {"gamesPlayed", "gamesPlayedTime", "currentTheme", "hintCount", "bestTime3Card",
                            "gamePosition", "gameVersion", "currentLevel", "highscoreVegasCumulative"}) {
        // Indexing a Json object that can be changed adds a missing key as null, so its presence
        // has to be checked first.
        ASSERT_TRUE(file->contains(key)) << key;
        EXPECT_EQ((*file)[key], *prefs::defaultOf(key)) << key;
    }
    EXPECT_FALSE(file->contains("music"));
}

TEST_F(PreferencesTest, KeyWithoutDefaultIsKeptAndWrittenBack) {
    write(Folder::Documents, "config.json", R"({"music": "calm", "vibrate": false})");
    prefs::load(eng::engine().files());
    EXPECT_EQ(prefs::get("music"), Json("calm"));
    prefs::set("gamesWon", 4);
    ASSERT_TRUE(prefs::save());
    // Loading again replaces the table, so the values checked next have been through the file.
    prefs::load(eng::engine().files());
    EXPECT_EQ(prefs::get("music"), Json("calm"));
    EXPECT_EQ(prefs::get("vibrate"), Json(false));
    EXPECT_EQ(prefs::getInt("gamesWon"), 4);
}

TEST_F(PreferencesTest, SetWithoutSaveIsNotOnDisk) {
    prefs::load(eng::engine().files());
    prefs::set("cardsToDraw", 1);
    // No file was ever written, so this load goes back to the default 3 and drops the 1 held in
    // memory.
    prefs::load(eng::engine().files());
    EXPECT_EQ(prefs::getInt("cardsToDraw"), 3);
}

TEST_F(PreferencesTest, ALoadForgetsKeysOfTheTableBefore) {
    write(Folder::Documents, "config.json", R"({"music": "calm"})");
    prefs::load(eng::engine().files());
    // The first load also left a backup holding "calm". A missing file is a first start, not
    // damage, so the backup must not be brought in here.
    fs::remove(dir(Folder::Documents) / "config.json");
    prefs::load(eng::engine().files());
    EXPECT_FALSE(prefs::get("music").has_value());
}

// The first two texts are not JSON; the other three are, but not objects. The cut text shows that
// nothing is taken from a partly readable file: its 1 must not replace the default 3. No good load
// came before, so there is no backup to use.
TEST_F(PreferencesTest, DamagedFilesLeaveTheDefaults) {
    for (const char* text : {"", "{\"cardsToDraw\": 1", "[1, 3]", "42", "null"}) {
        write(Folder::Documents, "config.json", text);
        prefs::load(eng::engine().files());
        EXPECT_EQ(prefs::getInt("cardsToDraw"), 3) << text;
        // The size of the table when it holds nothing but defaults; adding or removing a default
        // changes this number.
        EXPECT_EQ(prefs::table().size(), 44u) << text;
    }
}

// A wrong type or a value outside a fixed choice reads as the default: cardsToDraw 2 gives 3, and
// the text "7" is not converted. A number past its key's range is held to the nearer end:
// gamesPlayed 2147483648 gives 1000000000.
TEST_F(PreferencesTest, BadValuesReadAsTheDefaultOrTheEndOfTheirRangeWithOneLogLine) {
    struct Case {
        const char* key;
        Json stored;
        Json read;  // what the typed getter gives: the default, or a number held to its key's range
    } cases[] = {
        {"cardsToDraw", "x", 3},
        {"cardsToDraw", 2, 3},
        {"cardsToDraw", 1.0, 1},
        {"currentTheme", 99, 2},
        {"currentTheme", 0, 2},
        {"currentTheme", 2.5, 2},
        {"currentTheme", 35, 35},
        {"currentTheme", "7", 2},
        {"scoreMode", "golf", "standard"},
        {"scoreMode", 1, "standard"},
        {"scoreMode", "vegas_cumulative", "vegas_cumulative"},
        {"hintAction", "solve", "highlight"},
        {"shuffleMethod", true, "winning"},
        {"shuffleMethod", "hard", "hard"},
        {"shuffleMethod", "Hard", "winning"},
        {"enableReferee", "off", true},
        {"enableReferee", false, false},
        {"gameIndex1CardHard", -3, 0},
        {"gamePosition", "middle", "left"},
        {"gamePosition", "right", "right"},
        {"adsEnabled", "no", true},
        {"enableTapToMove", 0, true},
        {"showHintButton", false, false},
        {"gamesPlayed", "ten", 0},
        {"gamesPlayed", 12, 12},
        {"hintCount", Json::array(), 9999},
        {"gamesPlayedTime", "1h", 0},
        {"gamesPlayedTime", 12.75, 12.75},
        {"gameIndex3Card", 14, 14},
        {"vegasCumulativeScore", -104, -104},
        {"gamesPlayed", 9223372036854775807LL, 1000000000},
        {"gamesPlayed", 2147483648LL, 1000000000},
        {"gamesPlayed", 1e300, 1000000000},
        {"gamesPlayed", -5, 0},
        {"totalMoves", 18446744073709551615ULL, 1000000000},
        {"hintCount", -2147483648LL, -1000000000},
        {"hintCount", 2147483647, 1000000000},
        {"vegasCumulativeScore", -2147483648LL, -1000000000},
        {"vegasCumulativeScore", 2147483647, 1000000000},
        {"vegasCumulativeScore", -999999999, -999999999},
        {"gameIndex1Card", 2147483647, 1000000000},
        {"bestTime3Card", -1, 0},
        {"gamesPlayedTime", 1e300, 1e11},
    };
    for (const auto& c : cases) {
        // Neighbouring cases often share a key, and each bad one must log its own line. What was
        // already reported therefore cannot stay silenced across loads of different values.
        write(Folder::Documents, "config.json", Json{{c.key, c.stored}}.dump());
        prefs::load(eng::engine().files());
        // Correction happens in the typed getters alone; loading does not rewrite a bad value.
        EXPECT_EQ(prefs::get(c.key), c.stored) << "the store keeps what the file holds";
        eng::log::Capture log;
        Json got;
        // Read twice, so that a getter logging on each call would give two lines instead of one.
        for (int i = 0; i < 2; ++i) {
            // The expected value's JSON type picks the getter: 12.75 goes through getNumber, 3
            // through getInt.
            if (c.read.is_boolean()) got = prefs::getBool(c.key);
            else if (c.read.is_string()) got = prefs::getString(c.key);
            else if (c.read.is_number_float()) got = prefs::getNumber(c.key);
            else got = prefs::getInt(c.key);
        }
        EXPECT_EQ(got, c.read) << c.key << " = " << c.stored.dump();
        // Json compares numbers by value across whole and fractional types, so a stored 1.0 equals
        // 1 and must be read without a log line.
        const bool bad = c.stored != c.read;
        EXPECT_EQ(log.lines().size(), bad ? 1u : 0u) << c.key << " = " << c.stored.dump();
        // The count above is only an EXPECT, so the test goes on after a mismatch; the check for
        // an empty log keeps the index valid.
        if (bad && !log.lines().empty()) {
            const std::string& line = log.lines()[0];
            EXPECT_NE(line.find(c.key), std::string::npos);
            // The line names what is read instead: the default, or the end of the key's range.
            const std::string used = line.substr(line.find("; using ") + 8);
            if (used == "its default") EXPECT_EQ(c.read, prefs::defaultOf(c.key)) << line;
            else EXPECT_EQ(used, "the end of its range, " + c.read.dump()) << line;
        }
    }
}

TEST_F(PreferencesTest, AddKeepsCountersWholeAndTimeFractional) {
    prefs::load(eng::engine().files());
    prefs::add("gamesPlayed", 1);
    prefs::add("gamesPlayed", 1);
    prefs::add("gamesPlayedTime", 60.25);
    prefs::add("gamesPlayedTime", 29.75);
    EXPECT_EQ(prefs::get("gamesPlayed"), Json(2));
    // The comparison above would also accept 2.0, so the stored type needs its own check.
    EXPECT_TRUE(prefs::get("gamesPlayed")->is_number_integer()) << "a counter is written as a whole number";
    EXPECT_DOUBLE_EQ(prefs::getNumber("gamesPlayedTime"), 90.0);

    // A counter damaged by hand starts again from its default rather than failing.
    write(Folder::Documents, "config.json", R"({"totalMoves": "many"})");
    prefs::load(eng::engine().files());
    // The text "many" counts as the default 0, so adding 1 gives 1.
    prefs::add("totalMoves", 1);
    EXPECT_EQ(prefs::getInt("totalMoves"), 1);
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheLastGoodOneIsUsed) {
    // A good start keeps its file as the backup.
    write(Folder::Documents, "config.json", R"({"gamesPlayed": 40, "gamesWon": 12, "cardsToDraw": 1})");
    EXPECT_TRUE(prefs::load(eng::engine().files()));
    ASSERT_TRUE(fs::exists(dir(Folder::Documents) / "config.json.backup"));
    // The backup was made by the load and still says 40. The different number here shows later
    // which of the two files the values came from.
    prefs::set("gamesPlayed", 41);
    ASSERT_TRUE(prefs::save());

    // The file loses its last byte: the backup's statistics come back, the damaged text is kept.
    std::string text = read(Folder::Documents, "config.json");
    // Without its closing brace the text is no longer JSON.
    text.pop_back();
    write(Folder::Documents, "config.json", text);
    eng::log::Capture log;
    EXPECT_FALSE(prefs::load(eng::engine().files())) << "a damaged file set aside is reported";
    EXPECT_EQ(prefs::getInt("gamesPlayed"), 40);
    EXPECT_EQ(prefs::getInt("gamesWon"), 12);
    EXPECT_EQ(prefs::getInt("cardsToDraw"), 1);
    EXPECT_EQ(read(Folder::Documents, "config.json.damaged"), text);
    // The damaged file is moved, not copied, so there is no config.json until the next save writes
    // the recovered table.
    EXPECT_FALSE(fs::exists(dir(Folder::Documents) / "config.json"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "config.json cannot be read (not JSON); kept as config.json.damaged; using the last good "
                              "copy, config.json.backup");
    ASSERT_TRUE(prefs::save());
    EXPECT_EQ(sol::gamesave::load(eng::engine().files(), "config.json")->at("gamesWon"), 12);

    // Damaged again with a damaged backup: the defaults, and still one damaged copy, the newest.
    write(Folder::Documents, "config.json", "[1, 2]");
    write(Folder::Documents, "config.json.backup", "{\"gamesWon\": ");
    eng::log::Capture again;
    EXPECT_FALSE(prefs::load(eng::engine().files()));
    // The recovered 12 was still in the table before this load, so 0 shows that it started afresh
    // from the defaults.
    EXPECT_EQ(prefs::getInt("gamesWon"), 0);
    EXPECT_EQ(read(Folder::Documents, "config.json.damaged"), "[1, 2]");
    // Counts by part of the name, so a second copy kept under a numbered or dated name would be
    // found too.
    std::size_t damagedCopies = 0;
    for (auto& entry : fs::directory_iterator(dir(Folder::Documents)))
        damagedCopies += entry.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_EQ(damagedCopies, 1u);
    EXPECT_TRUE(again.contains("config.json cannot be read (not an object); kept as config.json.damaged; using the defaults"));
}

TEST_F(PreferencesTest, CountersSaturateAtTheEndOfTheirRange) {
    // A counter at its end stays there, and time played stops at its own.
    write(Folder::Documents, "config.json", R"({"gamesPlayed": 9223372036854775807, "gamesPlayedTime": 1e300})");
    prefs::load(eng::engine().files());
    // The sum starts from the value held to its range, not the stored one, to which adding 1 would
    // overflow a 64-bit integer: 1000000000 + 1 is held to 1000000000.
    prefs::add("gamesPlayed", 1);
    prefs::add("gamesPlayedTime", 10.5);
    // The plain get returns what is stored, so the add has replaced the oversized number in the
    // table itself.
    EXPECT_EQ(prefs::get("gamesPlayed"), Json(1000000000));
    EXPECT_TRUE(prefs::get("gamesPlayed")->is_number_integer());
    EXPECT_EQ(prefs::getNumber("gamesPlayedTime"), 1e11);
    // This counter may go below zero, so its lower end has to hold as well: one less than
    // -1000000000 stays there.
    prefs::set("hintCount", -1000000000);
    prefs::add("hintCount", -1);
    EXPECT_EQ(prefs::getInt("hintCount"), -1000000000);
}
