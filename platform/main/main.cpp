// The executable (desktop and browser): the shell's options, then the shell running the game.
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
        std::fputs(plat::gameKeysText(), stdout);
        return 0;
    }
    // On the heap: in the browser run() hands the loop to the page's animation frames and
    // returns no more, and the shell must outlive main's stack.
    auto* shell = new plat::Shell(std::move(o), std::move(app));
    const int code = shell->run();
    delete shell;
    return code;
}
