// The preference store. load() is defaults plus whatever "config.json" holds; the stored file
// is trusted as it stands, but the typed getters refuse a value of the wrong type (or outside
// a key's fixed set) and read the default instead, and hold every number to its key's range,
// so a hand-edited file cannot derail a deal or overflow a counter.
// A config.json that cannot be read is kept aside as "config.json.damaged" (one copy) and the
// backup of the last good file, "config.json.backup", is used before the defaults.
#include "storage/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "storage/gamesave.h"
#include "storage/limits.h"
#include "storage/scoringMode.h"

namespace sol::preferences {

namespace {

const char* const kFile = "config.json";
const char* const kBackup = "config.json.backup";
const char* const kDamaged = "config.json.damaged";

// The range every stored number is held to.
constexpr double kMaxCount = limits::kMaxCount;
constexpr double kMaxSeconds = 1e11;  // gamesPlayedTime: 3,000 years

struct Range {
    double lo, hi;
};

Range rangeOf(const std::string& key) {
    // Counters, deal indices, times and versions start at 0; scores and the hint count may
    // go below it.
    static const char* const signedKeys[] = {"hintCount", "vegasCumulativeScore", "highscore1CardStandard",
                                             "highscore3CardStandard", "highscore1CardStandardTimed",
                                             "highscore3CardStandardTimed", "highscore1CardVegas",
                                             "highscore3CardVegas", "highscoreVegasCumulative"};
    if (key == "gamesPlayedTime") return {0, kMaxSeconds};
    for (const char* k : signedKeys)
        if (key == k) return {-kMaxCount, kMaxCount};
    return {0, kMaxCount};
}

// Every key with a default. "music" and "vibrate" have none and stay unset.
const std::vector<std::pair<std::string, Json>>& defaults() {
    static const std::vector<std::pair<std::string, Json>> d = {
        {"gamesPlayed", 0},
        {"gamesPlayedTime", 0},
        {"gamesWon", 0},
        {"gamesPlayed1Card", 0},
        {"gamesPlayed3Card", 0},
        {"gamesWon1Card", 0},
        {"gamesWon3Card", 0},
        {"randomGamesPlayed", 0},
        {"randomGamesWon", 0},
        {"totalMoves", 0},
        {"sound", true},
        {"adsEnabled", true},
        {"currentLevel", 1},
        {"gameVersion", 1},
        {"currentTheme", 2},
        {"scoreMode", std::string(scoringModeName(ScoringMode::Standard))},
        {"cardsToDraw", 3},
        {"gameIndex1Card", 0},
        {"gameIndex3Card", 0},
        {"gameIndex1CardVegas", 0},
        {"gameIndex3CardVegas", 0},
        {"gameIndex1CardHard", 0},
        {"gameIndex3CardHard", 0},
        {"gameIndex1CardVegasHard", 0},
        {"gameIndex3CardVegasHard", 0},
        {"hintAction", "highlight"},
        {"hintCount", 9999},
        {"vegasCumulativeScore", 0},
        {"highscore1CardStandard", 0},
        {"highscore3CardStandard", 0},
        {"highscore1CardStandardTimed", 0},
        {"highscore3CardStandardTimed", 0},
        {"highscore1CardVegas", 0},
        {"highscore3CardVegas", 0},
        {"highscoreVegasCumulative", 0},
        {"bestTime1Card", 0},
        {"bestTime3Card", 0},
        {"enableTapToMove", true},
        {"showHintButton", true},
        {"shuffleMethod", "winning"},
        {"gamePosition", "left"},
        {"announcements", false},
        {"reducedMotion", "system"},
        {"enableReferee", true},
    };
    return d;
}

// The keys whose value must be one of a fixed set; the rest are checked by type only.
bool allowed(const std::string& key, const Json& v) {
    auto oneOf = [&v](std::initializer_list<const char*> names) {
        if (!v.is_string()) return false;
        for (const char* n : names)
            if (v.get<std::string>() == n) return true;
        return false;
    };
    if (key == "cardsToDraw") return v == 1 || v == 3;
    if (key == "currentTheme") return v.is_number() && v.get<double>() >= 1 && v.get<double>() <= 35;
    if (key == "scoreMode") return v.is_string() && scoringModeFromName(v.get<std::string>()) != ScoringMode::None;
    if (key == "hintAction") return oneOf({"highlight", "move"});
    if (key == "shuffleMethod") return oneOf({"winning", "random", "hard"});
    if (key == "gamePosition") return oneOf({"left", "right"});
    if (key == "reducedMotion") return oneOf({"system", "on", "off"});
    return true;
}

bool sameType(const Json& v, const Json& def) {
    if (def.is_number()) return v.is_number();
    if (def.is_boolean()) return v.is_boolean();
    if (def.is_string()) return v.is_string();
    return true;
}

bool isWhole(const Json& v) {
    if (v.is_number_integer() || v.is_number_unsigned()) return true;
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && d == std::floor(d);
}

struct Store {
    Json table = Json::object();
    std::set<std::string> reported;  // keys already logged as bad, one line each
    eng::Files* files = nullptr;     // the service load() was given
};

Store& store() {
    static Store s;
    return s;
}

// `instead` is what is read in its place: the default unless said otherwise.
void report(const std::string& key, const Json& v, const char* why, const std::string& instead = "its default") {
    if (!store().reported.insert(key).second) return;
    eng::log::line("Preference \"" + key + "\" holds " + v.dump() + " (" + why + "); using " + instead);
}

// The stored value when it is usable as the default's type and within the key's set, else
// the default (nullopt for a key without one). `whole` asks for an integral number.
std::optional<Json> checked(const std::string& key, bool whole) {
    auto def = defaultOf(key);
    auto v = get(key);
    if (!v) return def;
    if (def && !sameType(*v, *def)) {
        report(key, *v, "wrong type");
        return def;
    }
    if (whole && v->is_number() && !isWhole(*v)) {
        report(key, *v, "not a whole number");
        return def;
    }
    if (!allowed(key, *v)) {
        report(key, *v, "not an allowed value");
        return def;
    }
    if (v->is_number()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) {
            report(key, *v, "not a finite number");
            return def;
        }
        const Range r = rangeOf(key);
        if (d < r.lo || d > r.hi) {
            // Held at the end of the range, so a counter saturates rather than restarting at 0.
            const double end = d < r.lo ? r.lo : r.hi;
            const Json held = whole ? Json(static_cast<std::int64_t>(end)) : Json(end);
            report(key, *v, "out of range", "the end of its range, " + held.dump());
            return held;
        }
    }
    return v;
}

// A stored config file as a table, or nullopt with the reason (empty when the file is missing).
std::optional<Json> readConfig(eng::Files& files, const char* name, std::string& text, std::string& why) {
    auto t = files.readText(name, eng::Folder::Documents, limits::maxBytes(name));
    if (!t) {
        why = files.lastMissing() ? "" : files.lastError();
        return std::nullopt;
    }
    auto v = eng::jsonParse(*t);
    if (!v || !v->is_object()) {
        why = t->empty() ? "empty" : !v ? "not JSON" : "not an object";
        return std::nullopt;
    }
    text = std::move(*t);
    return v;
}

// The last good file, kept for the day config.json cannot be read; written only when it changed.
void keepBackup(eng::Files& files, const std::string& text) {
    auto old = files.readText(kBackup, eng::Folder::Documents, limits::maxBytes(kBackup));
    if (old && *old == text) return;
    if (!files.writeTextAtomic(kBackup, eng::Folder::Documents, text))
        eng::log::line(std::string("Save failed: ") + kBackup + ": " + files.lastError());
}

}  // namespace

std::optional<Json> defaultOf(const std::string& key) {
    for (const auto& [k, v] : defaults())
        if (k == key) return v;
    return std::nullopt;
}

void setInitialPreferences() {
    auto& t = store().table;
    for (const auto& [k, v] : defaults()) t[k] = v;
}

bool load(eng::Files& files) {
    store().table = Json::object();
    store().reported.clear();
    store().files = &files;
    setInitialPreferences();
    std::string text, why;
    if (auto stored = readConfig(files, kFile, text, why)) {
        store().table = gamesave::shallowCopy(stored, std::move(store().table));
        keepBackup(files, text);
        return true;
    }
    if (why.empty()) return true;  // no file: the first start
    // Kept for a person to look at; the next save writes a sound file in its place.
    std::string line = std::string(kFile) + " cannot be read (" + why + "); ";
    line += files.rename(kFile, kDamaged, eng::Folder::Documents)
                ? std::string("kept as ") + kDamaged
                : std::string("could not be kept aside (") + files.lastError() + ")";
    std::string backupText, backupWhy;
    if (auto backup = readConfig(files, kBackup, backupText, backupWhy)) {
        store().table = gamesave::shallowCopy(backup, std::move(store().table));
        eng::log::line(line + "; using the last good copy, " + kBackup);
    } else {
        eng::log::line(line + "; using the defaults");
    }
    return false;
}

bool save() {
    if (!store().files) {
        eng::log::line(std::string("Preferences: not loaded yet; ") + kFile + " not saved");
        return false;
    }
    return gamesave::prettySave(*store().files, store().table, kFile);
}

std::optional<Json> get(const std::string& key) {
    const auto& t = store().table;
    auto it = t.find(key);
    if (it == t.end() || it->is_null()) return std::nullopt;
    return *it;
}

void set(const std::string& key, const Json& value) {
    store().table[key] = value;
    store().reported.erase(key);
}

void add(const std::string& key, double amount) {
    auto v = get(key);
    if (v && !v->is_number()) {
        report(key, *v, "not a number");
        v = defaultOf(key);
    }
    if (!v || !v->is_number()) v = Json(0);
    // Held to the key's range: a counter at its end stays there instead of wrapping.
    const Range r = rangeOf(key);
    const double sum = std::clamp(std::clamp(v->get<double>(), r.lo, r.hi) + (std::isfinite(amount) ? amount : 0.0),
                                  r.lo, r.hi);
    // Counters stay whole numbers in the file; fractional sums (time played) stay fractional.
    if (isWhole(*v) && amount == std::floor(amount)) set(key, Json(static_cast<std::int64_t>(sum)));
    else set(key, Json(sum));
}

int getInt(const std::string& key) {
    auto v = checked(key, true);
    if (!v || !v->is_number()) return 0;
    // Within int even for a key whose range is wider (the seconds played).
    return static_cast<int>(std::clamp(v->get<double>(), -2147483648.0, 2147483647.0));
}

double getNumber(const std::string& key) {
    auto v = checked(key, false);
    if (!v || !v->is_number()) return 0;
    return v->get<double>();
}

bool getBool(const std::string& key) {
    auto v = checked(key, false);
    return v && v->is_boolean() && v->get<bool>();
}

std::string getString(const std::string& key) {
    auto v = checked(key, false);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

const Json& table() { return store().table; }

}  // namespace sol::preferences
