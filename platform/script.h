// Scripts of timed events for offscreen runs, and the recorder that writes the same format
// from a live session, so that a bug seen once becomes a replayable test.
//
// A script is a JSON array of items, each with "t" (ms of the engine clock) and one of
//   "touch": "began" | "moved" | "ended" | "cancelled", with "x","y" (content) or "px","py"
//            (window pixels), and optionally "id" (0 = the mouse, fingers from 1) and "taps"
//            (the click count, 2 for a double-click; default 1)
//   "key": a key name, with "phase": "down" | "up" (no phase: a press, down then up), and
//          optionally "mods": the modifiers held, a list of "shift", "ctrl", "alt", "super"
//   "wheel": content units to scroll (positive: further down), at content "x","y"
//   "system": "suspend" | "resume" | "exit"
//   "shot": a PNG file name, saved in the output folder
//   "quit": true
// Items run in order of time (equal times in file order). A bad item is logged and skipped.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "platform/input.h"

namespace plat {

struct ScriptItem {
    enum class Kind { Touch, Key, Wheel, System, Shot, Quit };
    Kind kind = Kind::Quit;
    double t = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    float x = 0, y = 0;
    float dy = 0;  // wheel
    bool windowPixels = false;
    int id = 0;
    int taps = 1;
    std::string key;
    std::optional<eng::KeyPhase> keyPhase;  // none: down then up
    eng::KeyModifiers keyModifiers;
    eng::SystemEvent system = eng::SystemEvent::Suspend;
    std::string shot;
};

// Parses a script; every rejected item is logged with its index. Items come back sorted by time.
std::vector<ScriptItem> parseScript(const eng::Json& doc);
std::optional<std::vector<ScriptItem>> loadScript(const std::string& path);

// A shot name must be a plain file name; ".png" is added when missing. "" when refused.
std::string safeShotName(const std::string& name);

// Writes every touch, key and lifecycle event with its engine time as it happens. Each item is
// flushed at once; a session that crashes leaves a file without its closing bracket, which
// loadScript still reads.
class Recorder {
public:
    bool open(const std::string& path);
    ~Recorder();
    void add(double t, const InputAction& a);
    void close();

private:
    void write(const eng::Json& item);
    std::FILE* f_ = nullptr;
    bool first_ = true;
};

}  // namespace plat
