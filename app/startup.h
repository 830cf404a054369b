// The app's start-up: fills md, loads the preferences, themes and catalogue, lays the
// background, registers the scenes, goes to the splash screen and installs the key, lifecycle
// and error handlers. The desktop shell and the headless tests both start the app this way.
#pragma once
#include <string>

#include "engine/engine.h"

namespace sol {

struct StartOptions {
    bool gotoSplash = true;   // false: tests go to a scene themselves
    std::string firstScene;   // "" = the splash; "simulation", "simulation2" for development
    eng::AppSettings settings{};   // the advert service's behaviour (ads/localAdService.h)
};

// The engine's folders, screen and services must be set before.
void startApp(eng::Engine& e, const StartOptions& opts = {});
// Registers every scene of the app with the engine's scene manager.
void registerScenes(eng::Engine& e);

}  // namespace sol
