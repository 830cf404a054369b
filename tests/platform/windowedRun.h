// The shell's window loop in a test: windowed on SDL's dummy video driver (the software
// renderer, no display), and the window closed from inside the app.
#pragma once
#include <cstdlib>

#include <SDL.h>

#include "platform/shell.h"

namespace testsupport {

// run()'s exit code.
inline int runWindowed(const plat::ShellOptions& o, const plat::AppInfo& app) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    int code = 0;
    {
        plat::Shell shell(o, app);
        code = shell.run();
    }
    unsetenv("SDL_VIDEODRIVER");
    return code;
}

// What closing the window sends: the loop suspends the app and ends.
inline void closeWindow() {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
}

}  // namespace testsupport
