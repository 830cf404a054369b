// The browser's phone services: a share goes to the browser's share sheet (or the clipboard
// where there is none, with a notice), store links open in a new tab, a screen capture
// downloads as a PNG, and notices show over the canvas for a moment.
// The documents folder lives in the browser's storage (IndexedDB, mounted by pre.js before
// main); web::persist() writes it through after each save.
// Built only by emscripten; the page's half of each call is in pre.js.
#pragma once
#include <string>

#include "platform/services.h"

namespace plat {

class Shell;

class WebServices : public DesktopServices {
public:
    using DesktopServices::DesktopServices;

    bool captureScreenToAlbum() override;
    void share(const std::string& message, const std::string& url) override;
    bool openUrl(const std::string& url) override;
    // Every sentence to the page's live region (platform/web/liveRegion.*), for a screen reader.
    void announce(const std::string& sentence, bool speak) override;
    bool prefersReducedMotion() const override;
    void notice(const std::string& text) override;
};

namespace web {
// Starts copying the changed files of the in-memory folders to IndexedDB; a call while a copy
// runs starts one more after it, so the last save always reaches storage.
void persist();
// Hands the frame loop to the page: from now on it calls the shell's webFrame and webTick.
void startLoop(Shell* shell);
}  // namespace web

}  // namespace plat
