// The start-up sequence, the scene list and the three app-wide handlers (keys, lifecycle,
// unhandled errors). The order of the sequence matters: md's screen fields before anything
// that lays out, the preferences before the themes, the themes before the first colouring.
#include "app/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ads/adMethod.h"
#include "ads/localAdService.h"
#include "app/config.h"
#include "app/md.h"
#include "app/sceneNames.h"
#include "engine/log.h"
#include "hints/shuffles.h"
#include "hints/scene/simulation.h"
#include "screens/newGame.h"
#include "screens/winPanel.h"
#include "screens/settings.h"
#include "screens/splashscreen.h"
#include "screens/stats.h"
#include "screens/theme.h"
#include "screens/themeSelector.h"
#include "screens/warning.h"
#include "storage/gamesave.h"
#include "storage/preferences.h"
#include "table/scene/game.h"

namespace sol {

namespace {

bool onKey(eng::Engine& e, const eng::KeyEvent& k) {
    if (k.phase != eng::KeyPhase::Up) return false;
    eng::Scene* front = e.scenes().front();
    if (k.keyName == "back" || k.keyName == "b") {
        if (front) front->onBackButtonEvent();
        return true;  // keeps the platform from leaving the app
    }
    if (k.keyName == "s") e.services().captureScreenToAlbum();
    return false;
}

// The time played is the sum of the foreground periods; each is counted once, even if the
// platform repeats a suspend or sends a resume without a suspend before it.
struct Lifecycle {
    double periodStartMs = 0;
    bool inForeground = true;

    void on(eng::Engine& e, eng::SystemEvent ev) {
        eng::Scene* front = e.scenes().front();
        switch (ev) {
        case eng::SystemEvent::Start:
            adMethod::initAdmob();
            periodStartMs = 0;
            inForeground = true;
            break;
        case eng::SystemEvent::Suspend: {
            const double periodMs = e.now() - periodStartMs;
            if (front) front->onApplicationSuspend();
            if (inForeground) {
                preferences::add("gamesPlayedTime", std::max(0.0, periodMs) / 1000.0);
                inForeground = false;
            }
            preferences::save();
            break;
        }
        case eng::SystemEvent::Resume:
            if (front) front->onApplicationResume();
            if (!inForeground) {
                periodStartMs = e.now();
                inForeground = true;
            }
            break;
        case eng::SystemEvent::Exit:
            break;
        }
    }
};

bool onUnhandledError(const std::string& message) {
    if (md().deviceEnvironment == "simulator") return false;  // the platform's own report
    // The game in memory may be inconsistent now: make sure the next start deals afresh.
    bool cleared = gamesave::prettySave(eng::engine().files(), gamesave::Json::object(), "gameState.json");
    cleared = gamesave::prettySave(eng::engine().files(), gamesave::Json::object(), "history.json") && cleared;
    eng::log::line("Unhandled error: " + message + (cleared ? "; the saved game was cleared"
                                                             : "; the saved game could not be cleared"));
    return true;
}

void makeBackground(eng::Engine& e) {
    Md& m = md();
    m.background = eng::addRect(&e.backgroundLayer(), m.cwc, m.chc, m.acw, m.ach);
    m.background->name = "background";
    m.background->sendToBack();
    theme::setTheme(m.background, "bg");
    m.background->alpha = 0;  // the splash screen makes it visible when it has gone
}

}  // namespace

void registerScenes(eng::Engine& e) {
    auto& s = e.scenes();
    s.registerScene(kScenes.splashscreen, [] { return std::make_unique<Splashscreen>(); });
    s.registerScene(kScenes.game, [] { return std::make_unique<Game>(); });
    s.registerScene(kScenes.newGame, [] { return std::make_unique<NewGame>(); });
    s.registerScene(kScenes.winPanel, [] { return std::make_unique<WinPanel>(); });
    s.registerScene(kScenes.themeSelector, [] { return std::make_unique<ThemeSelector>(); });
    s.registerScene(kScenes.settings, [] { return std::make_unique<Settings>(); });
    s.registerScene(kScenes.warning, [] { return std::make_unique<Warning>(); });
    s.registerScene(kScenes.stats, [] { return std::make_unique<Stats>(); });
    s.registerScene(kScenes.simulation, [] { return std::make_unique<Simulation>(1); });
    s.registerScene(kScenes.simulation2, [] { return std::make_unique<Simulation>(2); });
}

void startApp(eng::Engine& e, const StartOptions& opts) {
    eng::Services& services = e.services();
    services.setSystemBarMode(eng::SystemBarMode::ImmersiveSticky);
    services.hideStatusBar();

    Md& m = md();
    m.developerMode = false;
    const double wallSeconds = services.wallClockSeconds();
    e.random().seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(wallSeconds)));

    const eng::ScreenMetrics& screen = e.screen();
    fillScreenFields(m, screen.windowSize.width, screen.windowSize.height, services.statusBarHeight());
    m.deviceEnvironment = services.environment();

    m.font = "Figtree-Bold.ttf";
    m.font2 = "Figtree-Medium.ttf";
    m.gameVersion = 5;

    // A kill between the renames of the game's save leaves its history in a temporary: it is
    // put in place before the clean-up would remove it, so the game keeps its undo.
    gamesave::finishInterruptedPair(eng::engine().files(), "gameState.json", "history.json");
    gamesave::removeInterruptedSaves(eng::engine().files());
    if (!preferences::load(eng::engine().files()))
        services.notice("Your saved settings were damaged and set aside");
    theme::initThemes();
    theme::setCurrentTheme(preferences::getInt("currentTheme"));
    shuffles().prepare(eng::engine().files());  // each list is read when first needed

    // The stored "gameVersion" would be compared with m.gameVersion here; no stored data has
    // needed converting between versions, so nothing is done and the stored number stays.

    m.adPlayable = false;
    m.intAdPlayable = false;
    m.adsEnabled = preferences::getBool("adsEnabled");
    m.lastAdPlayedTime = std::floor(wallSeconds);
    m.sound = preferences::getBool("sound");
    m.currentTheme = preferences::getInt("currentTheme");
    m.prevTheme = m.currentTheme;
    m.vibrate = preferences::get("vibrate");
    m.music = preferences::get("music");

    m.interstitialAdID = config::interstitialAdID;
    m.splashScreenBGColor = "#1a1b20";
    // The house advert's "Try a theme": the theme selector over the table, as its own button
    // opens it, when the advert closes over the table alone.
    useLocalAdService(e, opts.settings, [&e] {
        auto* table = dynamic_cast<Game*>(e.scenes().current());
        if (table && !e.scenes().overlay()) table->showThemes();
    });

    makeBackground(e);

    registerScenes(e);
    if (opts.gotoSplash) {
        const std::string first = opts.firstScene.empty() ? kScenes.splashscreen : opts.firstScene;
        if (e.scenes().isRegistered(first)) {
            e.scenes().changeScene(first, 200);
        } else {
            eng::log::line("Unknown first scene \"" + first + "\"; opening the splash screen");
            e.scenes().changeScene(kScenes.splashscreen, 200);
        }
    }

    e.setUnhandledErrorHandler(onUnhandledError);
    // The app's own listeners live as long as the engine: bound to no object.
    e.addKeyListener([&e](const eng::KeyEvent& k) { return onKey(e, k); });
    auto lifecycle = std::make_shared<Lifecycle>();
    e.addSystemListener([&e, lifecycle](eng::SystemEvent ev) { lifecycle->on(e, ev); });
}

}  // namespace sol
