// Reading scripts of timed input items, item by item with a log line for each refused one,
// and the names a recording writes them with.
#include "engine/script.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {

namespace {

// Turns a JSON array into typed input items sorted by time, and turns phases and modifiers back
// into the names it reads. parseScript() hands each element to parseItem(), which returns an item
// or a reason for the log, so one bad element does not cost the rest. Names are matched against
// the same touchPhaseName() and modifier table that do the writing, which keeps both directions in
// step.
std::optional<TouchPhase> phaseOf(const std::string& s) {
    for (auto p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled})
        if (s == touchPhaseName(p)) return p;
    return std::nullopt;
}

bool finiteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The modifier names of a key item, in the order a recording writes them.
struct ModifierName {
    const char* name;
    bool KeyModifiers::*held;
};
// Each name is paired with the member it sets, so parseModifiers() and modifierNames() both follow
// a new row without further change.
const ModifierName kModifierNames[] = {{"shift", &KeyModifiers::shift}, {"ctrl", &KeyModifiers::ctrl},
                                       {"alt", &KeyModifiers::alt}, {"super", &KeyModifiers::super}};

// An empty list is valid and holds nothing. On false, out may already have some flags set, so the
// caller has to discard it, as parseItem() does by refusing the item.
bool parseModifiers(const Json& j, KeyModifiers& out) {
    if (!j.is_array()) return false;
    for (const auto& v : j) {
        const auto* m = std::find_if(std::begin(kModifierNames), std::end(kModifierNames), [&](const ModifierName& n) {
            return v.is_string() && v.get<std::string>() == n.name;
        });
        if (m == std::end(kModifierNames)) return false;
        out.*(m->held) = true;
    }
    return true;
}

// One item, or an error text.
std::optional<ScriptItem> parseItem(const Json& j, std::string& why) {
    if (!j.is_object()) { why = "not an object"; return std::nullopt; }
    ScriptItem it;
    // contains() is asked before the key is indexed, here and below, because j is const and a
    // missing key cannot be created.
    if (!j.contains("t") || !finiteNumber(j["t"]) || j["t"].get<double>() < 0) { why = "no time \"t\" >= 0"; return std::nullopt; }
    it.t = j["t"].get<double>();
    // The first key found in this chain decides the kind: an item with both "touch" and "key" is
    // read as a touch and its "key" is ignored.
    if (j.contains("touch")) {
        const auto ph = j["touch"].is_string() ? phaseOf(j["touch"].get<std::string>()) : std::nullopt;
        if (!ph) { why = "unknown touch phase"; return std::nullopt; }
        it.kind = ScriptItem::Kind::Touch;
        it.phase = *ph;
        const bool content = j.contains("x") && j.contains("y");
        const bool pixels = j.contains("px") && j.contains("py");
        // Equal means neither pair is complete or both are, and each case is refused: "x" with
        // "py" has no full pair, while all four would leave the position ambiguous.
        if (content == pixels) { why = "a touch needs \"x\",\"y\" or \"px\",\"py\""; return std::nullopt; }
        const auto& jx = content ? j["x"] : j["px"];
        const auto& jy = content ? j["y"] : j["py"];
        if (!finiteNumber(jx) || !finiteNumber(jy)) { why = "touch position is not a number"; return std::nullopt; }
        it.x = jx.get<float>();
        it.y = jy.get<float>();
        it.windowPixels = pixels;
        if (j.contains("id")) {
            // Compared as long long, since a large number narrowed to int first could land inside
            // 0..63.
            if (!j["id"].is_number_integer() || j["id"].get<long long>() < 0 || j["id"].get<long long>() > 63) {
                why = "touch id must be 0..63";
                return std::nullopt;
            }
            it.id = j["id"].get<int>();
        }
        if (j.contains("taps")) {
            if (!j["taps"].is_number_integer() || j["taps"].get<long long>() < 1 || j["taps"].get<long long>() > 9) {
                why = "touch taps must be 1..9";
                return std::nullopt;
            }
            it.taps = j["taps"].get<int>();
        }
    } else if (j.contains("key")) {
        if (!j["key"].is_string() || j["key"].get<std::string>().empty()) { why = "key is not a name"; return std::nullopt; }
        it.kind = ScriptItem::Kind::Key;
        it.key = j["key"].get<std::string>();
        if (j.contains("phase")) {
            // A phase that is not a string becomes "" and so fails the test below with the same
            // message.
            const auto p = j["phase"].is_string() ? j["phase"].get<std::string>() : "";
            if (p != "down" && p != "up") { why = "key phase must be \"down\" or \"up\""; return std::nullopt; }
            it.keyPhase = p == "down" ? KeyPhase::Down : KeyPhase::Up;
        }
        if (j.contains("mods") && !parseModifiers(j["mods"], it.keyModifiers)) {
            why = "mods must be a list of \"shift\", \"ctrl\", \"alt\", \"super\"";
            return std::nullopt;
        }
    } else if (j.contains("wheel")) {
        // Unlike a touch, a wheel has no window pixel form.
        if (!finiteNumber(j["wheel"]) || !j.contains("x") || !j.contains("y") || !finiteNumber(j["x"]) ||
            !finiteNumber(j["y"])) {
            why = "a wheel needs a number and content \"x\",\"y\"";
            return std::nullopt;
        }
        it.kind = ScriptItem::Kind::Wheel;
        it.dy = j["wheel"].get<float>();
        it.x = j["x"].get<float>();
        it.y = j["y"].get<float>();
    } else if (j.contains("system")) {
        const auto s = j["system"].is_string() ? j["system"].get<std::string>() : "";
        it.kind = ScriptItem::Kind::System;
        if (s == "suspend") it.system = SystemEvent::Suspend;
        else if (s == "resume") it.system = SystemEvent::Resume;
        else if (s == "exit") it.system = SystemEvent::Exit;
        else { why = "system must be suspend, resume or exit"; return std::nullopt; }
    } else if (j.contains("shot")) {
        it.kind = ScriptItem::Kind::Shot;
        // A value that is not a string and a name safeShotName() refuses both end up empty, so one
        // test covers them.
        it.shot = j["shot"].is_string() ? safeShotName(j["shot"].get<std::string>()) : "";
        if (it.shot.empty()) { why = "shot must be a plain file name"; return std::nullopt; }
    } else if (j.contains("quit")) {
        // Only the presence of the key counts; its value is not read.
        it.kind = ScriptItem::Kind::Quit;
    } else {
        why = "no touch, key, wheel, system, shot or quit";
        return std::nullopt;
    }
    return it;
}

}  // namespace

// Returns an empty string for a name that could lead out of its directory or be cut short at a
// NUL, so callers must test for empty.
std::string safeShotName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    // The length is tested first because size() - 4 would wrap around for shorter names. "menu"
    // becomes "menu.png" and "menu.png" stays; case matters, so "menu.PNG" becomes "menu.PNG.png".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return name + ".png";
    return name;
}

std::vector<ScriptItem> parseScript(const Json& doc) {
    std::vector<ScriptItem> items;
    if (!doc.is_array()) {
        log::line("Script error: the script is not a JSON array");
        return items;
    }
    // The index in the log counts from 0 and is the place in the document, not in the sorted
    // result.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        std::string why;
        if (auto it = parseItem(doc[i], why)) items.push_back(*it);
        else log::line("Script error: item " + std::to_string(i) + " skipped: " + why);
    }
    // Stable, so items with the same time keep their written order: a "began" and an "ended" both
    // at t 100 must not swap.
    std::stable_sort(items.begin(), items.end(), [](const ScriptItem& a, const ScriptItem& b) { return a.t < b.t; });
    return items;
}

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the named phases.
    return "?";
}

// The order is that of the table, whatever order the script listed them in, so ["alt", "shift"]
// comes back as shift, alt.
std::vector<std::string> modifierNames(const KeyModifiers& m) {
    std::vector<std::string> out;
    for (const auto& n : kModifierNames)
        if (m.*(n.held)) out.push_back(n.name);
    return out;
}

}  // namespace eng
