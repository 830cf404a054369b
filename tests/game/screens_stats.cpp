// The statistics screen: the table's texts from the stored values, win rates and durations,
// the Reset button, and a Vegas cumulative game in progress across a Reset.
#include <fstream>

#include "tests/game/screens_fixture.h"

#include "screens/stats.h"

using namespace sol;
using Json = nlohmann::json;

namespace {

// Adds one reader to the shared screen fixture. It turns the flat list of cells into rows, so the
// tests can name a row by its index. Rule lines take an index too: headings are rows 0 and 6,
// lines are 1, 7 and 13, and "Best Time" is 12. Adding or removing a row shifts every index after
// it.
class StatsTest : public ScreensTest {
protected:
    // The table as rows of texts, lines as "-", read from the screen in building order.
    std::vector<std::vector<std::string>> shownTable() {
        // The result is used without a check, so a test must have gone to the stats screen before
        // it reads the table.
        auto* s = dynamic_cast<Stats*>(engine().scenes().find("stats"));
        std::vector<std::vector<std::string>> rows;
        // A height no cell has, so the first text opens a row. It is set again after each line, or
        // a text at the height of the row above would be appended to the "-" row.
        float lastY = -1e9f;
        for (const eng::ObjPtr& c : s->tableCells()) {
            if (c->kind() == eng::ObjKind::Line) {
                rows.push_back({"-"});
                lastY = -1e9f;
                continue;
            }
            // Heights are compared exactly: the cells of one row must share the very same y and
            // follow each other in building order, or the row splits in two.
            if (c->y != lastY) rows.emplace_back();
            rows.back().push_back(c->text);
            lastY = c->y;
        }
        return rows;
    }
};

// Rates are rounded to one decimal (2 of 3 is 66.67, shown as 66.7%), and a played count of zero
// or less gives 0.0% even when wins are stored, so nothing is divided by zero.
TEST(StatsFormat, WinRatesAndDurations) {
    struct Rate {
        double played, won;
        const char* text;
    } rates[] = {{0, 0, "0.0%"}, {3, 1, "33.3%"}, {3, 2, "66.7%"}, {4, 4, "100.0%"}, {0, 2, "0.0%"}, {-1, 0, "0.0%"}};
    for (const Rate& r : rates) EXPECT_EQ(winRateText(r.played, r.won), r.text) << r.played << "/" << r.won;
    // Durations are cut down to whole seconds, not rounded: 3725.8 is one hour, two minutes and
    // 5.8 seconds, shown as "1h 02m 05s". The leading unit is not padded and those after it take
    // two digits. Hours run on past a day (90061 gives 25h), and negative or NaN input reads as
    // "0s".
    struct Duration {
        double seconds;
        const char* text;
    } durations[] = {{0, "0s"},          {59.9, "59s"},          {60, "1m 00s"},    {75, "1m 15s"},
                     {3599.99, "59m 59s"}, {3600, "1h 00m 00s"}, {3725.8, "1h 02m 05s"}, {90061, "25h 01m 01s"},
                     {-5, "0s"},         {std::nan(""), "0s"}};
    for (const Duration& d : durations) EXPECT_EQ(durationText(d.seconds), d.text) << d.seconds;
}

// Best times of an hour or more and the values of an edited file stay in their cells: no two
// texts of a row meet, and none runs past the rule lines' ends (the "Win %" heading, 100.0%),
// at every device shape.
TEST_F(StatsTest, EveryValueFitsItsCell) {
    for (const auto& [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {1536, 2048}, {1440, 1440}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setScreen(w, h);
        openTable();
        // Values chosen for width. The first two are beyond a 32-bit integer, and their rate,
        // 99.999999995, rounds up to "100.0%", the widest a win rate gets when wins do not exceed
        // games.
        const std::pair<const char*, double> values[] = {
            {"gamesPlayed", 20000000000.0}, {"gamesWon", 19999999999.0}, {"gamesPlayed1Card", 123456789},
            {"gamesWon1Card", 2},           {"bestTime1Card", 3600},      {"bestTime3Card", 3725},
            {"gamesPlayed3Card", 4},        {"gamesWon3Card", 4},
            {"highscore1CardStandard", 987654321}, {"highscore3CardStandard", -123456789},
            {"totalMoves", 1e15},           {"gamesPlayedTime", 9e9}};
        for (const auto& [k, v] : values) preferences::set(k, v);
        goToStats();
        auto* s = dynamic_cast<Stats*>(engine().scenes().find("stats"));
        std::vector<const eng::DisplayObject*> row;
        eng::Bounds rule{};
        // The last line found sets the limits for every row, which holds only while all the rule
        // lines span the same width.
        for (const eng::ObjPtr& c : s->tableCells())
            if (c->kind() == eng::ObjKind::Line) rule = c->contentBounds();
        // Without a line of real width the edge checks below would measure against nothing.
        ASSERT_GT(rule.xMax, rule.xMin);
        // Checks the collected row, then empties it for the next one. Only neighbours are
        // compared, so the cells of a row must be built from left to right. The comparison is
        // strict: texts that just touch fail as well.
        auto checkRow = [&] {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const eng::Bounds b = row[i]->contentBounds();
                EXPECT_GE(b.xMin, rule.xMin) << row[i]->text;
                EXPECT_LE(b.xMax, rule.xMax) << row[i]->text;
                if (i + 1 < row.size()) {
                    EXPECT_LT(b.xMax, row[i + 1]->contentBounds().xMin) << row[i]->text << " meets " << row[i + 1]->text;
                }
            }
            row.clear();
        };
        for (const eng::ObjPtr& c : s->tableCells()) {
            if (c->kind() == eng::ObjKind::Line) continue;
            // A change of height means the row before is complete. Lines are skipped without
            // closing a row, since the next text lies at another height anyway.
            if (!row.empty() && c->y != row.back()->y) checkRow();
            row.push_back(c.get());
        }
        // No later cell follows the last row to trigger its check.
        checkRow();
        const auto table = shownTable();
        EXPECT_EQ(table[12], (std::vector<std::string>{"Best Time", "1h 00m 00s", "1h 02m 05s"}));
        EXPECT_EQ(table[4], (std::vector<std::string>{"3 Card", "4", "4", "100.0%"}));
    }
}

TEST_F(StatsTest, WithNothingPlayedEveryValueIsZero) {
    // The table's first deal counts a game: cleared, as if none had been dealt yet.
    openTable();
    for (const std::string& k : statisticKeys()) preferences::set(k, 0);
    goToStats();
    const std::vector<std::vector<std::string>> want = {
        {"Games", "Played", "Won", "Win %"},
        {"-"},
        {"Total", "0", "0", "0.0%"},
        {"1 Card", "0", "0", "0.0%"},
        {"3 Card", "0", "0", "0.0%"},
        {"Random Shuffle", "0", "0", "0.0%"},
        {"Highscore", "1 Card", "3 Card"},
        {"-"},
        {"Standard", "0", "0"},
        {"Standard Timed", "0", "0"},
        {"Vegas", "0", "0"},
        {"Vegas Cum.", "0", "0"},
        {"Best Time", "0s", "0s"},
        {"-"},
        {"Total Moves", "0"},
        {"Total Time", "0s"},
    };
    EXPECT_EQ(shownTable(), want);
    EXPECT_EQ(textOf("statsBack title"), "Game Stats");
}

TEST_F(StatsTest, TheTableShowsTheStoredValues) {
    const std::pair<const char*, Json> stored[] = {
        {"gamesPlayed", 3},          {"gamesWon", 1},           {"gamesPlayed1Card", 2},     {"gamesWon1Card", 0},
        {"gamesPlayed3Card", 1},     {"gamesWon3Card", 1},      {"randomGamesPlayed", 4},    {"randomGamesWon", 3},
        {"highscore1CardStandard", 640}, {"highscore3CardStandard", 512}, {"highscore1CardStandardTimed", 1290},
        {"highscore3CardStandardTimed", 0}, {"highscore1CardVegas", -12}, {"highscore3CardVegas", 208},
        {"highscoreVegasCumulative", 77}, {"bestTime1Card", 75},  {"bestTime3Card", 3725.8}, {"totalMoves", 345},
        {"gamesPlayedTime", 59.9}};
    openTable();  // its first deal is counted before the values are laid over
    for (const auto& [k, v] : stored) preferences::set(k, v);
    goToStats();
    const auto t = shownTable();
    // An assertion that stops the test, because the lines below index up to row 15.
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[2], (std::vector<std::string>{"Total", "3", "1", "33.3%"}));
    EXPECT_EQ(t[3], (std::vector<std::string>{"1 Card", "2", "0", "0.0%"}));
    EXPECT_EQ(t[4], (std::vector<std::string>{"3 Card", "1", "1", "100.0%"}));
    EXPECT_EQ(t[5], (std::vector<std::string>{"Random Shuffle", "4", "3", "75.0%"}));
    EXPECT_EQ(t[8], (std::vector<std::string>{"Standard", "640", "512"}));
    EXPECT_EQ(t[9], (std::vector<std::string>{"Standard Timed", "1290", "0"}));
    EXPECT_EQ(t[10], (std::vector<std::string>{"Vegas", "-12", "208"})) << "dollars with no sign";
    EXPECT_EQ(t[11], (std::vector<std::string>{"Vegas Cum.", "77", "77"})) << "one record in both columns";
    EXPECT_EQ(t[12], (std::vector<std::string>{"Best Time", "1m 15s", "1h 02m 05s"}));
    EXPECT_EQ(t[14], (std::vector<std::string>{"Total Moves", "345"}));
    EXPECT_EQ(t[15], (std::vector<std::string>{"Total Time", "59s"}));

    // Changed while the screen is already showing, so the new text can only come from building the
    // table again on the next visit.
    preferences::set("gamesPlayedTime", 3600);
    driver().key("back");
    advance(400);
    ASSERT_TRUE(driver().tap("statsButton"));
    advance(400);
    EXPECT_EQ(shownTable()[15], (std::vector<std::string>{"Total Time", "1h 00m 00s"})) << "built afresh each visit";
}

TEST_F(StatsTest, ResetZeroesTheTwentyStatisticsAtOnceAndNothingElse) {
    openTable();
    // Every statistic starts away from zero, so a key the reset forgets shows up as 7.
    for (const std::string& k : statisticKeys()) preferences::set(k, 7);
    preferences::set("gamesPlayedTime", 4000.5);
    preferences::set("cardsToDraw", 1);
    preferences::set("currentTheme", 5);
    preferences::set("hintCount", 9000);
    preferences::set("gameIndex1Card", 12);
    goToStats();
    // Read once the stats screen is up, so only what happens from here on can make the later
    // comparison fail. The assertion after it keeps two absent documents from passing as equal.
    const auto gameBefore = readDoc("gameState.json");
    ASSERT_TRUE(gameBefore);
    auto* s = dynamic_cast<Stats*>(engine().scenes().current());
    s->frame.scroll->scrollTo(s->frame.scroll->scrollRange());
    ASSERT_TRUE(driver().tap("resetButton"));
    EXPECT_EQ(engine().scenes().currentName(), "stats") << "no confirmation, no leaving";
    // Each key is checked in memory and in config.json. The test saves nothing itself after the
    // tap, so the zeros in the file must come from the reset.
    for (const std::string& k : statisticKeys()) {
        EXPECT_EQ(preferences::getNumber(k), 0) << k;
        EXPECT_EQ(storedConfig(k), 0) << k << " in config.json";
    }
    const auto t = shownTable();
    EXPECT_EQ(t[2], (std::vector<std::string>{"Total", "0", "0", "0.0%"}));
    EXPECT_EQ(t[11], (std::vector<std::string>{"Vegas Cum.", "0", "0"}));
    EXPECT_EQ(t[15], (std::vector<std::string>{"Total Time", "0s"}));
    // 45 is the sum of the rows: 4 + 1 + 4 × 4 for the games, 3 + 1 + 4 × 3 for the highscores, 3
    // + 1 + 2 + 2 for the times and totals.
    EXPECT_EQ(s->tableCells().size(), 45u) << "the old cells are gone, not doubled";
    for (const auto& [k, v] : std::vector<std::pair<const char*, Json>>{
             {"cardsToDraw", 1}, {"currentTheme", 5}, {"hintCount", 9000}, {"gameIndex1Card", 12}})
        EXPECT_EQ(storedConfig(k), v) << k;
    EXPECT_EQ(readDoc("gameState.json"), gameBefore) << "the game in progress is not touched";

    // Leaving and coming back shows the zeros.
    driver().key("back");
    advance(400);
    ASSERT_TRUE(driver().tap("statsButton"));
    advance(400);
    EXPECT_EQ(shownTable()[2], (std::vector<std::string>{"Total", "0", "0", "0.0%"}));
}

TEST_F(StatsTest, AVegasCumulativeGameInProgressCarriesItsOwnBalanceAfterAReset) {
    // One card from the win, dealt under "vegas_cumulative" with a running balance of 200 (the
    // game's own score is what 51 cards home make: -52 + 51 × 5).
    std::ifstream in(SOL_SOURCE_DIR "/tests/shots/nearWin.json");
    Json game = Json::parse(in);
    game["score"] = {{"mode", "vegas_cumulative"}, {"standard", 0}, {"vegas", 203}, {"vegasCumulative", 200}};
    writeDoc("gameState.json", game.dump());
    writeDoc("history.json", R"({"history":[],"historyIndex":0})");
    preferences::set("vegasCumulativeScore", 200);
    // Saved before the restart, which reads the preferences from the file again and would lose a
    // balance held only in memory.
    preferences::save();
    restartApp();
    Game& g = openTable();
    ASSERT_EQ(g.model().scoreState.vegasCumulative, 200);

    goToStats();
    auto* s = dynamic_cast<Stats*>(engine().scenes().current());
    s->frame.scroll->scrollTo(s->frame.scroll->scrollRange());
    ASSERT_TRUE(driver().tap("resetButton"));
    ASSERT_EQ(preferences::getNumber("vegasCumulativeScore"), 0);
    // Two steps back: the first leads to the screen that holds the stats button, the second to the
    // table.
    driver().key("back");
    advance(400);
    driver().key("back");
    advance(400);
    // Looked up again instead of using `g`, which may refer to a scene that has since been
    // replaced.
    Game& again = *dynamic_cast<Game*>(engine().scenes().current());
    ASSERT_EQ(again.model().scoreState.vegasCumulative, 200) << "restored with its own balance";

    ASSERT_TRUE(driver().tap("card 23"));  // the last card, from the waste to its foundation
    advance(1000);
    ASSERT_TRUE(again.model().isGameWon());
    const int balance = again.model().scoreState.vegasCumulative;
    EXPECT_GT(balance, 200);
    // The reset left 0 here, and the win writes the game's whole balance over it, not the gain
    // added to 0: a balance of 205 is stored as 205, not as 5. The highscore was zeroed as well,
    // so the same balance becomes the record.
    EXPECT_EQ(preferences::getInt("vegasCumulativeScore"), balance);
    EXPECT_EQ(preferences::getInt("highscoreVegasCumulative"), balance);
    EXPECT_EQ(preferences::getInt("gamesWon"), 1);
    EXPECT_EQ(preferences::getInt("gamesPlayed"), 1) << "a win with nothing played counts its game";
}

}  // namespace
