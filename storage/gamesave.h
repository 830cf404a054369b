// One JSON value per file. The only way the game writes its own state. Saves are atomic
// (a temporary file renamed over the old one): an interrupted save leaves the old file intact.
// A failed save writes one log line naming the file and the reason; reads keep to the size
// limit of their kind of file (storage/limits.h).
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
// The key under which both files of a pair carry the number of the save that wrote them.
inline constexpr const char* kSaveGeneration = "saveGeneration";

// Two files that must agree (the game and its history): both are written to temporaries
// first, then renamed, first then second. On a failure before the renames both old files
// stay; should the second rename fail, the first is new and the second old, and the reader of
// the pair must notice that they do not belong together. With a generation, both objects are
// written with it under kSaveGeneration, so that finishInterruptedPair can tell which
// temporary belongs to which first file.
bool prettySavePair(eng::Files& files, const Json& first, const std::string& firstName, const Json& second,
                    const std::string& secondName, eng::Folder folder = eng::Folder::Documents,
                    std::optional<long long> generation = std::nullopt);
// The save generation a file of a pair carries, a whole number from 0 to 2^53 - 1; nullopt for
// none (a file of an older version) and for any other value.
std::optional<long long> saveGenerationOf(const Json& value);
// At start-up, before removeInterruptedSaves: a process killed between the two renames of a
// pair left the first file new, the second old, and the second's whole temporary beside it.
// A temporary of an ended process that is JSON of the first file's generation (and not the
// second's) is renamed over the second, with a log line; true when one was.
bool finishInterruptedPair(eng::Files& files, const std::string& firstName, const std::string& secondName,
                           eng::Folder folder = eng::Folder::Documents);
// nullopt when missing, unreadable, too large, empty or not JSON. A file that is there but
// cannot be read (not a regular file, beyond its limit, a read error) is logged; the rest not.
std::optional<Json> load(eng::Files& files, const std::string& fileName, eng::Folder folder = eng::Folder::Documents);
// Every key of source copied over target (which is returned); nested values are copied by value.
Json shallowCopy(const std::optional<Json>& source = std::nullopt, std::optional<Json> target = std::nullopt);
// At start-up: the temporaries of saves a killed process never finished, in the documents and
// caches folders, are removed (the saved files themselves are whole, old or new).
void removeInterruptedSaves(eng::Files& files);

}  // namespace sol::gamesave
