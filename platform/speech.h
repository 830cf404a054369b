// Spoken announcements on the desktop through speech-dispatcher (libspeechd), loaded when first
// needed: a desktop without the library or without the daemon still runs the game, with one
// log line saying why nothing is spoken.
#pragma once
#include <memory>
#include <string>

namespace plat {

class Speech {
public:
    Speech();
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;
    // Says the sentence, cutting short one still being said; false when nothing can speak.
    bool say(const std::string& sentence);

private:
    struct Lib;
    std::unique_ptr<Lib> lib_;
    bool tried_ = false;
};

}  // namespace plat
