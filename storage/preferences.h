// The preference store: every persistent setting and lifetime counter, in memory, written to
// "config.json" at the save points. Typed getters fall back to the key's default (with one log
// line) when a stored value has the wrong type, so a hand-edited file cannot derail the game.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files.h"

namespace sol::preferences {

using Json = nlohmann::json;

// Defaults, then "config.json" laid over them. The store keeps `files` for its saves. A file
// that cannot be read is renamed "config.json.damaged", and the last good file, which every
// good load keeps as "config.json.backup", is laid over the defaults instead (one log line).
// False when a damaged file was set aside that way (the player is told).
bool load(eng::Files& files);
bool save();                   // the whole table, indented; false (and logged) before any load
void setInitialPreferences();  // every key with a default gets it; other keys stay
std::optional<Json> get(const std::string& key);
void set(const std::string& key, const Json& value);
void add(const std::string& key, double amount);

// The key's default, or nullopt for a key without one ("music", "vibrate").
std::optional<Json> defaultOf(const std::string& key);

// Typed reads. A value of the wrong type, or outside the key's allowed set, reads as the
// default, with one log line per key; a number beyond its key's range (±10⁹ for counts and
// scores) reads as the end of the range, and add() saturates there.
int getInt(const std::string& key);
double getNumber(const std::string& key);
bool getBool(const std::string& key);
std::string getString(const std::string& key);

const Json& table();  // the whole store, for tests and the settings screen

}  // namespace sol::preferences
