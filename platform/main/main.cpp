// The desktop executable: the shell's options, then the shell running the game.
#include <cstdio>

#include "platform/main/gameApp.h"

int main(int argc, char** argv) {
    plat::ShellOptions o;
    plat::AppInfo app = plat::gameApp();
    if (!plat::parseOptions(argc, argv, o)) {
        std::fputs(plat::usageText(), stderr);
        std::fputs(app.settingsHelp.c_str(), stderr);
    }
    if (o.help) {
        std::fputs(plat::usageText(), stdout);
        std::fputs(app.settingsHelp.c_str(), stdout);
        return 0;
    }
    return plat::Shell(std::move(o), std::move(app)).run();
}
