// The advert module: the calls into the advert service and the handler of its events, with
// the log line of every event.
#include "ads/adMethod.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/md.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace sol::adMethod {

namespace {

// Filled by showAdmobIntAd and emptied by the Closed event. It holds one callback at most, so a
// later show replaces an earlier one.
std::function<void()> whenClosed;  // the shown interstitial's closing, for whoever showed it

// Null without an engine as well as without a service in it, so callers test the result.
eng::AdService* service() { return eng::hasEngine() ? eng::engine().adService() : nullptr; }

// Only starts the load: the answer comes later to onEvent, as Loaded or Failed.
void request() {
    if (eng::AdService* ads = service()) ads->load(eng::AdType::Interstitial, md().interstitialAdID);
}

void onEvent(const eng::AdEvent& ev) {
    Md& m = md();
    const std::string type = eng::adTypeName(ev.type);
    const bool interstitial = ev.type == eng::AdType::Interstitial;
    switch (ev.kind) {
    case eng::AdEventKind::Init:
        eng::log::line("Admob event: initialization successful");
        // The first load waits for this answer, so adsEnabled and interstitialAdID must be in md
        // by then.
        if (m.adsEnabled) request();
        break;
    case eng::AdEventKind::Loaded:
        eng::log::line("Admob event: " + type + " ad loaded successfully");
        if (interstitial) m.adPlayable = true;
        break;
    case eng::AdEventKind::Displayed:
        eng::log::line("Admob event: " + type + " ad displayed");
        break;
    case eng::AdEventKind::Closed:
        eng::log::line("Admob event: " + type + " ad closed/hidden/completed " + ev.name);
        if (interstitial) {
            // The shown advert is used up; the Loaded event of the replacement requested below
            // sets this again.
            m.adPlayable = false;
            m.lastAdPlayedTime = std::floor(eng::engine().services().wallClockSeconds());
            request();
            // Emptied before the call, so the callback runs once and may itself show another
            // advert without losing the new callback.
            if (auto fn = std::exchange(whenClosed, {})) fn();
        }
        break;
    case eng::AdEventKind::Clicked:
        eng::log::line("Admob event: " + type + " ad clicked/tapped");
        break;
    case eng::AdEventKind::Failed:
        // Nothing asks again: adPlayable stays false until the next start.
        eng::log::line("Admob event: " + type + " ad failed to load");
        m.adStatus = "error";
        break;
    case eng::AdEventKind::Other:
        break;
    }
}

}  // namespace

void initAdmob() {
    eng::AdService* ads = service();
    if (!ads) {
        eng::log::line("Admob: no advert service; no adverts");
        return;
    }
    ads->init(onEvent, false);
}

void loadAdmobIntAd() {
    if (md().adsEnabled && !md().intAdPlayable) request();
}

void showAdmobIntAd(std::function<void()> onClosed) {
    // Dropped even when adverts are off, so a late Closed cannot run the callback of an earlier
    // show.
    whenClosed = {};
    if (!md().adsEnabled) return;
    if (eng::AdService* ads = service()) {
        whenClosed = std::move(onClosed);
        ads->show(eng::AdType::Interstitial);
    }
}

}  // namespace sol::adMethod
