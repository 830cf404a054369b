// Desktop stand-in for the interstitial service: it "loads" an advert the moment one is
// requested and "closes" it the moment it is shown, sending the same events a phone's service
// sends, so that the game's flow around adverts runs and can be tested everywhere.
#include "ads/adMethod.h"

#include <cmath>
#include <string>

#include "app/md.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace sol::adMethod {

namespace {

enum class AdEvent { Init, Loaded, Displayed, Closed, Clicked, Failed };

void request();

void onEvent(AdEvent ev, const std::string& type) {
    Md& m = md();
    switch (ev) {
    case AdEvent::Init:
        eng::log::line("Admob event: initialization successful");
        if (m.adsEnabled) request();
        break;
    case AdEvent::Loaded:
        eng::log::line("Admob event: " + type + " ad loaded successfully");
        if (type == "interstitial") m.adPlayable = true;
        break;
    case AdEvent::Displayed:
        eng::log::line("Admob event: " + type + " ad displayed");
        break;
    case AdEvent::Closed:
        eng::log::line("Admob event: " + type + " ad closed/hidden/completed closed");
        if (type == "interstitial") {
            m.adPlayable = false;
            m.lastAdPlayedTime = eng::hasEngine() ? std::floor(eng::engine().services().wallClockSeconds()) : 0;
            request();
        }
        break;
    case AdEvent::Clicked:
        eng::log::line("Admob event: " + type + " ad clicked/tapped");
        break;
    case AdEvent::Failed:
        eng::log::line("Admob event: " + type + " ad failed to load");
        m.adStatus = "error";
        break;
    }
}

// The stand-in always has an advert to give.
void request() {
    eng::log::line("Admob: requesting an interstitial for " + md().interstitialAdID);
    onEvent(AdEvent::Loaded, "interstitial");
}

}  // namespace

void initAdmob() {
    eng::log::line("Admob: initialising the desktop stand-in, test mode off");
    onEvent(AdEvent::Init, "");
}

void loadAdmobIntAd() {
    if (md().adsEnabled && !md().intAdPlayable) request();
}

void showAdmobIntAd() {
    if (!md().adsEnabled) return;
    if (!md().adPlayable) {
        eng::log::line("Admob: no interstitial loaded, nothing shown");
        return;
    }
    eng::log::line("Admob: showing interstitial");
    onEvent(AdEvent::Displayed, "interstitial");
    onEvent(AdEvent::Closed, "interstitial");
}

}  // namespace sol::adMethod
