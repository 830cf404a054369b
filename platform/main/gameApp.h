// The game as the shell runs it: its names, content area, frame rate and start-up. The one
// place that joins the platform to the game; the executable, the idle benchmark and the shell's
// tests take it from here.
#pragma once
#include "ads/localAdService.h"
#include "app/config.h"
#include "app/startup.h"
#include "platform/shell.h"

namespace plat {

inline AppInfo gameApp() {
    AppInfo app;
    app.orgName = sol::config::orgName;
    app.appName = sol::config::appName;
    app.contentWidth = sol::config::contentWidth;
    app.contentHeight = sol::config::contentHeight;
    app.fps = sol::config::fps;
    app.firstScenes = {"simulation", "simulation2", "settings"};
    app.settingsHelp = sol::localAdSettingsHelp;
    app.start = [](eng::Engine& e, const std::string& firstScene, const AppSettings& settings) {
        sol::StartOptions so;
        so.firstScene = firstScene;
        so.settings = settings;
        sol::startApp(e, so);
    };
    return app;
}

}  // namespace plat
