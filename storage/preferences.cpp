// The preference store. load() is defaults plus whatever "config.json" holds; the stored file
// is trusted as it stands, but the typed getters refuse a value of the wrong type (or outside
// a key's fixed set) and read the default instead, so a hand-edited file cannot derail a deal.
#include "storage/preferences.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "rules/scoringMode.h"
#include "storage/gamesave.h"

namespace sol::preferences {

namespace {

const char* const kFile = "config.json";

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
    if (key == "shuffleMethod") return oneOf({"winning", "random"});
    if (key == "gamePosition") return oneOf({"left", "right"});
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
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2e9;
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

void report(const std::string& key, const Json& v, const char* why) {
    if (!store().reported.insert(key).second) return;
    eng::log::line("Preference \"" + key + "\" holds " + v.dump() + " (" + why + "); using its default");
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
    return v;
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

void load(eng::Files& files) {
    store().table = Json::object();
    store().reported.clear();
    store().files = &files;
    setInitialPreferences();
    auto stored = gamesave::load(files, kFile);
    if (!stored) return;
    if (!stored->is_object()) {
        eng::log::line(std::string(kFile) + " does not hold an object; using the defaults");
        return;
    }
    store().table = gamesave::shallowCopy(stored, std::move(store().table));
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
    // Counters stay whole numbers in the file; fractional sums (time played) stay fractional.
    if (isWhole(*v) && amount == std::floor(amount) && std::fabs(amount) < 2e9)
        set(key, Json(v->get<std::int64_t>() + static_cast<std::int64_t>(amount)));
    else
        set(key, Json(v->get<double>() + amount));
}

int getInt(const std::string& key) {
    auto v = checked(key, true);
    if (!v || !v->is_number()) return 0;
    return static_cast<int>(v->get<double>());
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
