// File helpers for the shipped files, a one-line log dump and the buttons' hit test.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bounds.h"
#include "engine/files.h"

namespace sol::utils {

using Json = nlohmann::json;

// Each file helper takes the file service it works through.
bool doesFileExist(eng::Files& files, const std::string& name, eng::Folder folder = eng::Folder::Resource);

// Results of copyFile: nothing (no source), false (failure), 1 (kept, no overwrite), 2 (copied).
// Every failure, and a source that is there but no regular file (given as no source), writes
// "Copy failed: <file>: <reason>".
enum class CopyResult { NoSource, Failed, Kept, Copied };
CopyResult copyFile(eng::Files& files, const std::string& srcName, eng::Folder srcFolder, const std::string& dstName,
                    eng::Folder dstFolder, bool overwrite);

// The decoded value, or nullopt with "File error: ..." in the log when it cannot be opened.
std::optional<Json> loadTable(eng::Files& files, const std::string& name, eng::Folder folder = eng::Folder::Documents);

// "{ [\"key\"] = value,} " — see the .cpp; logged and returned.
std::string printTable(const Json& value);

// Strictly inside an object's content bounds.
bool isInRect(float x, float y, const eng::Bounds& b);

}  // namespace sol::utils
