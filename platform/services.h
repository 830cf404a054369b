// The desktop's stand-ins for the phone services: system-bar requests are recorded and logged,
// a screen capture is saved as a PNG in the user's pictures folder, a share puts its text on the
// clipboard and open-url goes to the desktop's URL handler (both only to the log when opening is
// off, as in offscreen runs). A copy on the clipboard and a saved capture are told to the player
// by a notice, which the shell shows.
#pragma once
#include <functional>
#include <string>

#include <SDL.h>

#include "engine/engine.h"
#include "platform/speech.h"

namespace plat {

class DesktopServices : public eng::Services {
public:
    // Renders the current screen into a new surface (the caller frees it); nullptr on failure.
    using CaptureFn = std::function<SDL_Surface*()>;

    // appName begins the file names of captures.
    DesktopServices(std::string appName, std::string environment, int androidApiLevel, CaptureFn capture);

    void setSystemBarMode(eng::SystemBarMode m) override;
    void hideStatusBar() override;
    float statusBarHeight() const override { return 0; }
    int androidApiLevel() const override { return apiLevel_; }
    std::string environment() const override { return env; }
    bool captureScreenToAlbum() override;
    void share(const std::string& message, const std::string& url) override;
    bool openUrl(const std::string& url) override;
    // Kept for tests, and spoken through speech-dispatcher when the player asked for speech.
    void announce(const std::string& sentence, bool speak) override;

    // Off in offscreen runs and tests: nothing is spoken.
    bool allowSpeech = true;
    // Logged, and shown by showNotice when the shell set it.
    void notice(const std::string& text) override;

    std::function<void(const std::string&)> showNotice;
    // Where captures go: XDG_PICTURES_DIR, else ~/Pictures.
    std::string picturesDir;
    // Off in offscreen runs: nothing is launched, the request is only logged.
    bool allowOpen = true;

protected:
    // "<app name> <local date and time>": a capture's file name without ".png".
    std::string captureBaseName() const;
    // Renders the screen into a PNG at path; false (and a log line) on failure.
    bool saveCapture(const std::string& path);

private:
    int apiLevel_;
    std::string appName_;
    CaptureFn capture_;
    Speech speech_;
};

// "simulator" in a development build, "device" in a release build.
std::string defaultEnvironment();
std::string defaultPicturesDir();
// A path under $HOME written from "~", as the player knows it.
std::string homeShortened(const std::string& path);
const char* systemBarModeName(eng::SystemBarMode m);

}  // namespace plat
