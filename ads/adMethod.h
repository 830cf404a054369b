// Interstitial adverts. The desktop has no advertising service: a stand-in that loads an
// "advert" at once and logs the events, so the flow around it runs everywhere.
#pragma once

namespace sol::adMethod {
void initAdmob();
void loadAdmobIntAd();
void showAdmobIntAd();
}
