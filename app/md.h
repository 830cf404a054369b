// The one process-wide table of shared state, filled by start-up and read by every module.
#pragma once
#include <string>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace sol {

// The table's keyboard focus, kept while the settings screen is in front: the table is built
// anew on coming back. A pile (table/card.h's Pile as a number), its id and the depth inside a
// column, or a HUD button (>= 0).
struct KeptTableFocus {
    int pile = 0, id = 0, depth = 0, button = -1;
};

struct Md {
    bool developerMode = false;
    float cw = 320, ch = 480;
    float cwc = 160, chc = 240;
    float acw = 320, ach = 480;
    float statusBarHeight = 0;
    float bleedHeight = 0, bleedHeightHalf = 0;
    float bleedWidth = 0, bleedWidthHalf = 0;
    float navBarHeight = 0;
    float widthToHeightRatio = 1.5f;
    float sizingRatio = 1;
    std::string deviceEnvironment;
    std::string font = "Figtree-Bold.ttf";
    std::string font2 = "Figtree-Medium.ttf";
    int gameVersion = 5;
    bool adPlayable = false;
    bool intAdPlayable = false;
    bool adsEnabled = true;
    double lastAdPlayedTime = 0;
    std::string adStatus;  // "error" after a failed load; "" before
    bool sound = true;
    std::optional<nlohmann::json> music;
    std::optional<nlohmann::json> vibrate;
    int currentTheme = 2;
    int prevTheme = 2;
    std::string interstitialAdID;
    std::string splashScreenBGColor = "#1a1b20";
    eng::ObjPtr background;
    eng::GroupPtr splashscreen;
    std::string action;
    std::optional<KeptTableFocus> keptTableFocus;  // empty: the next table starts on column 1
};

Md& md();
// Tests start from a fresh table.
void resetMd();

// The screen fields of md (cw … widthToHeightRatio, then sizingRatio) from letterbox metrics.
void fillScreenFields(Md& m, float windowWidth, float windowHeight, float statusBarHeight);
float sizingRatioFor(float widthToHeightRatio);

}  // namespace sol
