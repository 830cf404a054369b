// The game as the shell runs it: its names, content area, frame rate and start-up. The one
// place that joins the platform to the game; the executable, the idle benchmark and the shell's
// tests take it from here.
#pragma once
#include "ads/localAdService.h"
#include "app/config.h"
#include "app/startup.h"
#include "platform/shell.h"

namespace plat {

// The game's keys for --help, as the README's table lists them.
inline const char* gameKeysText() {
    return "Keys of the game:\n"
           "  Ctrl+Z                   undo\n"
           "  Ctrl+Shift+Z or Ctrl+Y   redo\n"
           "  Ctrl+N or F2             new game (the dialog, as the New button)\n"
           "  Space                    draw from the stock\n"
           "  Escape or B              back (the phone's back key)\n"
           "  S                        save a screenshot\n"
           "  U, R, H, Q, W, M, Z, T   developer keys on the table (see the README), plain letters only:\n"
           "                           with Ctrl, Alt or Super held they do nothing\n"
           "Mouse: a click is a tap, a double-click on a card sends it where a tap with tap-to-move would\n"
           "(tap-to-move on or off); the pointer is a hand over whatever takes a touch.\n";
}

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
