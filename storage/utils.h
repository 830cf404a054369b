// File helpers for the shipped files, a one-line log dump and the buttons' hit test.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/files.h"

namespace sol::utils {

using Json = nlohmann::json;

bool doesFileExist(const std::string& name, eng::Folder folder = eng::Folder::Resource);

// Results of copyFile: nothing (no source), false (failure), 1 (kept, no overwrite), 2 (copied).
enum class CopyResult { NoSource, Failed, Kept, Copied };
CopyResult copyFile(const std::string& srcName, eng::Folder srcFolder, const std::string& dstName,
                    eng::Folder dstFolder, bool overwrite);

// The decoded value, or nullopt with "File error: ..." in the log when it cannot be opened.
std::optional<Json> loadTable(const std::string& name, eng::Folder folder = eng::Folder::Documents);

// "{ [\"key\"] = value,} " — see the .cpp; logged and returned.
std::string printTable(const Json& value);

// Strictly inside the object's content bounds; false for no object.
bool isInRect(float x, float y, const eng::DisplayObject* obj);

}  // namespace sol::utils
