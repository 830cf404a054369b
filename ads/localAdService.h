// The advert service of a build without a network one. It behaves like a phone's: a load takes
// time and may fail, and a shown interstitial covers the whole screen above every scene until
// the player closes it. What it shows is a house advert of our own.
//
// Invariants
//   - Every event leaves through a timer of its own, so it reaches the handler between frames
//     and never from inside init(), load() or show().
//   - One interstitial at a time: loaded → shown (then no longer loaded) → closed.
//   - While the advert shows it takes every touch (the engine's front layer) and every key (a
//     listener heard first); nothing beneath hears them. The back key closes it at once; the
//     close button answers only after closeDelayMs, so the tap that started a new game cannot
//     close it by accident.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/adService.h"
#include "engine/engine.h"
#include "screens/button.h"
#include "screens/keyFocus.h"

namespace sol {

struct LocalAdSettings {
    double loadMs = 2000;        // a load answers after this long
    double closeDelayMs = 1500;  // the close button answers after this long
    bool failLoads = false;      // every load answers "failed"
    bool neverInit = false;      // initialisation never answers
    bool adsOff = false;         // no adverts this run, as with the preference adsEnabled false
};

inline constexpr const char* localAdSettingsHelp =
    "App settings (--set NAME=VALUE, repeatable):\n"
    "  adLoadMs=N       an advert takes N ms to load (default 2000)\n"
    "  adCloseMs=N      the advert's close button answers after N ms (default 1500)\n"
    "  adLoad=fail      every advert load fails\n"
    "  adInit=never     the advert service never answers its initialisation\n"
    "  ads=off          no adverts (as with the preference adsEnabled false)\n";

// The settings from the shell's app settings; an unknown name or a bad value is logged and
// leaves the default.
LocalAdSettings readLocalAdSettings(const eng::AppSettings& appSettings);

// What the house advert's "Try a theme" button opens once the advert has closed (the app's
// theme selector); nothing when empty.
using HouseAdTarget = std::function<void()>;

// Start-up: gives the engine the local service unless the platform gave it one, and applies
// "ads=off" to md. Runs after md's advert fields are set.
void useLocalAdService(eng::Engine& e, const eng::AppSettings& appSettings, HouseAdTarget target = {});

class LocalAdService : public eng::AdService {
public:
    LocalAdService(eng::Engine& e, LocalAdSettings settings, HouseAdTarget target = {});
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    void init(Handler handler, bool testMode) override;
    void load(eng::AdType type, const std::string& unitId) override;
    void show(eng::AdType type) override;


private:
    void emit(eng::AdEventKind kind, eng::AdType type, const std::string& name);
    void buildView();
    void close();
    bool onKey(const eng::KeyEvent& k);
    // A tap on the picture is the advertiser's: logged as a click. On its "Try a theme" button
    // (opens true) the advert also closes and the target opens.
    bool onAdvertTouch(const eng::TouchEvent& t, eng::DisplayObject& area, bool opens);

    eng::Engine& e_;
    LocalAdSettings settings_;
    HouseAdTarget target_;
    Handler handler_;
    bool testMode_ = false;
    bool loaded_ = false;
    eng::TimerId loadTimer_;
    std::vector<eng::TimerId> outbox_;  // events on their way to the handler

    // The interstitial while it shows.
    eng::GroupPtr view_;
    eng::ObjPtr advert_;
    std::unique_ptr<KeyFocus> keys_;  // the close button's focus, fed by onKey
    std::unique_ptr<Button> close_;  // answers (canTouch) once closeDelayMs has passed (a timer bound to view_)
    eng::ListenerId keyListener_;
    int advertTouch_ = -1;  // the touch that began on the advert, or -1
};

}  // namespace sol
