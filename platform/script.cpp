#include "platform/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace plat {

namespace {

const char* phaseName(eng::TouchPhase p) {
    switch (p) {
    case eng::TouchPhase::Began: return "began";
    case eng::TouchPhase::Moved: return "moved";
    case eng::TouchPhase::Ended: return "ended";
    case eng::TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

std::optional<eng::TouchPhase> phaseOf(const std::string& s) {
    for (auto p : {eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Ended, eng::TouchPhase::Cancelled})
        if (s == phaseName(p)) return p;
    return std::nullopt;
}

bool finiteNumber(const eng::Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The modifier names of a key item, in the order a recording writes them.
struct ModifierName {
    const char* name;
    bool eng::KeyModifiers::*held;
};
const ModifierName kModifierNames[] = {{"shift", &eng::KeyModifiers::shift}, {"ctrl", &eng::KeyModifiers::ctrl},
                                       {"alt", &eng::KeyModifiers::alt}, {"super", &eng::KeyModifiers::super}};

bool parseModifiers(const eng::Json& j, eng::KeyModifiers& out) {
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
std::optional<ScriptItem> parseItem(const eng::Json& j, std::string& why) {
    if (!j.is_object()) { why = "not an object"; return std::nullopt; }
    ScriptItem it;
    if (!j.contains("t") || !finiteNumber(j["t"]) || j["t"].get<double>() < 0) { why = "no time \"t\" >= 0"; return std::nullopt; }
    it.t = j["t"].get<double>();
    if (j.contains("touch")) {
        const auto ph = j["touch"].is_string() ? phaseOf(j["touch"].get<std::string>()) : std::nullopt;
        if (!ph) { why = "unknown touch phase"; return std::nullopt; }
        it.kind = ScriptItem::Kind::Touch;
        it.phase = *ph;
        const bool content = j.contains("x") && j.contains("y");
        const bool pixels = j.contains("px") && j.contains("py");
        if (content == pixels) { why = "a touch needs \"x\",\"y\" or \"px\",\"py\""; return std::nullopt; }
        const auto& jx = content ? j["x"] : j["px"];
        const auto& jy = content ? j["y"] : j["py"];
        if (!finiteNumber(jx) || !finiteNumber(jy)) { why = "touch position is not a number"; return std::nullopt; }
        it.x = jx.get<float>();
        it.y = jy.get<float>();
        it.windowPixels = pixels;
        if (j.contains("id")) {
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
            const auto p = j["phase"].is_string() ? j["phase"].get<std::string>() : "";
            if (p != "down" && p != "up") { why = "key phase must be \"down\" or \"up\""; return std::nullopt; }
            it.keyPhase = p == "down" ? eng::KeyPhase::Down : eng::KeyPhase::Up;
        }
        if (j.contains("mods") && !parseModifiers(j["mods"], it.keyModifiers)) {
            why = "mods must be a list of \"shift\", \"ctrl\", \"alt\", \"super\"";
            return std::nullopt;
        }
    } else if (j.contains("wheel")) {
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
        if (s == "suspend") it.system = eng::SystemEvent::Suspend;
        else if (s == "resume") it.system = eng::SystemEvent::Resume;
        else if (s == "exit") it.system = eng::SystemEvent::Exit;
        else { why = "system must be suspend, resume or exit"; return std::nullopt; }
    } else if (j.contains("shot")) {
        it.kind = ScriptItem::Kind::Shot;
        it.shot = j["shot"].is_string() ? safeShotName(j["shot"].get<std::string>()) : "";
        if (it.shot.empty()) { why = "shot must be a plain file name"; return std::nullopt; }
    } else if (j.contains("quit")) {
        it.kind = ScriptItem::Kind::Quit;
    } else {
        why = "no touch, key, wheel, system, shot or quit";
        return std::nullopt;
    }
    return it;
}

}  // namespace

std::string safeShotName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return name + ".png";
    return name;
}

std::vector<ScriptItem> parseScript(const eng::Json& doc) {
    std::vector<ScriptItem> items;
    if (!doc.is_array()) {
        eng::log::line("Script error: the script is not a JSON array");
        return items;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
        std::string why;
        if (auto it = parseItem(doc[i], why)) items.push_back(*it);
        else eng::log::line("Script error: item " + std::to_string(i) + " skipped: " + why);
    }
    std::stable_sort(items.begin(), items.end(), [](const ScriptItem& a, const ScriptItem& b) { return a.t < b.t; });
    return items;
}

std::optional<std::vector<ScriptItem>> loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::log::line("Script error: cannot read " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    auto doc = eng::jsonParse(text);
    if (!doc) {
        // A recording cut short by a crash lacks its closing bracket.
        auto end = text.find_last_not_of(" \t\r\n");
        if (end != std::string::npos && text[end] == ',') text.erase(end);
        doc = eng::jsonParse(text + "\n]");
    }
    if (!doc) {
        eng::log::line("Script error: " + path + " is not valid JSON");
        return std::nullopt;
    }
    return parseScript(*doc);
}

bool Recorder::open(const std::string& path) {
    close();
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) {
        eng::log::line("Record error: cannot write " + path);
        return false;
    }
    std::fputs("[\n", f_);
    std::fflush(f_);
    first_ = true;
    return true;
}

Recorder::~Recorder() { close(); }

void Recorder::close() {
    if (!f_) return;
    std::fputs("\n]\n", f_);
    std::fclose(f_);
    f_ = nullptr;
}

void Recorder::write(const eng::Json& item) {
    if (!f_) return;
    if (!first_) std::fputs(",\n", f_);
    first_ = false;
    std::fputs(eng::jsonCompact(item).c_str(), f_);
    std::fflush(f_);
}

void Recorder::add(double t, const InputAction& a) {
    if (!f_) return;
    // Times keep a tenth of a millisecond: enough to replay the order and spacing exactly.
    eng::Json j{{"t", std::round(t * 10) / 10}};
    switch (a.kind) {
    case InputAction::Kind::Touch:
        j["touch"] = phaseName(a.touch.phase);
        j["x"] = std::round(a.touch.x * 100) / 100;
        j["y"] = std::round(a.touch.y * 100) / 100;
        if (a.touch.id) j["id"] = a.touch.id;
        if (a.touch.tapCount > 1) j["taps"] = a.touch.tapCount;
        break;
    case InputAction::Kind::Key:
        j["key"] = a.key.keyName;
        j["phase"] = a.key.phase == eng::KeyPhase::Down ? "down" : "up";
        if (a.key.modifiers != eng::KeyModifiers{}) {
            eng::Json mods = eng::Json::array();
            for (const auto& m : kModifierNames)
                if (a.key.modifiers.*(m.held)) mods.push_back(m.name);
            j["mods"] = mods;
        }
        break;
    case InputAction::Kind::Wheel:
        j["wheel"] = std::round(a.wheel.dy * 100) / 100;
        j["x"] = std::round(a.wheel.x * 100) / 100;
        j["y"] = std::round(a.wheel.y * 100) / 100;
        break;
    case InputAction::Kind::System:
        if (a.system == eng::SystemEvent::Suspend) j["system"] = "suspend";
        else if (a.system == eng::SystemEvent::Resume) j["system"] = "resume";
        else return;  // start is the shell's own; exit is written as quit
        break;
    case InputAction::Kind::Quit: j["quit"] = true; break;
    case InputAction::Kind::Pointer: return;  // the cursor's business, not the app's
    case InputAction::Kind::Fullscreen: return;  // the window's own business, not the app's
    }
    write(j);
}

}  // namespace plat
