// The one table of scene names: every scene is registered, gone to, opened and looked up by
// these, and the desktop shell's --scene names the development scenes with them.
#pragma once

namespace sol {

struct SceneNames {
    const char* splashscreen = "splashscreen";
    const char* game = "game";
    const char* newGame = "newGame";
    const char* winPanel = "winPanel";
    const char* themeSelector = "themeSelector";
    const char* settings = "settings";
    const char* warning = "warning";
    const char* stats = "stats";
    // The development scenes: random shuffles, and the Vegas one-card catalogue replayed.
    const char* simulation = "simulation";
    const char* simulation2 = "simulation2";
};
inline constexpr SceneNames kScenes;

}  // namespace sol
