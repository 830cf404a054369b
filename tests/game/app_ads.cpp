// Interstitial adverts, headless with the clock stepped: the cycle of load, show at a confirmed
// new game, close and reload with the local service; what the player can and cannot touch
// while one shows; the failures (a failed load, no initialisation, adverts off); and every
// event of the service with its log line and effect, through a scripted service.
//
// Contents
//   AdsTest            the table, the app's start event, the new-game dialog by its buttons
//   the cycle          before the first load, after a close, cancelling, the deal beneath
//   while it shows     touches, keys, the back key, a tap on the advert, suspend and resume
//   failures           a failed load, no initialisation, adverts off
//   the events         each event's log line and effect; the shell's settings
#include <algorithm>
#include <memory>

#include "ads/adMethod.h"
#include "ads/localAdService.h"
#include "app/md.h"
#include "engine/log.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "tests/game/fixture.h"
#include "tests/game/flow_table.h"

using sol::md;

namespace {

// Both delays repeat the defaults that the settings test expects from readLocalAdSettings with no
// settings given. If those defaults change, change these too, because the tests below step the
// clock by them.
constexpr double kLoadMs = 2000;   // the local service's defaults
constexpr double kCloseMs = 1500;
// One frame at 60 a second, about 16.7 ms. Tests step by it after a tap or key so that the
// resulting event can arrive before they look.
constexpr double kStepMs = 1000.0 / 60;

class AdsTest : public GameTest {
protected:
    // The result of the find is dereferenced directly, so call this only once the table has been
    // opened.
    sol::Game& table() { return *dynamic_cast<sol::Game*>(engine().scenes().find("game")); }
    void startWith(eng::AppSettings settings) {
        // The settings go in before the restart, because the app that restartApp builds is the one
        // that has to read them.
        startOptions.settings = std::move(settings);
        restartApp();
    }
    // The app's start event (which initialises advertising) with the table showing.
    void appStarts() {
        openTable();
        // No frame is stepped here, so on return the initialisation event is still pending. The
        // first advance in the test delivers it and starts the load.
        engine().dispatchSystem(eng::SystemEvent::Start);
    }
    void startAndLoad() {
        appStarts();
        // The load is asked for only after the initialisation event, a frame or so after the
        // start, so exactly 2000 ms could fall just short. The extra 100 ms covers that.
        advance(kLoadMs + 100);
        // A fatal assertion in a helper leaves only the helper, and the test body carries on.
        // Later failures in a test may therefore come from this one.
        ASSERT_TRUE(md().adPlayable) << "the first advert should have loaded";
    }
    // New, then a button of the dialog; returns once the dialog has gone.
    void answerNewGame(const std::string& button) {
        // The overlay name is checked on both sides of the answer: 300 ms lets the dialog open and
        // 400 ms lets it go. An advert does not count as an overlay here, so the final empty name
        // holds even when the answer has brought one up.
        ASSERT_TRUE(driver().tap("newButton"));
        advance(300);
        ASSERT_EQ(engine().scenes().overlayName(), "newGame");
        ASSERT_TRUE(driver().tap(button));
        advance(400);
        ASSERT_EQ(engine().scenes().overlayName(), "");
    }
    void confirmNewGame() { answerNewGame("newGameButton"); }
    // The advert is looked for as a node on the stage, not as a scene or overlay, so this works
    // whatever scene is current.
    bool advertShowing() { return engine().stage().findByName("advert") != nullptr; }
    void closeWithTheButton() {
        // The whole delay is waited out first, since an earlier tap on the button would be
        // ignored. The frame after the tap lets the close and its event take effect before the
        // caller checks.
        advance(kCloseMs);
        ASSERT_TRUE(driver().tap("advertClose"));
        advance(kStepMs);
    }
    // Tests read this before an action and expect one more afterwards, so they do not depend on
    // how many deals came earlier.
    int gamesPlayed() { return sol::preferences::getInt("gamesPlayed"); }
    // Counts lines that contain the fragment, not occurrences, so a line holding it twice counts
    // once. Where the capture is created matters: one made after the first load sees only the
    // request for the replacement.
    static int count(const eng::log::Capture& log, const std::string& fragment) {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

// Must match the local service's log text. If that wording changed, the tests expecting one
// request would fail, but those expecting none would go on passing without proving anything.
constexpr const char* kRequest = "Local adverts: loading an interstitial";

// ---------------------------------------------------------------- the cycle

TEST_F(AdsTest, ANewGameBeforeTheFirstAdvertHasLoadedStartsWithoutOne) {
    eng::log::Capture log;
    appStarts();
    EXPECT_FALSE(log.contains("Admob event: initialization successful")) << "events wait for the next frame";
    // At 1000 ms the load is under way but not done. The dialog then takes 300 + 400 ms, so the
    // new game is confirmed at about 1700 ms, still short of 2000. Longer waits here would let the
    // advert load and defeat the test.
    advance(kLoadMs / 2);
    EXPECT_EQ(count(log, kRequest), 1) << "the first advert is asked for at initialisation";
    const int played = gamesPlayed();
    confirmNewGame();
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(gamesPlayed(), played + 1) << "the new deal goes ahead";
    advance(kLoadMs);
    EXPECT_TRUE(md().adPlayable);
    EXPECT_FALSE(advertShowing()) << "a loaded advert waits for the next confirmed game";
}

TEST_F(AdsTest, AnAdvertShowsOverTheNewDealAndItsReplacementMustLoadFirst) {
    startAndLoad();
    // One move is made so that the count of 0 after the dialog proves a fresh deal and not the old
    // game left untouched.
    ASSERT_TRUE(driver().tap("stock"));  // a game in progress
    advance(300);
    ASSERT_EQ(table().model().moveCount, 1);
    const int played = gamesPlayed();
    eng::log::Capture log;
    confirmNewGame();
    ASSERT_TRUE(advertShowing());
    EXPECT_TRUE(log.contains("Admob event: interstitial ad displayed"));
    EXPECT_EQ(gamesPlayed(), played + 1) << "the deal is built beneath the advert";
    EXPECT_EQ(table().model().moveCount, 0);

    // The wall clock is separate from the stepped clock: advance does not move it, so the time is
    // set by hand. It must be moved before the close, which is when the stamp is taken. The stamp
    // is in whole seconds, so 95.5 counts as 95.
    services().wallSeconds += 95.5;
    closeWithTheButton();
    EXPECT_FALSE(advertShowing());
    EXPECT_TRUE(log.contains("Admob event: interstitial ad closed/hidden/completed closed"));
    EXPECT_FALSE(md().adPlayable);
    EXPECT_EQ(md().lastAdPlayedTime, phone.wallSeconds + 95);
    EXPECT_EQ(count(log, kRequest), 1) << "the replacement is asked for at once";

    // This dialog takes about 700 ms of the replacement's 2000, so the second new game comes too
    // early. The further 2000 ms after it completes the load.
    confirmNewGame();
    EXPECT_FALSE(advertShowing()) << "the replacement has not loaded yet";
    advance(kLoadMs);
    ASSERT_TRUE(md().adPlayable);
    confirmNewGame();
    EXPECT_TRUE(advertShowing()) << "once it has, the next new game shows it";
}

// The result panel's New Game is a confirmed new game: the advert rules are the same.
TEST_F(AdsTest, TheResultPanelsNewGameShowsAReadyAdvert) {
    // A game one tap from won: every card is home except the king of spades, taken off the last
    // foundation and put alone in the first column. The layout has to be written before the table
    // opens, since that is when it is read.
    flow::Layout l = flow::allHome();
    l.foundations[3].pop_back();
    l.columns[0] = {cardids::spades(13)};
    flow::writeLayout(l);
    startAndLoad();
    ASSERT_TRUE(driver().tap(cardids::cardName(cardids::spades(13))));
    ASSERT_TRUE(table().model().gameWon);
    // Allows for whatever plays between the winning move and the panel. The panel's button is
    // tapped directly because answerNewGame expects the new-game dialog.
    advance(4000);
    ASSERT_EQ(engine().scenes().overlayName(), "winPanel");
    const int played = gamesPlayed();
    ASSERT_TRUE(driver().tap("winNewGameButton"));
    advance(400);
    EXPECT_TRUE(advertShowing());
    EXPECT_EQ(gamesPlayed(), played + 1) << "the deal is built beneath the advert";
}

TEST_F(AdsTest, CancellingTheDialogNeverShowsAnAdvert) {
    startAndLoad();
    // Two ways out of the dialog are tried, its cancel button and the back key. Neither may use up
    // the loaded advert, so adPlayable is checked after both.
    answerNewGame("cancelButton");
    EXPECT_FALSE(advertShowing());
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    driver().key("back");  // the dialog dismissed, no answer
    advance(400);
    EXPECT_FALSE(advertShowing());
    EXPECT_TRUE(md().adPlayable) << "the advert stays for the next confirmed game";
}

// ---------------------------------------------------------------- while it shows

TEST_F(AdsTest, WhileAnAdvertShowsNothingBeneathHearsATouchOrAKey) {
    startAndLoad();
    confirmNewGame();
    ASSERT_TRUE(advertShowing());
    // The advert appeared at most 400 ms before this, so with these 500 ms and the 300 below it is
    // at most 1200 ms old when the close button is first tapped, inside its 1500 ms delay.
    // Lengthening either wait could let that tap close it.
    advance(500);

    // A true result from tap or key does not mean that anything acted on it, as the ignored close
    // button shows. Each one is therefore followed by a check of its effect: the overlay name, the
    // capture count, or the advert still being there.
    EXPECT_TRUE(driver().tap("newButton"));  // under the advert
    advance(300);
    EXPECT_EQ(engine().scenes().overlayName(), "") << "the table's button heard the touch";
    EXPECT_TRUE(driver().tap("advertClose")) << "present but not answering yet";
    EXPECT_TRUE(advertShowing()) << "the close button answers only after a delay";
    for (const char* key : {"u", "r", "h", "s", "m"}) EXPECT_TRUE(driver().key(key)) << key;
    EXPECT_EQ(services().captures, 0) << "the screenshot key reached the app";
    EXPECT_TRUE(advertShowing());

    eng::log::Capture log;
    ASSERT_TRUE(driver().tap("advertImage"));
    advance(kStepMs);
    EXPECT_TRUE(log.contains("Admob event: interstitial ad clicked/tapped"));
    EXPECT_TRUE(advertShowing()) << "a tap on the advert opens nothing and closes nothing";
    EXPECT_EQ(services().lastUrl, "");

    // From here the close button answers, so what keeps the advert open through the press and
    // cancel is the cancel itself and not the delay.
    advance(kCloseMs);
    ASSERT_TRUE(driver().press("advertClose"));
    advance(100);
    EXPECT_GT(driver().find("advertClose icon")->alpha, 0) << "pressed, the ring lights up";
    // A default colour means no fill was applied, which is how the test tells that the theme's
    // pressed style stayed away.
    EXPECT_EQ(driver().find("advertClose")->fill, eng::Color{}) << "in its own colours, not the theme's";
    driver().cancel("advertClose");
    advance(kStepMs);
    EXPECT_TRUE(advertShowing()) << "a cancelled touch closes nothing";
    ASSERT_TRUE(driver().tap("advertClose"));
    advance(kStepMs);
    EXPECT_FALSE(advertShowing());
    EXPECT_TRUE(driver().tap("newButton"));
    advance(300);
    EXPECT_EQ(engine().scenes().overlayName(), "newGame") << "the table hears touches again";
}

// By keys alone: Enter presses the focused close only once it answers, as a tap would.
TEST_F(AdsTest, EnterOnTheFocusedCloseClosesTheAdvertOnceItAnswers) {
    startAndLoad();
    confirmNewGame();
    ASSERT_TRUE(advertShowing());
    // At most 400 ms have passed since the advert appeared, so the first Enter falls within the
    // delay. It is still consumed, and the refusal is spoken instead of being silent.
    EXPECT_TRUE(driver().key("tab"));  // shows the focus on the close
    EXPECT_TRUE(driver().key("enter"));
    advance(kStepMs);
    EXPECT_TRUE(advertShowing()) << "the close does not answer yet";
    EXPECT_EQ(services().announcements.back(), "Close advertisement, button: not available now");
    advance(kCloseMs);
    EXPECT_TRUE(driver().key("enter"));
    advance(kStepMs);
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(engine().scenes().currentName(), "game");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The score and whatever follows it are left out of the comparison.
    EXPECT_EQ(services().announcements.back().rfind("Table. Score: ", 0), 0u)
        << "the table in front again is said, as back from settings: " << services().announcements.back();
}

TEST_F(AdsTest, TheHouseAdvertsTryAThemeClosesItAndOpensTheThemeSelector) {
    startAndLoad();
    confirmNewGame();
    ASSERT_TRUE(advertShowing());
    eng::log::Capture log;
    ASSERT_TRUE(driver().tap("advertTryTheme"));  // at once: only the ✕ waits
    advance(kStepMs);
    EXPECT_TRUE(log.contains("Admob event: interstitial ad clicked/tapped")) << "still the advert's click";
    EXPECT_TRUE(log.contains("Admob event: interstitial ad closed/hidden/completed closed"));
    EXPECT_FALSE(advertShowing());
    // The advert goes within a frame, but the selector is an overlay that needs time to open, so
    // its name is checked only after this wait.
    advance(300);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector");
    EXPECT_EQ(count(log, kRequest), 1) << "the next advert is asked for, as after any close";
}

TEST_F(AdsTest, TheBackKeyClosesAnAdvert) {
    for (const char* key : {"back", "b"}) {
        SCOPED_TRACE(key);
        // Each key gets a fresh app, so the second starts from a first load and not from the
        // replacement requested by the first key's close.
        restartApp();
        startAndLoad();
        confirmNewGame();
        ASSERT_TRUE(advertShowing());
        eng::log::Capture log;
        // Pressed without waiting for the close delay: the back keys work at once, unlike the
        // close button and Enter.
        EXPECT_TRUE(driver().key(key)) << "consumed: the app is not left";
        advance(kStepMs);
        EXPECT_FALSE(advertShowing());
        EXPECT_TRUE(log.contains("Admob event: interstitial ad closed/hidden/completed closed"));
        EXPECT_EQ(engine().scenes().overlayName(), "");
        EXPECT_EQ(engine().scenes().currentName(), "game");
        EXPECT_EQ(count(log, kRequest), 1);
    }
}

TEST_F(AdsTest, ASuspendAndResumeWhileAnAdvertShows) {
    startAndLoad();
    confirmNewGame();
    ASSERT_TRUE(advertShowing());
    engine().dispatchSystem(eng::SystemEvent::Suspend);
    // The save is read back from storage, not from the table, so this shows that the suspend event
    // itself wrote it. A move count of 0 identifies the new deal.
    const auto saved = sol::gamesave::load(engine().files(), "gameState.json");
    ASSERT_TRUE(saved && saved->contains("deck")) << "the table saves the new deal beneath the advert";
    EXPECT_EQ((*saved)["moveCount"], 0);
    EXPECT_GT(sol::preferences::getNumber("gamesPlayedTime"), 0);
    // These ten seconds also use up the close delay. Without them the advert would be at most 700
    // ms old at the tap on its close button below, and the tap would be ignored.
    advance(10'000);
    engine().dispatchSystem(eng::SystemEvent::Resume);
    EXPECT_TRUE(advertShowing()) << "the advert is still there after the resume";

    EXPECT_TRUE(driver().tap("newButton"));
    advance(300);
    EXPECT_EQ(engine().scenes().overlayName(), "") << "and still takes every touch";
    eng::log::Capture log;
    ASSERT_TRUE(driver().tap("advertClose"));
    advance(kStepMs);
    EXPECT_FALSE(advertShowing());
    EXPECT_TRUE(log.contains("closed/hidden/completed closed"));
    advance(kLoadMs);
    EXPECT_TRUE(md().adPlayable) << "the cycle goes on";
}

// ---------------------------------------------------------------- failures

TEST_F(AdsTest, AFailedLoadSetsTheErrorAndRequestsNothingMore) {
    startWith({{"adLoad", "fail"}});
    // Captured from before the start, so the single request counted at the end is the first one,
    // and covers the failure, both new games and the long wait.
    eng::log::Capture log;
    appStarts();
    advance(kLoadMs + 100);
    EXPECT_TRUE(log.contains("Admob event: interstitial ad failed to load"));
    EXPECT_EQ(md().adStatus, "error");
    EXPECT_FALSE(md().adPlayable);
    const int played = gamesPlayed();
    confirmNewGame();
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(gamesPlayed(), played + 1);
    // Thirty times the load delay, long enough to expose a retry on a timer. The new game after it
    // checks that a confirmed deal does not trigger a retry either.
    advance(60'000);
    confirmNewGame();
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(count(log, kRequest), 1) << "nothing is asked for again until the next start";
}

TEST_F(AdsTest, WithoutAnInitialisationEventNothingIsRequested) {
    startWith({{"adInit", "never"}});
    eng::log::Capture log;
    appStarts();
    // The first request hangs on the initialisation event, so with that event withheld even a
    // minute brings none.
    advance(60'000);
    EXPECT_FALSE(log.contains("Admob event"));
    EXPECT_EQ(count(log, kRequest), 0);
    const int played = gamesPlayed();
    confirmNewGame();
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(gamesPlayed(), played + 1) << "the game is unaffected";
}

TEST_F(AdsTest, AdvertsOffShowAndRequestNothing) {
    // Adverts can be turned off from the stored preference or from the shell's settings, and
    // either alone is enough. Each case sets just one of them.
    struct Case {
        const char* what;
        const char* config;
        eng::AppSettings settings;
    } cases[] = {
        {"the preference", R"({"adsEnabled": false})", {}},
        {"the shell's setting", "{}", {{"ads", "off"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the restart, which reads it. The second case writes an empty document so
        // that the first case's preference does not carry over and hide a broken setting.
        writeDoc("config.json", c.config);
        startWith(c.settings);
        EXPECT_FALSE(md().adsEnabled);
        eng::log::Capture log;
        appStarts();
        advance(kLoadMs * 2);
        EXPECT_TRUE(log.contains("Admob event: initialization successful"));
        // Called directly, past the usual cycle, to show that the request itself checks the
        // switch. The show call further down does the same for showing, where no advert is ready
        // either.
        sol::adMethod::loadAdmobIntAd();
        advance(kLoadMs * 2);
        EXPECT_EQ(count(log, kRequest), 0);
        EXPECT_FALSE(md().adPlayable);
        confirmNewGame();
        sol::adMethod::showAdmobIntAd();
        EXPECT_FALSE(advertShowing());
    }
}

// ---------------------------------------------------------------- the events

// A service the test answers for: it records the calls and hands events to the handler.
struct ScriptedAds : eng::AdService {
    Handler handler;
    std::vector<bool> inits;  // the test-mode flag of each init
    std::vector<std::string> loads, shows;
    void init(Handler h, bool testMode) override {
        handler = std::move(h);
        inits.push_back(testMode);
    }
    void load(eng::AdType type, const std::string& unitId) override {
        loads.push_back(std::string(eng::adTypeName(type)) + " " + unitId);
    }
    void show(eng::AdType type) override { shows.push_back(eng::adTypeName(type)); }
};

TEST_F(AdsTest, EveryEventHasItsLogLineAndItsEffect) {
    using K = eng::AdEventKind;
    using T = eng::AdType;
    // Built in the form that ScriptedAds::load records, type name then unit id, so the expected
    // loads can be compared as plain strings.
    const std::string unit = "interstitial " + md().interstitialAdID;
    // Only interstitial events change the cycle. A closed interstitial takes adPlayable from true
    // to false, requests the unit again and stamps the time, while a closed rewarded advert is
    // logged and leaves all three alone. The starting flag is chosen so that a wrong change would
    // show.
    struct Case {
        eng::AdEvent event;
        const char* line;  // "" for none
        bool playableBefore, playableAfter;
        std::vector<std::string> loads;
        const char* adStatus;
        bool stamped;  // lastAdPlayedTime set to now
    } cases[] = {
        {{K::Init, T::Interstitial, "init"}, "Admob event: initialization successful", false, false, {unit}, "", false},
        {{K::Loaded, T::Interstitial, "loaded"}, "Admob event: interstitial ad loaded successfully", false, true, {}, "", false},
        {{K::Loaded, T::Banner, "loaded"}, "Admob event: banner ad loaded successfully", false, false, {}, "", false},
        {{K::Displayed, T::Interstitial, "displayed"}, "Admob event: interstitial ad displayed", true, true, {}, "", false},
        {{K::Closed, T::Interstitial, "hidden"}, "Admob event: interstitial ad closed/hidden/completed hidden", true, false, {unit}, "", true},
        {{K::Closed, T::Rewarded, "completed"}, "Admob event: rewarded ad closed/hidden/completed completed", true, true, {}, "", false},
        {{K::Clicked, T::Interstitial, "clicked"}, "Admob event: interstitial ad clicked/tapped", true, true, {}, "", false},
        {{K::Failed, T::Interstitial, "failed"}, "Admob event: interstitial ad failed to load", false, false, {}, "error", false},
        {{K::Other, T::Rewarded, "reward"}, "", true, true, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line[0] ? c.line : c.event.name);
        restartApp();
        auto owned = std::make_unique<ScriptedAds>();
        // The reference is taken before ownership moves to the engine. It stays good only while
        // the engine keeps this service, so it must not be used past the next restart.
        ScriptedAds& ads = *owned;
        // Installed before the start event, because that event is what calls init and so hands
        // over the handler used below.
        engine().setAdService(std::move(owned));
        engine().dispatchSystem(eng::SystemEvent::Start);
        ASSERT_EQ(ads.inits, std::vector<bool>{false}) << "initialised once, test mode off";
        // Set after the start so that nothing in initialisation can overwrite it.
        md().adPlayable = c.playableBefore;
        services().wallSeconds += 42.7;

        // Opened after the start, so it holds only what this event logs. The comparison is with
        // the whole list: an extra line fails as surely as a missing one.
        eng::log::Capture log;
        ads.handler(c.event);
        if (c.line[0]) EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        else EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(md().adPlayable, c.playableAfter);
        EXPECT_EQ(ads.loads, c.loads);
        EXPECT_EQ(md().adStatus, c.adStatus);
        // Without a stamp the value is still the wall time the app started with, not zero. With
        // one it is the start plus 42, the whole seconds of 42.7.
        EXPECT_EQ(md().lastAdPlayedTime, c.stamped ? phone.wallSeconds + 42 : phone.wallSeconds);
        EXPECT_TRUE(ads.shows.empty());
    }
}

TEST_F(AdsTest, ShowAsksTheServiceOnlyWhenAdvertsAreOn) {
    auto owned = std::make_unique<ScriptedAds>();
    ScriptedAds& ads = *owned;
    engine().setAdService(std::move(owned));
    // No start event has been sent and no advert has loaded, yet the call reaches the service.
    // Being switched on is the condition tested here, not being ready.
    sol::adMethod::showAdmobIntAd();
    EXPECT_EQ(ads.shows, std::vector<std::string>{"interstitial"});
    sol::adMethod::loadAdmobIntAd();
    EXPECT_EQ(ads.loads.size(), 1u);
    // The switch is changed while the app runs and is looked at on each call, so it takes effect
    // at once. Both counts staying at 1 shows that neither call got through.
    md().adsEnabled = false;
    sol::adMethod::showAdmobIntAd();
    sol::adMethod::loadAdmobIntAd();
    EXPECT_EQ(ads.shows.size(), 1u);
    EXPECT_EQ(ads.loads.size(), 1u);
}

TEST_F(AdsTest, TheShellsSettingsAreReadOrReported) {
    // Settings are an ordered list of pairs, so a name can appear twice and the later one wins:
    // fail then ok loads normally. A delay of 0 is accepted. A negative, too large or empty
    // number, an unknown value and an unknown name are each reported, and the defaults stay in
    // place.
    struct Case {
        eng::AppSettings in;
        double loadMs, closeMs;
        bool failLoads, neverInit, adsOff;
        bool reported;
    } cases[] = {
        {{}, 2000, 1500, false, false, false, false},
        {{{"adLoadMs", "350"}, {"adCloseMs", "0"}}, 350, 0, false, false, false, false},
        {{{"adLoad", "fail"}, {"adInit", "never"}, {"ads", "off"}}, 2000, 1500, true, true, true, false},
        {{{"adLoad", "fail"}, {"adLoad", "ok"}}, 2000, 1500, false, false, false, false},
        {{{"adLoadMs", "-5"}}, 2000, 1500, false, false, false, true},
        {{{"adLoadMs", "9000000"}}, 2000, 1500, false, false, false, true},
        {{{"adLoadMs", ""}}, 2000, 1500, false, false, false, true},
        {{{"adInit", "sometimes"}}, 2000, 1500, false, false, false, true},
        {{{"colour", "red"}}, 2000, 1500, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.empty() ? "none" : c.in[0].first + "=" + c.in[0].second);
        eng::log::Capture log;
        const sol::LocalAdSettings s = sol::readLocalAdSettings(c.in);
        EXPECT_EQ(s.loadMs, c.loadMs);
        EXPECT_EQ(s.closeDelayMs, c.closeMs);
        EXPECT_EQ(s.failLoads, c.failLoads);
        EXPECT_EQ(s.neverInit, c.neverInit);
        EXPECT_EQ(s.adsOff, c.adsOff);
        // Compared both ways, so a valid setting that logs an error fails just as an invalid one
        // that passes silently does.
        EXPECT_EQ(log.contains("Setting error"), c.reported);
    }
}

TEST_F(AdsTest, TheLoadDelayIsTheSetting) {
    startWith({{"adLoadMs", "5000"}});
    appStarts();
    // The checks fall at about 4900 and 5100 ms, either side of the setting. At the first, the
    // default of 2000 would long since have loaded the advert, so a setting that was ignored would
    // be caught there.
    advance(4900);
    EXPECT_FALSE(md().adPlayable);
    advance(200);
    EXPECT_TRUE(md().adPlayable);
}

}  // namespace
