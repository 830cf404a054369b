#include "platform/web/webServices.h"

#include <ctime>

#include <SDL_image.h>
#include <emscripten.h>

#include "engine/log.h"

namespace plat {

namespace {

// Each of these hands over to the page (pre.js), which knows the browser's APIs.
EM_JS(void, pagePersist, (), { Module.solPersist(); });
EM_JS(void, pageShare, (const char* text, const char* url), { Module.solShare(UTF8ToString(text), UTF8ToString(url)); });
EM_JS(void, pageOpen, (const char* url), { Module.solOpen(UTF8ToString(url)); });
EM_JS(void, pageDownload, (const char* path, const char* name), { Module.solDownload(UTF8ToString(path), UTF8ToString(name)); });

}  // namespace

namespace web {
void persist() { pagePersist(); }
}  // namespace web

bool WebServices::captureScreenToAlbum() {
    ++captures;
    SDL_Surface* s = capture_ ? capture_() : nullptr;
    if (!s) {
        eng::log::line("Capture error: the screen could not be read");
        return false;
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &tm);
    const std::string name = appName_ + " " + stamp + ".png";
    // The picture passes through the in-memory file system on its way to the download.
    const std::string path = "/tmp/capture.png";
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        eng::log::line("Capture error: " + path + ": " + IMG_GetError());
        return false;
    }
    pageDownload(path.c_str(), name.c_str());
    eng::log::line("Screenshot downloaded: " + name);
    return true;
}

void WebServices::share(const std::string& message, const std::string& url) {
    eng::Services::share(message, url);
    eng::log::line("Share: " + message + " " + url);
    pageShare(message.c_str(), url.c_str());
}

bool WebServices::openUrl(const std::string& url) {
    eng::Services::openUrl(url);
    // As with SDL_OpenURL, true means handed on: the page cannot see a blocked tab.
    pageOpen(url.c_str());
    eng::log::line("Open URL: " + url + " (handed to a new tab)");
    return true;
}

}  // namespace plat
