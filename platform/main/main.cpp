// The desktop executable: the shell's options, then the shell running the game.
#include <cstdio>

#include "platform/main/gameApp.h"

int main(int argc, char** argv) {
    plat::ShellOptions o;
    if (!plat::parseOptions(argc, argv, o)) std::fputs(plat::usageText(), stderr);
    if (o.help) {
        std::fputs(plat::usageText(), stdout);
        std::fputs(plat::gameKeysText(), stdout);
        return 0;
    }
    return plat::Shell(std::move(o), plat::gameApp()).run();
}
