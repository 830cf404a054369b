// Saving and resuming the game, the new game dialog around it, damaged save files, and the
// form of the two files.
#include <functional>
#include <map>
#include <set>

#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

#include "app/md.h"
#include "engine/log.h"
#include "storage/preferences.h"
#include "tests/support/tempDir.h"

using namespace sol;
using namespace flow;
using Json = nlohmann::json;

namespace {

Json docJson(const std::optional<std::string>& text) {
    // Absent and unreadable text both give a null value, so a comparison with Json::object() fails
    // for a missing file and holds only for one that was written as empty.
    if (!text) return Json();
    auto v = eng::jsonParse(*text);
    return v ? *v : Json();
}

// Everything a resumed game must bring back.
struct Snapshot {
    Json table;
    int historyIndex = 0;
    std::size_t entries = 0;
    std::string timeText, scoreText, movesText;
};
// The three texts are read from the display objects, not the model, so a restored game whose HUD
// was not refreshed is noticed too. The table must be open, because the results of find() are used
// unchecked.
Snapshot snapshot(Game& g, eng::Driver& d) {
    Json table = gameStateToJson(g.model());
    return {table, history().historyIndex, history().history.size(), d.find("timeText")->text,
            d.find("scoreText")->text, d.find("movesText")->text};
}

// A position with a move that uncovers a card: the Ace of clubs lies on a face-down 5 of spades.
Layout uncoverLayout() {
    Layout l;
    l.mode = ScoringMode::StandardTimed;
    // One card per draw makes each tap on the stock in played() a move of its own.
    l.draw = 1;
    // A column runs from its bottom card up, and faceDown counts from that end: 1 covers the 5 of
    // spades and leaves the Ace open to a tap.
    l.columns[0] = {spades(5), clubs(1)};
    l.faceDown[0] = 1;
    l.columns[1] = {hearts(13)};
    return l;
}

}  // namespace

class FlowPersistTest : public GameTest {
protected:
    Json doc(const std::string& name) { return docJson(readDoc(name)); }

    // Some play: the uncovering Ace home, two cards drawn, 3.5 s on the clock.
    Game& played() {
        // The layout has to be on disk before the table opens, since the table reads the saved
        // game as it is made.
        writeLayout(uncoverLayout());
        Game& g = openTable();
        advance(500);
        EXPECT_TRUE(driver().tap(cardName(clubs(1))));
        advance(250);
        for (int i = 0; i < 2; ++i) {
            // The top of the stock is its last element. It is looked up again in each round,
            // because the tap before has taken the former top away.
            EXPECT_TRUE(driver().tap(cardName(g.model().table.stock.back())));
            advance(250);
        }
        // SavedFilesHaveTheirForm expects 3 whole seconds in the saved file, so a change to these
        // waits changes that result as well.
        advance(2500);
        // The Ace's move and the two draws make 1 + 2 = 3 records. The tests that undo or count
        // entries build on this number.
        EXPECT_EQ(history().historyIndex, 3);
        return g;
    }
};

// Plays the same position for each moment, triggers the save, has the table built anew and
// compares a snapshot from each side.
TEST_F(FlowPersistTest, ResumesFromEachSaveMoment) {
    struct Case {
        const char* moment;
    } cases[] = {{"dialog cancelled"}, {"suspend"}, {"settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        restartApp();
        const std::string moment = c.moment;
        // The settings screen is not part of this test: a bare scene stands in for it.
        if (moment == "settings")
            engine().scenes().registerScene("settings", [] { return std::make_unique<eng::Scene>(); });
        Game& g = played();
        // Copied before the save is triggered: g belongs to a scene that is destroyed below, so
        // nothing may be read through it after that.
        const Snapshot before = snapshot(g, driver());
        if (moment == "suspend") {
            engine().dispatchSystem(eng::SystemEvent::Suspend);
        } else if (moment == "settings") {
            ASSERT_TRUE(driver().tap("settingsButton"));
            advance(400);
            ASSERT_EQ(engine().scenes().currentName(), "settings");
        } else {
            // Opening the dialog is what saves the game; cancelling it must leave that save good
            // to resume from.
            ASSERT_TRUE(driver().tap("newButton"));
            advance(300);
            ASSERT_TRUE(driver().tap("cancelButton"));
            advance(400);
        }
        Game* resumed = nullptr;
        if (moment == "settings") {
            // Coming back from settings builds the table anew from the saved game.
            engine().scenes().removeScene("game");
            // With the old scene still there, openTable() could show it again and the comparison
            // would prove nothing about the saved files.
            ASSERT_EQ(engine().scenes().find("game"), nullptr);
            resumed = &openTable();
        } else {
            // A new engine on the same documents folder: only what reached the files can come
            // back.
            restartApp();
            resumed = &openTable();
        }
        Game& again = *resumed;
        // Tells a resumed game from a new deal, which would make the comparisons below pointless.
        ASSERT_TRUE(again.gameLoaded());
        const Snapshot after = snapshot(again, driver());
        EXPECT_EQ(after.table, before.table);
        EXPECT_EQ(after.historyIndex, before.historyIndex);
        EXPECT_EQ(after.entries, before.entries);
        EXPECT_EQ(after.timeText, before.timeText);
        EXPECT_EQ(after.scoreText, before.scoreText);
        EXPECT_EQ(after.movesText, before.movesText);
        EXPECT_FLOAT_EQ(object("timeText")->alpha, 1);
        // The first undo takes back the last draw.
        advance(500);
        // Going from 3 to 2 needs usable records, not just a restored index.
        ASSERT_TRUE(driver().tap("undoButton"));
        EXPECT_EQ(history().historyIndex, 2);
    }
}

// The scene fades in with its HUD: the saved moves and score must show from its first frame,
// not the "0" the texts are made with.
TEST_F(FlowPersistTest, AResumedGameShowsItsMovesAndScoreWhileFadingIn) {
    Layout l = uncoverLayout();
    l.mode = sol::ScoringMode::Vegas;
    // Any count but 0 would do, so that the saved value cannot be mistaken for the text's initial
    // one.
    l.moveCount = 7;
    writeLayout(l);
    // openTable() would not serve here: it changes scenes without a fade and returns only when the
    // transition is over, past the frames that matter.
    engine().scenes().changeScene("game", 200);
    advance(1000.0 / 60);
    ASSERT_TRUE(engine().scenes().inTransition());
    ASSERT_EQ(engine().scenes().currentName(), "game");
    EXPECT_EQ(object("movesText")->text, "7");
    EXPECT_EQ(object("scoreText")->text, "-$52");
    // Longer than the 200 ms fade, so the text is checked again once the scene stands fully.
    advance(300);
    EXPECT_EQ(object("movesText")->text, "7");
}

TEST_F(FlowPersistTest, CancelledDialogResumesTheClockWhereItStood) {
    Game& g = played();
    const int seconds = g.model().elapsedSeconds;
    const Json table = gameStateToJson(g.model());
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_EQ(engine().scenes().overlayName(), "newGame");
    // Saved as the dialog opened, with the number of that save.
    Json saved = doc("gameState.json");
    EXPECT_TRUE(saved["saveGeneration"].is_number_integer());
    // The state taken from the model has no such key, so it must go before the two can be equal.
    saved.erase("saveGeneration");
    EXPECT_EQ(saved, table);
    // Five seconds under the open dialog must add nothing to the game's clock.
    advance(5000);
    EXPECT_EQ(g.model().elapsedSeconds, seconds);

    ASSERT_TRUE(driver().tap("cancelButton"));
    EXPECT_EQ(md().action, "cancel");
    advance(400);
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_EQ(g.model().elapsedSeconds, seconds);
    advance(1000);
    EXPECT_EQ(g.model().elapsedSeconds, seconds + 1);
    Json now = gameStateToJson(g.model());
    // Time is the one field allowed to move on. With it set back, any other difference is a change
    // the cancelled dialog made to the game.
    now["time"] = table["time"];
    EXPECT_EQ(now, table);
}

TEST_F(FlowPersistTest, BackKeyClosesTheDialogWithoutADeal) {
    Game& g = openTable();
    advance(500);
    // Once right after the dialog has started to open, once after a confirmed new deal.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Read anew in each round, because the confirmed deal at the end of the first one replaces
        // the stock and raises the count.
        const auto stock = g.model().table.stock;
        const int played = preferences::getInt("gamesPlayed");
        ASSERT_TRUE(driver().tap("newButton"));
        advance(50);  // still fading in
        driver().key("back");
        advance(400);
        EXPECT_EQ(engine().scenes().overlayName(), "");
        // Cancel leaves "cancel" here, the back key leaves nothing. In the second round this also
        // shows that the confirmed deal before it left no action behind.
        EXPECT_EQ(md().action, "");
        EXPECT_EQ(g.model().table.stock, stock);
        EXPECT_EQ(preferences::getInt("gamesPlayed"), played);

        ASSERT_TRUE(driver().tap("newButton"));
        advance(300);
        ASSERT_TRUE(driver().tap("newGameButton"));
        advance(600);
        // The count rises only now, so the back key's round was free and this deal was counted
        // once.
        EXPECT_EQ(preferences::getInt("gamesPlayed"), played + 1);
    }
}

TEST_F(FlowPersistTest, TouchLeavingNewGameChangesNothing) {
    Game& g = openTable();
    advance(500);
    const auto stock = g.model().table.stock;
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    float x = 0, y = 0;
    ASSERT_TRUE(driver().centre("newGameButton", x, y));
    // The finger goes down in the middle of the button and lifts 150 units below it. Such a
    // release must not count as a tap.
    driver().dragFromTo(x, y, x, y + 150);
    advance(600);
    EXPECT_EQ(engine().scenes().overlayName(), "newGame");
    EXPECT_EQ(md().action, "");
    EXPECT_EQ(g.model().table.stock, stock);
    // The dialog still answers afterwards.
    ASSERT_TRUE(driver().tap("cancelButton"));
    EXPECT_EQ(md().action, "cancel");
}

TEST_F(FlowPersistTest, ConfirmedNewGameStartsFresh) {
    writeLayout(solvedLayout());
    Game& g = openTable();
    advance(500);
    ASSERT_TRUE(driver().tap(cardName(clubs(9))));  // home, still solved
    advance(3500);
    // Both buttons must be at full opacity beforehand, otherwise the checks for hidden and dimmed
    // buttons after the deal would pass without anything having changed.
    ASSERT_FLOAT_EQ(object("autoCompleteButton")->alpha, 1);
    ASSERT_FLOAT_EQ(object("undoButton")->alpha, 1);
    const int played = preferences::getInt("gamesPlayed");

    // The button's hint reads faces kept per deal: they must be those of the deck on the table.
    auto sameAsAFreshReading = [&g] {
        const Hint kept = g.getHint();
        const Hint fresh = sol::getHint(g.model());
        return kept.cards == fresh.cards && kept.fromPile == fresh.fromPile && kept.fromPileId == fresh.fromPileId &&
               kept.toPile == fresh.toPile && kept.toPileId == fresh.toPileId;
    };
    // Asking once before the deal makes the scene use its faces for the old deck, so the same
    // question after the deal can reveal stale ones.
    EXPECT_TRUE(sameAsAFreshReading());

    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_TRUE(driver().tap("newGameButton"));
    advance(300);  // the dialog closes
    EXPECT_TRUE(sameAsAFreshReading());
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_FALSE(g.model().gameWon);
    EXPECT_EQ(object("movesText")->text, "0");
    EXPECT_EQ(object("timeText")->text, "0s");
    EXPECT_EQ(object("scoreText")->text, "0");
    EXPECT_FLOAT_EQ(object("autoCompleteButton")->alpha, 0);
    EXPECT_FLOAT_EQ(object("autoCompleteButton text")->alpha, 0);
    // Being invisible is not enough: the button must also stop taking touches.
    EXPECT_FALSE(g.touchable("autoCompleteButton"));
    advance(300);
    EXPECT_FLOAT_EQ(object("undoButton")->alpha, 0.5f);
    EXPECT_FLOAT_EQ(object("redoButton")->alpha, 0.5f);
    // A fresh deal puts 1 + 2 + … + 7 = 28 cards in the columns, which leaves 52 − 28 = 24.
    EXPECT_EQ(g.model().table.stock.size(), 24u);
    EXPECT_EQ(preferences::getInt("gamesPlayed"), played + 1);
    // Both files are emptied along with the deal, so a restart at this point cannot bring the
    // finished game back.
    EXPECT_EQ(doc("gameState.json"), Json::object());
    EXPECT_EQ(doc("history.json"), Json::object());
}

// Each choice of the Shuffle row deals from its own source: the catalogue, a random shuffle, or
// a Hard list (dealt as a catalogue deal is, from a position of its own), and a missing Hard
// list deals at random.
TEST_F(FlowPersistTest, TheShuffleRowDealsFromItsSource) {
    // Gives a full deck in a recognisable order: by 5 it starts at card 6, reaches 52 at index 46
    // and goes on with 1 at index 47. Each id from 1 to 52 occurs once.
    auto rotated = [](int by) {
        Json d = Json::array();
        for (int i = 0; i < 52; ++i) d.push_back((i + by) % 52 + 1);
        return d;
    };
    // Two different rotations, so the first deal and the one after it can be told apart.
    const Json hardList = Json::array({rotated(5), rotated(9)});
    struct Case {
        const char* method;
        bool hardListThere;
        int hardDeal;  // 1-based index in hardList, 0: not from it
        bool random;
    } cases[] = {
        {"hard", true, 1, false},
        {"winning", true, 0, false},
        {"random", true, 0, true},
        {"hard", false, 0, true},
    };
    // The shipped resources without the Hard lists: the card list and the catalogue alone.
    testsupport::TempDir noHard;
    std::filesystem::create_directories(noHard.file("shuffles"));
    for (const char* f : {"cards.json", "shuffles/deckShuffleStandard3.json"})
        std::filesystem::copy_file(std::string(SOL_SOURCE_DIR "/resources/") + f, noHard.file(f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.hardListThere ? "" : ", no Hard list"));
        restartApp();
        auto& files = engine().files();
        // Set after restartApp(), on the files of the engine now running, and before the table
        // opens and looks for its deal.
        if (!c.hardListThere) files.setFolder(eng::Folder::Resource, noHard.path());
        // The folders outlive a restart, so a list cached by an earlier case would otherwise still
        // be found in the case without one.
        std::filesystem::remove(std::filesystem::path(files.folder(eng::Folder::Caches)) / "deckShuffleHardStandard3.json");
        if (c.hardListThere) {
            ASSERT_TRUE(files.writeTextAtomic("deckShuffleHardStandard3.json", eng::Folder::Caches, hardList.dump()));
        }
        preferences::set("shuffleMethod", c.method);
        preferences::set("cardsToDraw", 3);
        // Both positions start at 0, so a Hard deal has to take the first list and move only its
        // own counter to 1.
        preferences::set("gameIndex3CardHard", 0);
        preferences::set("gameIndex3Card", 0);
        const int randomBefore = preferences::getInt("randomGamesPlayed");
        // With a saved game left over, the table would resume it and not deal at all.
        removeDoc("gameState.json");
        // Capturing begins before the table opens, because the line about the missing list is
        // written during the deal.
        eng::log::Capture log;
        Game& g = openTable();
        // The key is spelled this way in the saved state itself, so it must be kept as it is.
        const Json dealt = gameStateToJson(g.model())["intitalCards"];
        EXPECT_EQ(g.model().isRandomShuffle, c.random);
        EXPECT_EQ(preferences::getInt("randomGamesPlayed"), randomBefore + (c.random ? 1 : 0));
        if (c.hardDeal) {
            // The case counts from 1 and the array from 0: hardDeal 1 is hardList[0], the rotation
            // by 5.
            EXPECT_EQ(dealt, hardList[static_cast<std::size_t>(c.hardDeal - 1)]);
            EXPECT_EQ(preferences::getInt("gameIndex3CardHard"), c.hardDeal);
            EXPECT_EQ(preferences::getInt("gameIndex3Card"), 0) << "the catalogue's place is its own";
        } else {
            for (const Json& d : hardList) EXPECT_NE(dealt, d);
        }
        if (!c.hardListThere) {
            EXPECT_TRUE(log.contains("deckShuffleHardStandard3.json")) << "no line for the missing list";
        }
        if (c.hardDeal) {
            // The next deal is the list's next.
            advance(500);
            ASSERT_TRUE(driver().tap("newButton"));
            advance(300);
            ASSERT_TRUE(driver().tap("newGameButton"));
            advance(300);
            EXPECT_EQ(gameStateToJson(g.model())["intitalCards"], hardList[1]);
            EXPECT_FALSE(g.model().isRandomShuffle);
        }
    }
}

// Starts each case from a good save and spoils one thing in it, so a refusal can only come from
// that one fault. The table must then hold a complete new deal and the player must be told.
TEST_F(FlowPersistTest, DamagedStateStartsANewDeal) {
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;  // nullptr: the text below is written as it is
        const char* text;
    } cases[] = {
        {"not JSON", nullptr, "{\"stock\": [1, 2,"},
        {"a list", nullptr, "[1, 2, 3]"},
        {"no deck", [](Json& v) { v.erase("deck"); }, nullptr},
        {"51 deck cards", [](Json& v) { v["deck"].erase(v["deck"].size() - 1); }, nullptr},
        {"a card listed twice", [](Json& v) { v["waste"].push_back(v["column"][0][0]); }, nullptr},
        {"a card id out of range", [](Json& v) { v["column"][1].push_back(99); }, nullptr},
        {"stock a string", [](Json& v) { v["stock"] = "lots"; }, nullptr},
        {"unknown mode", [](Json& v) { v["score"]["mode"] = "poker"; }, nullptr},
        {"draw count 2", [](Json& v) { v["cardsToDraw"] = 2; }, nullptr},
        {"no score", [](Json& v) { v.erase("score"); }, nullptr},
        {"time negative", [](Json& v) { v["time"] = -5; }, nullptr},
        {"record and pile disagree", [](Json& v) { v["deck"][0]["pile"] = "foundation"; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartApp();
        writeLayout(uncoverLayout());
        // The first two cases have no function and put broken text in place of the file; the
        // others change one field of the parsed state and write it back.
        if (c.damage) {
            Json v = doc("gameState.json");
            c.damage(v);
            writeDoc("gameState.json", v.dump(2));
        } else {
            writeDoc("gameState.json", c.text);
        }
        const int played = preferences::getInt("gamesPlayed");
        eng::log::Capture log;
        Game& g = openTable();
        EXPECT_FALSE(g.gameLoaded());
        EXPECT_TRUE(log.contains("dealing a new one"));
        // The whole list is compared, so the player gets this notice once and no other. The
        // restart gave this case its own services, with no notices from the case before.
        EXPECT_EQ(services().notices, std::vector<std::string>{"The saved game was damaged: a new game is dealt"});
        EXPECT_EQ(preferences::getInt("gamesPlayed"), played + 1);
        // A whole new deal, not a half-restored table.
        std::size_t inColumns = 0;
        for (const auto& col : g.model().table.columns) inColumns += col.size();
        // All seven columns together: 28 cards here and 24 in the stock make up the 52, with none
        // left on the foundations.
        EXPECT_EQ(inColumns, 28u);
        EXPECT_EQ(g.model().table.stock.size(), 24u);
        EXPECT_EQ(g.model().table.foundationCardCount(), 0);
        // The damaged text is replaced by the empty record, which the next start takes for "no
        // game" and not for damage.
        EXPECT_EQ(doc("gameState.json"), Json::object());
    }
}

TEST_F(FlowPersistTest, OnlyDamagedSavedFilesAreToldToThePlayer) {
    // The first start, and the empty record a confirmed new game leaves, are no damage.
    for (const char* state : {"", "{}"}) {
        SCOPED_TRACE(state);
        // The empty string means that no file is written, which is the first start. It has to come
        // before "{}", whose file stays in the folder.
        if (*state) writeDoc("gameState.json", state);
        restartApp();
        openTable();
        EXPECT_EQ(services().notices, std::vector<std::string>{});
    }
    // Settings that cannot be read are set aside at the start, and the player is told so.
    writeDoc("config.json", "{\"gamesPlayed\": ");
    // Settings are read at start-up, so the broken file has an effect only after a restart.
    restartApp();
    openTable();
    EXPECT_EQ(services().notices, std::vector<std::string>{"Your saved settings were damaged and set aside"});
}

TEST_F(FlowPersistTest, DamagedHistoryIsDroppedAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* history;
    } cases[] = {
        {"impossible card", R"({"history":[{"fromPile":"column","fromPileId":1,"toPile":"foundation","toPileId":1,
            "cards":[{"cardId":99}],"score":{}}],"historyIndex":1})"},
        {"impossible pile", R"({"history":[{"fromPile":"attic","fromPileId":1,"toPile":"foundation","toPileId":1,
            "cards":[{"cardId":1}],"score":{}}],"historyIndex":1})"},
        {"index past the end", R"({"history":[],"historyIndex":4})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartApp();
        writeLayout(uncoverLayout());
        // Written after the layout, so that the state is good and the history alone is damaged.
        writeDoc("history.json", c.history);
        eng::log::Capture log;
        Game& g = openTable();
        // Unlike a damaged state, a damaged history costs only the undo steps: the table itself is
        // still resumed.
        EXPECT_TRUE(g.gameLoaded());
        EXPECT_FALSE(log.lines().empty());
        EXPECT_FALSE(history().hasPrevHistory());
        EXPECT_EQ(doc("history.json"), Json::object());
        // Undo finds nothing; a new move is recorded as usual.
        advance(500);
        ASSERT_TRUE(driver().tap("undoButton"));
        // Column 1 still ends with the Ace, so the undo button had nothing to take back.
        EXPECT_EQ(g.model().table.column(1).back(), clubs(1));
        ASSERT_TRUE(driver().tap(cardName(clubs(1))));
        // The new move is record 1. An index kept from the damaged file, such as the 4 of the last
        // case, would show here.
        EXPECT_EQ(history().historyIndex, 1);
    }
}

TEST_F(FlowPersistTest, SavedFilesHaveTheirForm) {
    played();
    // Suspending is one of the moments that write both files, so they can be read without closing
    // the app.
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    const Json state = doc("gameState.json");
    ASSERT_TRUE(state.is_object());

    using Check = bool (Json::*)() const noexcept;
    // Compares the key sets as wholes, so an extra key fails as well as a missing one, then calls
    // the type check given for each key. An ASSERT in here leaves only this function; the test
    // itself goes on.
    auto keysAre = [](const Json& o, std::map<std::string, Check> want) {
        ASSERT_TRUE(o.is_object());
        std::set<std::string> keys;
        for (auto it = o.begin(); it != o.end(); ++it) keys.insert(it.key());
        std::set<std::string> wanted;
        for (const auto& [k, check] : want) wanted.insert(k);
        EXPECT_EQ(keys, wanted);
        for (const auto& [k, check] : want) {
            // at() throws on a missing key. That case has already failed in the set comparison, so
            // it is skipped here.
            if (o.contains(k)) {
                EXPECT_TRUE((o.at(k).*check)()) << k << " has the wrong type: " << o.at(k).dump();
            }
        }
    };
    const Check arr = &Json::is_array, num = &Json::is_number_integer, boolean = &Json::is_boolean,
                obj = &Json::is_object, str = &Json::is_string;
    keysAre(state, {{"stock", arr}, {"waste", arr}, {"foundation", arr}, {"column", arr}, {"deck", arr},
                    {"intitalCards", arr}, {"cardsToDraw", num}, {"gameWon", boolean},
                    {"isRandomShuffle", boolean}, {"recycleCount", num}, {"moveCount", num}, {"score", obj},
                    {"time", num}, {"saveGeneration", num}});
    // The four foundations and seven columns are written even when they are empty, as most are in
    // this position.
    EXPECT_EQ(state["foundation"].size(), 4u);
    EXPECT_EQ(state["column"].size(), 7u);
    EXPECT_EQ(state["deck"].size(), 52u);
    EXPECT_EQ(state["intitalCards"].size(), 52u);
    // Whole seconds only: the part of a second that played() leaves on the clock is not saved.
    EXPECT_EQ(state["time"], 3);
    for (const Json& card : state["deck"])
        keysAre(card, {{"faceUp", boolean}, {"color", str}, {"columnDisplay", str}, {"suit", str}, {"pile", str},
                       {"columnId", num}, {"id", num}, {"foundationId", num}, {"value", num},
                       {"revealed", boolean}, {"rank", str}});
    keysAre(state["score"], {{"mode", str}, {"standard", num}, {"vegas", num}, {"vegasCumulative", num}});

    const Json hist = doc("history.json");
    keysAre(hist, {{"history", arr}, {"historyIndex", num}, {"saveGeneration", num}});
    // The two files of one save carry its number.
    EXPECT_EQ(hist["saveGeneration"], state["saveGeneration"]);
    // One entry for each move of played(): the Ace and two draws.
    ASSERT_EQ(hist["history"].size(), 3u);
    for (const Json& entry : hist["history"]) {
        keysAre(entry, {{"fromPile", str}, {"fromPileId", num}, {"toPile", str}, {"toPileId", num},
                        {"cards", arr}, {"score", obj}});
        keysAre(entry["score"], {{"mode", str}, {"standard", num}, {"vegas", num}, {"vegasCumulative", num}});
    }
    // The Ace went home and uncovered the 5 of spades: only that record carries "revealed".
    const Json& first = hist["history"][0]["cards"];
    // The moved card comes first and the uncovered one after it, although only the Ace changed
    // piles.
    ASSERT_EQ(first.size(), 2u);
    keysAre(first[0], {{"cardId", num}});
    keysAre(first[1], {{"cardId", num}, {"revealed", boolean}});
    // The id is 39 + 5 = 44. The record has to name this card so that an undo can turn it face
    // down again.
    EXPECT_EQ(first[1]["cardId"], spades(5));
    EXPECT_EQ(first[1]["revealed"], true);
}
