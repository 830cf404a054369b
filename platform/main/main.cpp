// The executable (desktop and browser): the shell's options, then the shell running the game.
#include <cstdio>
#include <string>

#include "platform/main/gameApp.h"

int main(int argc, char** argv) {
    plat::ShellOptions o;
    plat::AppInfo app = plat::gameApp();
    std::string error;
    if (!plat::parseOptions(argc, argv, o, error, app.firstScenes)) {
        // As command-line tools do: what was wrong in one line, the usage, and no start.
        std::fprintf(stderr, "solitaire: %s\n", error.c_str());
        std::fputs(plat::usageText(app.firstScenes).c_str(), stderr);
        std::fputs(app.settingsHelp.c_str(), stderr);
        return 2;
    }
    if (o.help) {
        std::fputs(plat::usageText(app.firstScenes).c_str(), stdout);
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
