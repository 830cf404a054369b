// One JSON value per file. The only way the game writes its own state. Saves are atomic
// (a temporary file renamed over the old one): an interrupted save leaves the old file intact.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files.h"

namespace sol::gamesave {

using Json = nlohmann::json;

// Each takes the file service it reads and writes through.
bool save(eng::Files& files, const Json& value, const std::string& fileName,
          eng::Folder folder = eng::Folder::Documents);
bool prettySave(eng::Files& files, const Json& value, const std::string& fileName,
                eng::Folder folder = eng::Folder::Documents);
// nullopt when missing, unreadable, empty or not JSON; nothing is logged.
std::optional<Json> load(eng::Files& files, const std::string& fileName, eng::Folder folder = eng::Folder::Documents);
// Every key of source copied over target (which is returned); nested values are copied by value.
Json shallowCopy(const std::optional<Json>& source = std::nullopt, std::optional<Json> target = std::nullopt);

}  // namespace sol::gamesave
