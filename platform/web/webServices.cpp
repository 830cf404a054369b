#include "platform/web/webServices.h"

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
    // The picture passes through the in-memory file system on its way to the download.
    const std::string path = "/tmp/capture.png", name = captureBaseName() + ".png";
    if (!saveCapture(path)) return false;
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
