// The settings screen and the warning notice over it: every row's options and stored values,
// the option shown for each stored value, what a change does to the game in progress and to the
// rebuilt table, the buttons, the text colour, and the notice at a change of the draw count.
#include "tests/game/screens_fixture.h"

#include "app/config.h"
#include "rules/gameState.h"
#include "screens/settings.h"
#include "tests/game/cardIds.h"

using namespace sol;
using Json = nlohmann::json;
using cardids::cardName;

namespace {

// Drives the settings screen by taps and keys, moving the clock by hand after each so that fades
// and scene changes can finish. A change is then looked for in up to three places: the label on
// the screen, the preferences in memory and config.json on disk. Rows are addressed by a group
// name, from which the names of the label and the two arrows are built. Tests that go back to the
// table also compare the game's model before and after the visit.
class SettingsTest : public ScreensTest {
protected:
    // A missing label gives a "<no ...>" text instead of a crash, so the failed comparison names
    // the object.
    std::string label(const std::string& group) { return textOf(group + " label"); }
    // One arrow tap, the label's fade done; a warning it brings up is left open.
    void step(const std::string& group, const char* side) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(driver().tap(group + " " + side)) << group << " " << side;
        // The new text is in place by 110 ms and opaque by 210 ms, so 250 ms covers the whole
        // change.
        advance(250);
    }
    void closeWarningWithBack() {
        ASSERT_EQ(engine().scenes().overlayName(), "warning");
        driver().key("back");
        advance(150);
        ASSERT_EQ(engine().scenes().overlayName(), "");
    }
    // Gives the table now current. It throws instead of using ASSERT, which needs a function
    // returning void; the exception fails the test. A Game reference taken before the settings
    // were opened must not be used here, as that table has been removed.
    Game& backToTable() {
        driver().key("back");
        advance(400);
        auto* g = dynamic_cast<Game*>(engine().scenes().current());
        if (!g) throw std::runtime_error("the table did not come back");
        return *g;
    }
};

TEST_F(SettingsTest, EveryRowStepsThroughItsOptionsInOrderAndWraps) {
    struct Row {
        std::string group, key;
        std::vector<std::string> options;
        std::vector<Json> stored;
    } rows[] = {
        {"score", "scoreMode", {"Standard", "Standard Timed", "Vegas", "Vegas Cumulative"},
         {"standard", "standard_timed", "vegas", "vegas_cumulative"}},
        {"cardsToDraw", "cardsToDraw", {"1 card", "3 cards"}, {1, 3}},
        {"layout", "gamePosition", {"Left", "Right"}, {"left", "right"}},
        {"shuffle", "shuffleMethod", {"Winning", "Random", "Hard"}, {"winning", "random", "hard"}},
        {"showHint", "showHintButton", {"On", "Off"}, {true, false}},
        {"hint", "hintAction", {"Move Cards", "Highlight"}, {"move", "highlight"}},
        {"cardTap", "enableTapToMove", {"On", "Off"}, {true, false}},
        {"referee", "enableReferee", {"On", "Off"}, {true, false}},
    };
    openSettings();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.group);
        const std::size_t n = r.options.size();
        // Start from the first option, whatever the default.
        const std::size_t start = static_cast<std::size_t>(Settings::optionIndexFor(r.key) - 1);
        // optionIndexFor counts from 1, the vectors from 0, hence the subtraction above.
        ASSERT_EQ(label(r.group), r.options[start]);
        // Right all the way round, then left all the way round: each step is stored and saved.
        for (const char* side : {"right", "left"}) {
            for (std::size_t k = 1; k <= n; ++k) {
                step(r.group, side);
                // With four options and start 0, right visits 1, 2, 3, 0 and left visits 3, 2, 1,
                // 0: the first left step is (0 + 8 - 1) % 4 = 3. Adding multiples of n before
                // subtracting keeps the unsigned value from going below zero.
                const std::size_t at = std::string(side) == "right" ? (start + k) % n : (start + n * 2 - k) % n;
                EXPECT_EQ(label(r.group), r.options[at]) << side << " step " << k;
                EXPECT_EQ(*preferences::get(r.key), r.stored[at]);
                EXPECT_EQ(storedConfig(r.key), r.stored[at]) << "saved at every step";
                // Every change of the draw count brings up the notice, and the arrows beneath hear
                // nothing until it is closed.
                if (r.group == "cardsToDraw") closeWarningWithBack();
            }
        }
    }
}

// A value must match in type as well as in content: the string "1" is not the number 1, and "Hard"
// is not "hard". What does not match falls back to option 1 for scoreMode and to option 2 for the
// other keys, even for shuffleMethod, which has three options.
TEST_F(SettingsTest, TheOptionShownForEveryStoredValue) {
    struct Case {
        const char* key;
        Json value;
        int option;
    } cases[] = {
        {"scoreMode", "standard", 1},        {"scoreMode", "standard_timed", 2},  {"scoreMode", "vegas", 3},
        {"scoreMode", "vegas_cumulative", 4}, {"scoreMode", "klondike", 1},        {"scoreMode", 3, 1},
        {"cardsToDraw", 1, 1},                {"cardsToDraw", 3, 2},               {"cardsToDraw", 2, 2},
        {"cardsToDraw", "1", 2},              {"shuffleMethod", "winning", 1},     {"shuffleMethod", "random", 2},
        {"shuffleMethod", "", 2},             {"hintAction", "move", 1},           {"hintAction", "highlight", 2},
        {"hintAction", nullptr, 2},           {"gamePosition", "left", 1},         {"gamePosition", "right", 2},
        {"gamePosition", "middle", 2},        {"showHintButton", true, 1},         {"showHintButton", false, 2},
        {"showHintButton", "true", 2},        {"enableTapToMove", true, 1},        {"enableTapToMove", false, 2},
        {"enableTapToMove", 1, 2},           {"shuffleMethod", "hard", 3},        {"shuffleMethod", "Hard", 2},
        {"enableReferee", true, 1},          {"enableReferee", false, 2},         {"enableReferee", 0, 2},
    };
    for (const Case& c : cases) {
        preferences::set(c.key, c.value);
        EXPECT_EQ(Settings::optionIndexFor(c.key), c.option) << c.key << " = " << c.value.dump();
    }
    // And the screen opens on it: a stored value it does not know shows the fallback option.
    preferences::set("gamePosition", "middle");
    // Both values are set before the screen is opened, since its labels are read at that point.
    preferences::set("scoreMode", "vegas_cumulative");
    openSettings();
    EXPECT_EQ(label("layout"), "Right");
    EXPECT_EQ(label("score"), "Vegas Cumulative");
}

TEST_F(SettingsTest, VegasCumulativeStepsRightToStandard) {
    preferences::set("scoreMode", "vegas_cumulative");
    openSettings();
    ASSERT_EQ(label("score"), "Vegas Cumulative");
    // A plain tap, not step(), whose 250 ms would run past the fade being looked at.
    ASSERT_TRUE(driver().tap("score right"));
    advance(50);
    EXPECT_EQ(preferences::getString("scoreMode"), "standard") << "stored at once, not after the fade";
    EXPECT_LT(driver().find("score label")->alpha, 1.f) << "the label fades out";
    // 110 ms after the tap the old text has given way to the new; the next advance brings the
    // total to 210 ms, when the label is opaque again.
    advance(60);
    EXPECT_EQ(label("score"), "Standard");
    advance(100);
    EXPECT_NEAR(driver().find("score label")->alpha, 1.f, 1e-3);
    EXPECT_EQ(storedConfig("scoreMode"), "standard");
}

// With two options a left step from the first wraps to the second, so one card becomes three.
TEST_F(SettingsTest, ALeftStepOnOneCardStoresThreeAndShowsTheWarning) {
    preferences::set("cardsToDraw", 1);
    openSettings();
    ASSERT_EQ(label("cardsToDraw"), "1 card");
    step("cardsToDraw", "left");
    EXPECT_EQ(label("cardsToDraw"), "3 cards");
    EXPECT_EQ(storedConfig("cardsToDraw"), 3);
    EXPECT_EQ(engine().scenes().overlayName(), "warning");
    EXPECT_EQ(textOf("warningMessage"), "Change will take effect in the next deal");
}

TEST_F(SettingsTest, ArrowBackdropsEaseOutWhereTheButtonsFadeEvenly) {
    // Half-way through the 200 ms fade, quadratic ease-out has gone three quarters of the way.
    struct Case {
        const char* button;
        float halfWay;
        bool belowTheScreen;  // scrolled to first
    } cases[] = {{"score right", 0.75f, false}, {"layout left", 0.75f, false}, {"shareButton", 0.5f, true}};
    // Quadratic ease-out at half time gives 1 - (1 - 0.5) * (1 - 0.5) = 0.75, an even fade 0.5.
    // Fading out runs the same curve downwards, so an arrow's backdrop stands at 0.25 after 100 ms
    // and the share button's at 0.5.
    openSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The scrolling is not undone, so the case that needs it comes last.
        if (c.belowTheScreen) scrollToEnd();
        const std::string icon = std::string(c.button) + " icon";
        ASSERT_TRUE(driver().press(c.button));
        advance(100);
        EXPECT_NEAR(driver().find(icon)->alpha, c.halfWay, 1e-3) << "fading in";
        // 300 ms since the press, well past the 200 ms fade, so the cancel below starts from a
        // full backdrop.
        advance(200);
        ASSERT_NEAR(driver().find(icon)->alpha, 1, 1e-3);
        driver().cancel(c.button);  // a cancel: the look goes, the option stays
        advance(100);
        EXPECT_NEAR(driver().find(icon)->alpha, 1 - c.halfWay, 1e-3) << "fading out";
        advance(200);
    }
}

TEST_F(SettingsTest, AnArrowPressLiftedOutsideChangesNothing) {
    openSettings();
    const std::string before = label("layout");
    pressAndLiftAway("layout right", 30, 0);
    advance(250);
    EXPECT_EQ(label("layout"), before);
    EXPECT_EQ(preferences::getString("gamePosition"), "left");
    // storedConfig gives null when the file or the key is absent, so this checks that "right" is
    // not there and does not demand "left".
    EXPECT_NE(storedConfig("gamePosition"), "right") << "nothing was saved";
}

TEST_F(SettingsTest, ScoringAndShuffleShowNoNoticeAndTheGameKeepsItsMode) {
    Game& before = openTable();
    // The mode is read from the model, not from the preferences: the two differ once the row is
    // stepped.
    ASSERT_EQ(before.model().scoreState.mode, sol::ScoringMode::Standard);
    advance(300);
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(400);
    step("score", "right");
    step("shuffle", "right");
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_EQ(preferences::getString("scoreMode"), "standard_timed");
    EXPECT_EQ(preferences::getString("shuffleMethod"), "random");
    // A new reference, because the first table was removed when the settings came up.
    Game& g = backToTable();
    EXPECT_EQ(g.model().scoreState.mode, sol::ScoringMode::Standard) << "the game in progress keeps the mode it was dealt with";
    EXPECT_EQ(object("timeLabel")->alpha, 0.f) << "no clock shown: not a timed game";
}

TEST_F(SettingsTest, ALayoutChangeShowsTheOtherLayoutWithTheGameWhereItStood) {
    Game& first = openTable();
    advance(300);
    first.stockPileTouch();  // a move, so the game is not a fresh deal
    advance(300);
    // Taken after the move has had 300 ms to finish, so the later comparisons are with a settled
    // game.
    const Json where = gameStateToJson(first.model());
    // Copied now, because the table that first refers to is gone once the settings are shown.
    const float stockXLeft = first.geometry().stockX;
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(400);
    EXPECT_EQ(engine().scenes().find("game"), nullptr) << "the table is removed, to be built afresh";
    // Each of these rows starts on its first option, so one step right gives Right, Off and Off.
    step("layout", "right");
    step("showHint", "right");
    step("cardTap", "right");
    Game& g = backToTable();
    EXPECT_GT(g.geometry().stockX, stockXLeft) << "the stock stands on the right";
    EXPECT_EQ(object("hintButton")->alpha, 0.f) << "no hint button";
    EXPECT_EQ(gameStateToJson(g.model()), where) << "the same game, where it stood";
    // Tap-to-move is off: a tap on any face-up card of the columns moves nothing.
    for (const Card& c : g.model().table.deck.cards)
        if (c.revealed && c.pile == Pile::Column) {
            // The tap must reach a card, but the clock stands still within the loop; the advance
            // after it gives any move wrongly begun the time to show in the model.
            ASSERT_TRUE(driver().tap(cardName(c.id)));
        }
    advance(400);
    EXPECT_EQ(gameStateToJson(g.model()), where);
    EXPECT_EQ(engine().scenes().find("settings"), nullptr) << "the table removes the settings once shown";
}

TEST_F(SettingsTest, TheBackKeyAndTheBackButtonGoToTheTable) {
    openSettings();
    // The returned table is not needed: the helper throws if the back key leads anywhere else.
    backToTable();
    advance(300);
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(400);
    ASSERT_TRUE(driver().tap("settingsBack"));
    advance(400);
    EXPECT_EQ(engine().scenes().currentName(), "game");
}

TEST_F(SettingsTest, TheTextColourFollowsTheBackgroundsLightness) {
    struct Case {
        int themeNo;
        const char* text;
    } cases[] = {{2, "#fcfcf9"}, {31, "#313133"}, {23, "#313133"}, {1, "#fcfcf9"}, {16, "#fcfcf9"}};
    // The themes alternate between both text colours, and each round starts the app anew, so a
    // colour left over from the round before cannot pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.themeNo);
        preferences::set("currentTheme", c.themeNo);
        // Saved before the restart, so the theme is on disk for the new start to read.
        preferences::save();
        restartApp();
        openSettings();
        for (const char* name : {"settingsBack title", "score name", "score label", "cardTap label"})
            EXPECT_EQ(hex(driver().find(name)->fill), hexOf(c.text)) << name;
        EXPECT_EQ(screenTextColor(c.themeNo), c.text);
    }
}

TEST_F(SettingsTest, ShareRateAndMoreGamesHandTheirAddressesToThePlatform) {
    openSettings();
    // The last buttons lie at the bottom of the scrolling area.
    auto* s = dynamic_cast<Settings*>(engine().scenes().current());
    // Sets the position directly, so no time need pass before the tap, unlike the turn of the
    // wheel in scrollToEnd().
    s->frame.scroll->scrollTo(s->frame.scroll->scrollRange());
    ASSERT_TRUE(driver().tap("shareButton"));
    EXPECT_EQ(services().lastShare,
              "\xE2\x99\xA0\xEF\xB8\x8F\xE2\x99\xA5\xEF\xB8\x8F Challenge yourself with the ultimate Solitaire "
              "experience! Play now and enjoy a classic card game! \xF0\x9F\x83\x8F\xF0\x9F\x8E\x89 Download and "
              "share the fun! " +
                  std::string(config::appStoreUrl));
    ASSERT_TRUE(driver().tap("rateButton"));
    EXPECT_EQ(services().lastUrl, config::appStoreUrl);
    ASSERT_TRUE(driver().tap("moreGamesButton"));
    EXPECT_EQ(services().lastUrl, config::developerStoreUrl);
    // Handing over an address must not change the scene: the player finds the settings still
    // there.
    EXPECT_EQ(engine().scenes().currentName(), "settings");
}

TEST_F(SettingsTest, TheStatisticsButtonSavesAndTheScreenStaysBuilt) {
    openSettings();
    preferences::set("hintCount", 42);  // changed elsewhere, stored at the next save point
    step("hint", "right");  // a selector in a state of its own
    // Kept only to compare identity: an equal pointer after the visit shows that the screen was
    // not rebuilt.
    auto* before = engine().scenes().current();
    scrollToEnd();
    ASSERT_TRUE(driver().tap("statsButton"));
    EXPECT_EQ(storedConfig("hintCount"), 42);
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "stats");
    driver().key("back");
    advance(400);
    ASSERT_EQ(engine().scenes().currentName(), "settings");
    EXPECT_EQ(engine().scenes().current(), before) << "the same screen, not a new one";
    // The step right wrapped from Highlight, the second of two options, to Move Cards; the label
    // still showing it means the selector kept its state.
    EXPECT_EQ(label("hint"), "Move Cards");
    EXPECT_EQ(engine().scenes().find("stats"), nullptr) << "the statistics are built afresh each visit";
}

TEST_F(SettingsTest, ButtonsAnswerOnlyOnceTheScreenHasAppeared) {
    openTable();
    advance(300);
    ASSERT_TRUE(driver().tap("settingsButton"));
    advance(150);  // the table fades out, the settings have not appeared yet
    // The result of the tap is left unchecked, as only the stored position matters; the advance
    // after it lets the change of scene finish before that is read.
    driver().tap("layout right");
    advance(400);
    EXPECT_EQ(preferences::getString("gamePosition"), "left");
}

// ---------------------------------------------------------------- the warning notice

TEST_F(SettingsTest, TheNoticeShowsAtEachDrawChangeAndOkayAndBackCloseIt) {
    openSettings();
    // A value put there on purpose, so that finding it empty shows the notice cleared it.
    md().action = "cancel";
    step("cardsToDraw", "right");
    ASSERT_EQ(engine().scenes().overlayName(), "warning");
    EXPECT_EQ(md().action, "") << "emptied once the notice has appeared";
    ASSERT_TRUE(driver().tap("okayButton"));
    // Set at the tap itself, before the notice has begun to fade away.
    EXPECT_EQ(md().action, "new");
    advance(250);
    EXPECT_EQ(engine().scenes().overlayName(), "warning") << "a 300 ms fade";
    // 350 ms after the tap, past the 300 ms fade that was still running at 250.
    advance(100);
    EXPECT_EQ(engine().scenes().overlayName(), "");

    // Twice in a row; the back key closes it in 100 ms and leaves action alone.
    step("cardsToDraw", "right");
    ASSERT_EQ(engine().scenes().overlayName(), "warning");
    EXPECT_EQ(md().action, "");
    // Another marker: the back key must neither empty it nor put "new" in its place.
    md().action = "kept";
    driver().key("back");
    advance(120);
    EXPECT_EQ(engine().scenes().overlayName(), "");
    EXPECT_EQ(md().action, "kept");
    EXPECT_EQ(engine().scenes().currentName(), "settings");
    EXPECT_EQ(preferences::getInt("cardsToDraw"), 3) << "3, 1, then 3 again";

    // While it shows, the settings beneath hear nothing.
    step("cardsToDraw", "left");
    // The step just before brought the notice up again, so this tap lands on a covered arrow and
    // the position must stay "left".
    driver().tap("layout right");
    advance(300);
    EXPECT_EQ(preferences::getString("gamePosition"), "left");
}

}  // namespace

namespace {

// The settings screen scrolls: a drag that starts on a button scrolls and presses nothing, a
// press that stays put presses.
TEST_F(SettingsTest, ADragOnAButtonScrollsAndAStillPressPresses) {
    openSettings();
    auto* s = dynamic_cast<Settings*>(engine().scenes().current());
    // With no range the drag below could not scroll, and the test would show nothing.
    ASSERT_GT(s->frame.scroll->scrollRange(), 0) << "the phone's screen needs scrolling";
    float x, y;
    ASSERT_TRUE(driver().centre("moreGamesButton", x, y));
    driver().dragFromTo(x, y, x, y - 30, 6);
    // The finger goes up by 30 and the content follows, but no further than its end: a range of 20
    // would stop it at 20.
    EXPECT_NEAR(s->frame.scroll->scrollY(), std::min(30.f, s->frame.scroll->scrollRange()), 1e-3);
    EXPECT_EQ(services().lastUrl, "") << "a scroll is no press";
    // Longer than the 200 ms fade, so a pressed look still there would be one that was never taken
    // away.
    advance(300);
    EXPECT_NEAR(driver().find("moreGamesButton icon")->alpha, 0, 1e-3) << "the pressed look went with the cancel";

    // About 3.6 units from the centre, against 30 for the drag above: short enough to count as a
    // press and not a scroll.
    pressAndLiftAway("moreGamesButton", 2, 3);  // a finger that hardly moves
    EXPECT_EQ(services().lastUrl, config::developerStoreUrl);
}

}  // namespace
