// The desktop's phone services: system-bar requests logged, captures saved as PNG files, share
// and store links to the clipboard and the URL handler (or only to the log offscreen).
#include "platform/services.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <SDL_image.h>

#include "engine/log.h"

namespace plat {

namespace fs = std::filesystem;

// The answer is fixed at compile time: a build without NDEBUG, or with SOL_SIMULATOR defined, is
// "simulator", and any other is "device".
std::string defaultEnvironment() {
#if !defined(NDEBUG) || defined(SOL_SIMULATOR)
    return "simulator";
#else
    return "device";
#endif
}

// A variable set to an empty string counts as unset, so an empty XDG_PICTURES_DIR still falls
// through to HOME. With neither set the result is empty, which captureScreenToAlbum turns into a
// failed capture.
std::string defaultPicturesDir() {
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x) return x;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return {};
}

const char* systemBarModeName(eng::SystemBarMode m) {
    switch (m) {
    case eng::SystemBarMode::ImmersiveSticky: return "immersiveSticky";
    case eng::SystemBarMode::LowProfile: return "lowProfile";
    case eng::SystemBarMode::Default: return "default";
    }
    // Reached by a value that none of the cases names, so the log line still gets a valid string.
    return "?";
}

DesktopServices::DesktopServices(std::string appName, std::string environment, int androidApiLevel,
                                 CaptureFn capture)
    : picturesDir(defaultPicturesDir()), apiLevel_(androidApiLevel), appName_(std::move(appName)),
      capture_(std::move(capture)) {
    env = std::move(environment);
}

void DesktopServices::setSystemBarMode(eng::SystemBarMode m) {
    eng::Services::setSystemBarMode(m);
    eng::log::line(std::string("System bars: ") + systemBarModeName(m));
}

void DesktopServices::hideStatusBar() {
    eng::Services::hideStatusBar();
    eng::log::line("Status bar: hidden");
}

// The prefix is tested with its slash, so only whole folder names match: with HOME=/home/me,
// "/home/me/Pictures" becomes "~/Pictures" but "/home/melon" stays as it is. An empty HOME or "/"
// shortens nothing.
std::string homeShortened(const std::string& path) {
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    if (!h.empty() && h != "/" && (path == h || path.rfind(h + "/", 0) == 0)) return "~" + path.substr(h.size());
    return path;
}

// Local time to the second, so two calls within one second give the same name;
// captureScreenToAlbum tells them apart.
std::string DesktopServices::captureBaseName() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &tm);
    return appName_ + " " + stamp;
}

// The surface from the capture callback is owned here and freed whether or not the PNG was
// written. A failure is only logged; telling the user is left to the caller.
bool DesktopServices::saveCapture(const std::string& path) {
    SDL_Surface* s = capture_ ? capture_() : nullptr;
    if (!s) {
        eng::log::line("Capture error: the screen could not be read");
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) eng::log::line("Capture error: " + path + ": " + IMG_GetError());
    return ok;
}

bool DesktopServices::captureScreenToAlbum() {
    // Counts attempts, so a capture that fails below is included.
    ++captures;
    auto failed = [this](const std::string& why) {
        eng::log::line("Capture error: " + why);
        notice("The screenshot could not be saved");
        return false;
    };
    if (picturesDir.empty()) return failed("no pictures folder");
    std::error_code ec;
    fs::create_directories(picturesDir, ec);
    if (ec) return failed(picturesDir + ": " + ec.message());
    const std::string base = picturesDir + "/" + captureBaseName();
    // Two captures in the same second keep both files.
    std::string path = base + ".png";
    // The names tried are "base.png", "base 2.png", "base 3.png" and so on. If the lookup itself
    // fails, exists() returns false and the loop ends, leaving saveCapture to report any trouble.
    for (int n = 2; fs::exists(path, ec); ++n) path = base + " " + std::to_string(n) + ".png";
    if (!saveCapture(path)) {
        notice("The screenshot could not be saved");  // saveCapture logged why
        return false;
    }
    eng::log::line("Screenshot saved: " + path);
    notice("Screenshot saved in " + homeShortened(picturesDir));
    return true;
}

void DesktopServices::announce(const std::string& sentence, bool speak) {
    eng::Services::announce(sentence, speak);
    // Speech needs both the caller's wish and allowSpeech; the base class gets the announcement
    // either way.
    if (speak && allowSpeech) speech_.say(sentence);
}

// The clipboard is touched only when allowOpen is set and SDL's video subsystem is running, which
// SDL's clipboard needs. Otherwise the text goes to the log and no notice appears.
void DesktopServices::share(const std::string& message, const std::string& url) {
    eng::Services::share(message, url);
    // A desktop has no share sheet: the text goes to the clipboard, ready to paste.
    const bool copied = allowOpen && SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText((message + " " + url).c_str()) == 0;
    eng::log::line(std::string(copied ? "Share (on the clipboard): " : "Share (not copied in this mode): ") + message +
                   " " + url);
    if (copied) notice("Copied to the clipboard");
}

void DesktopServices::notice(const std::string& text) {
    eng::Services::notice(text);
    eng::log::line("Notice: " + text);
    // The callback is optional: without one, a notice still reaches the base class and the log.
    if (showNotice) showNotice(text);
}

// The base class is told of the request even when allowOpen then refuses it. True means only that
// a handler was started.
bool DesktopServices::openUrl(const std::string& url) {
    eng::Services::openUrl(url);
    if (!allowOpen) {
        eng::log::line("Open URL (not opened in this mode): " + url);
        return false;
    }
    // SDL_OpenURL reports success when a handler was started, not that a page opened.
    const bool started = SDL_OpenURL(url.c_str()) == 0;
    eng::log::line(std::string("Open URL: ") + url + (started ? " (handed to the desktop)" : " failed: " + std::string(SDL_GetError())));
    return started;
}

}  // namespace plat
