// The browser's phone services: a share goes to the browser's share sheet (or the clipboard
// where there is none), store links open in a new tab, a screen capture downloads as a PNG.
// The documents folder lives in the browser's storage (IndexedDB, mounted by pre.js before
// main); web::persist() writes it through after each save.
// Built only by emscripten; the page's half of each call is in pre.js.
#pragma once
#include <string>

#include "platform/services.h"

namespace plat {

class WebServices : public DesktopServices {
public:
    using DesktopServices::DesktopServices;

    bool captureScreenToAlbum() override;
    void share(const std::string& message, const std::string& url) override;
    bool openUrl(const std::string& url) override;
};

namespace web {
// Starts copying the in-memory folders to IndexedDB; a call while a copy runs starts one more
// after it, so the last save always reaches storage.
void persist();
}  // namespace web

}  // namespace plat
