// Loading a script file (a recording cut short included), and writing a live session in the
// same format.
#include "platform/script.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace plat {

namespace {
// Far beyond any recording: about a million events.
constexpr std::size_t kMaxScriptBytes = 64u << 20;
}  // namespace

std::optional<std::vector<ScriptItem>> loadScript(const std::string& path) {
    // Read as the game's own files are: a FIFO or a folder named by mistake is refused at once.
    std::string why;
    auto read = eng::readFileAt(path, kMaxScriptBytes, why);
    if (!read) {
        eng::log::line("Script error: cannot read " + path + ": " + why);
        return std::nullopt;
    }
    std::string text = std::move(*read);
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
        j["touch"] = eng::touchPhaseName(a.touch.phase);
        j["x"] = std::round(a.touch.x * 100) / 100;
        j["y"] = std::round(a.touch.y * 100) / 100;
        if (a.touch.id) j["id"] = a.touch.id;
        if (a.touch.tapCount > 1) j["taps"] = a.touch.tapCount;
        break;
    case InputAction::Kind::Key:
        j["key"] = a.key.keyName;
        j["phase"] = a.key.phase == eng::KeyPhase::Down ? "down" : "up";
        if (a.key.modifiers != eng::KeyModifiers{}) {
            j["mods"] = eng::modifierNames(a.key.modifiers);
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
