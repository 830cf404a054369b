// The game as the shell runs it: its names, content area, frame rate and start-up. The one
// place that joins the platform to the game; the executable, the idle benchmark and the shell's
// tests take it from here.
#pragma once
#include "ads/localAdService.h"
#include "app/config.h"
#include "app/sceneNames.h"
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
           "  Escape or B              back (the phone's back key); puts held cards back\n"
           "  S                        save a screenshot\n"
           "Keyboard play on the table (a ring shows the focus; a touch or click hides it):\n"
           "  Left, Right              the pile beside it (the top row, the columns, the buttons)\n"
           "  Up, Down                 between the top row and the columns; in a column, its face-up\n"
           "                           cards (how many cards a move takes)\n"
           "  Tab, Shift+Tab           round all piles, then the buttons\n"
           "  1 to 7                   that column's top card\n"
           "  Enter                    pick up the focused cards; on another pile, drop them there;\n"
           "                           on the stock, draw; on a button, press it\n"
           "  Shift+Enter              send the focused card where a tap sends it with tap-to-move\n"
           "  H, U, R, N, A            hint, undo, redo, new game, Auto-Complete\n"
           "  I, F                     say the score, moves and time; say the foundations\n"
           "Every other screen: Tab or the arrows move the focus over its buttons (Left and Right\n"
           "step a settings row), Enter presses, Escape is back; Enter in a dialog is its first button.\n"
           "Developer keys:\n"
           "  Q, W, M, Z, T            on the table (see the README), only with\n"
           "                           --env simulator (the default of Debug builds), plain letters only\n"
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
    app.firstScenes = {sol::kScenes.simulation, sol::kScenes.simulation2, sol::kScenes.settings};
    app.settingsHelp = sol::localAdSettingsHelp;
    app.noticeFont = "Figtree-Medium.ttf";
    // The table with no dialog and no advert over it: its back key does nothing, and a phone's
    // back leaves the app from there.
    app.backLeavesApp = [](eng::Engine& e) {
        return e.scenes().currentName() == sol::kScenes.game && e.scenes().overlayName().empty() &&
               e.frontLayer().children().empty();
    };
    app.iconFile = "assets/icon.png";
    app.windowClass = sol::config::desktopId;
    app.start = [](eng::Engine& e, const std::string& firstScene, const AppSettings& settings) {
        sol::StartOptions so;
        so.firstScene = firstScene;
        so.settings = settings;
        sol::startApp(e, so);
    };
    return app;
}

}  // namespace plat
