#include "platform/speech.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/log.h"

namespace plat {

// The three calls of libspeechd used, by their C signatures (the library's own header is not
// needed to build: the library is only found at run time).
struct Speech::Lib {
    void* handle = nullptr;
    void* connection = nullptr;
    void* (*open)(const char*, const char*, const char*, int) = nullptr;  // spd_open, SPD_MODE_SINGLE = 0
    int (*say)(void*, int, const char*) = nullptr;                        // spd_say, SPD_MESSAGE = 2
    int (*cancel)(void*) = nullptr;                                       // spd_cancel
    void (*close)(void*) = nullptr;                                       // spd_close
};

Speech::Speech() = default;

Speech::~Speech() {
#if !defined(__EMSCRIPTEN__)
    if (lib_ && lib_->connection) lib_->close(lib_->connection);
    if (lib_ && lib_->handle) dlclose(lib_->handle);
#endif
}

bool Speech::say(const std::string& sentence) {
#if defined(__EMSCRIPTEN__)
    // The browser speaks through the page's live region and the player's screen reader.
    (void)sentence;
    tried_ = true;
    return false;
#else
    if (!tried_) {
        tried_ = true;
        auto lib = std::make_unique<Lib>();
        lib->handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib->handle) {
            eng::log::line("Speech: speech-dispatcher's library (libspeechd2) is not installed; nothing is spoken");
            return false;
        }
        lib->open = reinterpret_cast<decltype(lib->open)>(dlsym(lib->handle, "spd_open"));
        lib->say = reinterpret_cast<decltype(lib->say)>(dlsym(lib->handle, "spd_say"));
        lib->cancel = reinterpret_cast<decltype(lib->cancel)>(dlsym(lib->handle, "spd_cancel"));
        lib->close = reinterpret_cast<decltype(lib->close)>(dlsym(lib->handle, "spd_close"));
        if (lib->open && lib->say && lib->cancel && lib->close)
            lib->connection = lib->open("klondike", "main", nullptr, 0);
        if (!lib->connection) {
            eng::log::line("Speech: no speech-dispatcher to talk to; nothing is spoken");
            dlclose(lib->handle);
            return false;
        }
        lib_ = std::move(lib);
    }
    if (!lib_) return false;
    lib_->cancel(lib_->connection);  // the newest sentence is the one that matters
    return lib_->say(lib_->connection, 2, sentence.c_str()) >= 0;
#endif
}

}  // namespace plat
