// Debug log. Lines may come from worker threads (the deal simulator), so one mutex guards
// the sinks; captures are test-only and registered while they live.
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng::log {
namespace {

// Holds one process-wide set of outputs behind a mutex and copies each logged line to stderr, the
// open file and the registered captures. A Capture adds its own address on construction and takes
// it out on destruction, under that same mutex, so line() never walks a list that is changing.
struct Sinks {
    std::mutex mutex;
    bool quiet = false;
    std::FILE* file = nullptr;
    std::vector<Capture*> captures;
};

Sinks& sinks() {
    static Sinks s;  // the process's one log
    return s;
}

}  // namespace

void line(const std::string& text) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.quiet) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", text.c_str());
        // Flushed line by line, so that a crash right afterwards does not lose it.
        std::fflush(s.file);
    }
    for (Capture* c : s.captures) c->lines_.push_back(text);
}

void setFile(const std::string& path) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (!path.empty()) {
        s.file = std::fopen(path.c_str(), "a");
        // Written straight to stderr: line() would lock the mutex already held here. With file
        // left null, logging goes on without it.
        if (!s.file) std::fprintf(stderr, "Log file could not be opened: %s\n", path.c_str());
    }
}

void setQuiet(bool quiet) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quiet = quiet;
}

Capture::Capture() {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool Capture::contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace eng::log
