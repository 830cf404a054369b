// The browser's phone services, each handing over to the page's glue (pre.js), which knows the
// browser's share, clipboard, download and storage APIs.
#include "platform/web/webServices.h"

#include <emscripten.h>

#include "engine/log.h"
#include "platform/web/liveRegion.h"
#include "platform/shell.h"

namespace plat {

namespace {

// Each of these hands over to the page (pre.js), which knows the browser's APIs.
EM_JS(void, pagePersist, (), { Module.solPersist(); });
EM_JS(void, pageShare, (const char* text, const char* url), { Module.solShare(UTF8ToString(text), UTF8ToString(url)); });
EM_JS(void, pageOpen, (const char* url), { Module.solOpen(UTF8ToString(url)); });
EM_JS(void, pageDownload, (const char* path, const char* name), { Module.solDownload(UTF8ToString(path), UTF8ToString(name)); });
EM_JS(void, pageNotice, (const char* text), { Module.solNotice(UTF8ToString(text)); });
EM_JS(void, pageStartLoop, (void* shell), { Module.solStartLoop(shell); });

}  // namespace

namespace web {
void persist() { pagePersist(); }
void startLoop(Shell* shell) { pageStartLoop(shell); }
}  // namespace web

bool WebServices::captureScreenToAlbum() {
    ++captures;
    // The picture passes through the in-memory file system on its way to the download.
    const std::string path = "/tmp/capture.png", name = captureBaseName() + ".png";
    if (!saveCapture(path)) {
        notice("The screenshot could not be taken");
        return false;
    }
    pageDownload(path.c_str(), name.c_str());
    eng::log::line("Screenshot downloaded: " + name);
    notice("Screenshot downloaded: " + name);
    return true;
}

void WebServices::share(const std::string& message, const std::string& url) {
    eng::Services::share(message, url);
    // The page logs where it went, and which link: its own address when served from a site.
    pageShare(message.c_str(), url.c_str());
}

bool WebServices::openUrl(const std::string& url) {
    eng::Services::openUrl(url);
    // As with SDL_OpenURL, true means handed on: the page cannot see a blocked tab.
    pageOpen(url.c_str());
    eng::log::line("Open URL: " + url + " (handed to a new tab)");
    return true;
}

void WebServices::announce(const std::string& sentence, bool speak) {
    eng::Services::announce(sentence, speak);
    web::announce(sentence);
}

bool WebServices::prefersReducedMotion() const { return web::prefersReducedMotion(); }

void WebServices::notice(const std::string& text) {
    eng::Services::notice(text);
    pageNotice(text.c_str());
}

}  // namespace plat

// The page's loop calls these (pre.js: Module._solFrame, Module._solTick).
extern "C" {
EMSCRIPTEN_KEEPALIVE double solFrame(void* shell) { return static_cast<plat::Shell*>(shell)->webFrame(); }
EMSCRIPTEN_KEEPALIVE double solTick(void* shell) { return static_cast<plat::Shell*>(shell)->webTick(); }
EMSCRIPTEN_KEEPALIVE void solSuspend(void* shell) { static_cast<plat::Shell*>(shell)->webSuspend(); }
EMSCRIPTEN_KEEPALIVE int solBrowserBack(void* shell) { return static_cast<plat::Shell*>(shell)->webBrowserBack() ? 1 : 0; }
}
