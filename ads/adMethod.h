// Interstitial adverts: the advert service is initialised at the app's start, one interstitial
// is kept loaded, md records whether one is ready (adPlayable), and a closed one is replaced at
// once. A failed load ends the requests until the next start; adsEnabled off shows and requests
// nothing. The service is the engine's (eng::AdService); without one there are no adverts.
#pragma once
#include <functional>

namespace sol::adMethod {
void initAdmob();
void loadAdmobIntAd();
// onClosed: heard once, when the interstitial shown now has closed (none shows: never).
void showAdmobIntAd(std::function<void()> onClosed = {});
}
