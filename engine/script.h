// Scripts of timed input items: what the desktop shell replays offscreen and records from a
// live session, and what headless tests replay into an engine, so that a bug seen once
// becomes a replayable test.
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
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"

namespace eng {

struct ScriptItem {
    enum class Kind { Touch, Key, Wheel, System, Shot, Quit };
    Kind kind = Kind::Quit;
    double t = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
    float dy = 0;  // wheel
    bool windowPixels = false;
    int id = 0;
    int taps = 1;
    std::string key;
    std::optional<KeyPhase> keyPhase;  // none: down then up
    KeyModifiers keyModifiers;
    SystemEvent system = SystemEvent::Suspend;
    std::string shot;
};

// Parses a script; every rejected item is logged with its index. Items come back sorted by time.
std::vector<ScriptItem> parseScript(const Json& doc);

// A shot name must be a plain file name; ".png" is added when missing. "" when refused.
std::string safeShotName(const std::string& name);

// The names a script spells touch phases and held modifiers with (the recorder's too).
const char* touchPhaseName(TouchPhase p);
std::vector<std::string> modifierNames(const KeyModifiers& m);

}  // namespace eng
