// The app's three folders and whole-file reading and writing.
// The game forms paths only from its own fixed names: a name with a path separator or ".."
// is refused, so nothing read from a file can steer a write elsewhere.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

enum class Folder { Resource, Documents, Caches };

class Files {
public:
    // The platform sets these once; tests point them at temporary folders.
    void setFolder(Folder f, const std::string& dir);
    const std::string& folder(Folder f) const;

    // Full path of a plain file name in a folder; nullopt for an unsafe name or an unset folder.
    // Names may contain one level of sub-folder in the resource folder ("assets/x.png").
    std::optional<std::string> path(const std::string& name, Folder f) const;

    std::optional<std::string> readText(const std::string& name, Folder f) const;
    bool exists(const std::string& name, Folder f) const;
    // Atomic: writes a temporary file in the same folder, flushes, renames it over the old one.
    // On any failure the old file is left as it was and false is returned.
    bool writeTextAtomic(const std::string& name, Folder f, const std::string& text) const;
    // Last system error text from a failed read or write, for "File error: " lines.
    const std::string& lastError() const { return lastError_; }
    // Told of each completed write, after the rename: a platform whose folders live elsewhere
    // (the browser's storage) writes them through from here.
    void setWriteListener(std::function<void(Folder)> fn) { onWrite_ = std::move(fn); }

private:
    std::string dirs_[3];
    std::function<void(Folder)> onWrite_;
    mutable std::string lastError_;
};

// JSON: compact writer, indented writer, one reader that gives nullopt for anything undecodable.
std::string jsonCompact(const Json& v);
std::string jsonPretty(const Json& v);
std::optional<Json> jsonParse(const std::string& text);

}  // namespace eng
