// Build settings.
#pragma once

namespace sol::config {
inline constexpr float contentWidth = 320;
inline constexpr float contentHeight = 480;
inline constexpr int fps = 60;
inline constexpr const char* appVersion = "1.0.5";
inline constexpr const char* buildMode = "release";
inline constexpr const char* appName = "Klondike Table";
inline constexpr const char* orgName = "Quorvel";
// The desktop's name for the game: its menu entry, icon and window class (desktop/).
inline constexpr const char* desktopId = "com.quorvel.klondiketable";
// The store addresses: the game's own page (shared, and where the player rates it) and the
// maker's page ("More Games").
inline constexpr const char* appStoreUrl = "https://play.google.com/store/apps/details?id=com.quorvel.klondiketable";
inline constexpr const char* developerStoreUrl = "https://play.google.com/store/apps/developer?id=Quorvel";
// The advertising unit of the interstitial: a release setting, not a secret. The local advert
// service shows its house advert for any unit; a phone build sets its network unit here.
inline constexpr const char* interstitialAdID = "house-interstitial";
}
