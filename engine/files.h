// The app's three folders and whole-file reading and writing.
// The game forms paths only from its own fixed names: a name with a path separator or ".."
// is refused, so nothing read from a file can steer a write elsewhere.
// Invariants: only regular files are read, never more than the reader's limit of bytes (a FIFO
// or a device never blocks or streams without end); a write is whole or leaves the old file.
#pragma once
#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

enum class Folder { Resource, Documents, Caches };

// The largest file readText reads when the caller names no limit of its own.
constexpr std::size_t kDefaultMaxReadBytes = 16u << 20;

class Files {
public:
    // The platform sets these once; tests point them at temporary folders.
    void setFolder(Folder f, const std::string& dir);
    const std::string& folder(Folder f) const;

    // Full path of a plain file name in a folder; nullopt for an unsafe name or an unset folder.
    // Names may contain one level of sub-folder in the resource folder ("assets/x.png").
    std::optional<std::string> path(const std::string& name, Folder f) const;

    // The whole file, or nullopt when it is missing, not a regular file, larger than maxBytes
    // or unreadable (lastError() says which).
    std::optional<std::string> readText(const std::string& name, Folder f,
                                        std::size_t maxBytes = kDefaultMaxReadBytes) const;
    bool exists(const std::string& name, Folder f) const;
    // A regular file that can be opened for reading (opened and closed again, without waiting);
    // otherwise lastError() says why and lastMissing() whether nothing is there.
    bool canRead(const std::string& name, Folder f) const;
    // Atomic (writeFileAtomic): a temporary file in the same folder, flushed and renamed over the
    // old one. On any failure the old file is left as it was and false is returned.
    bool writeTextAtomic(const std::string& name, Folder f, const std::string& text) const;
    // Files that must change together: every text goes to its temporary and is flushed first,
    // and only then are they renamed, in the given order. Gives the number of files renamed: all
    // of them, or on a failure those before the one named by lastFailedName() (0 when the
    // failure came before the first rename, so every old file is as it was).
    std::size_t writeTextsAtomic(const std::vector<std::pair<std::string, std::string>>& namesAndTexts,
                                 Folder f) const;
    // Renames a file within the folder, replacing what stood under the new name.
    bool rename(const std::string& name, const std::string& newName, Folder f) const;
    // Removes the temporaries ("<name>.tmp-<pid>") that a write cut short by a killed process
    // left in the folder and its sub-folders; those of a process still running stay. The count.
    int removeStaleTemporaries(Folder f) const;
    // The temporaries of one file that ended processes left ("history.json.tmp-4711"), as names
    // in the folder: what removeStaleTemporaries would remove of it.
    std::vector<std::string> staleTemporariesOf(const std::string& name, Folder f) const;

    // Last system error text from a failed read or write, for "File error: " lines.
    const std::string& lastError() const { return lastError_; }
    // Told of each completed write, after the rename: a platform whose folders live elsewhere
    // (the browser's storage) writes them through from here.
    void setWriteListener(std::function<void(Folder)> fn) { onWrite_ = std::move(fn); }
    // Told of each rename of a write just before it is made, with the file's name: a test stops
    // its process there to leave what a kill between the renames of a pair leaves.
    void setBeforeRenameHook(std::function<void(const std::string& name)> fn) { beforeRename_ = std::move(fn); }
    // The last failed read found no file at all (the ordinary first start), not a damaged one.
    bool lastMissing() const { return lastMissing_; }
    // The name whose write failed in the last failed write.
    const std::string& lastFailedName() const { return lastFailedName_; }

private:
    std::string dirs_[3];
    std::function<void(Folder)> onWrite_;
    std::function<void(const std::string&)> beforeRename_;
    mutable std::string lastError_;
    mutable std::string lastFailedName_;
    mutable bool lastMissing_ = false;
};

// A regular file at a path, opened without waiting: a FIFO standing in for a file would block
// its reader for ever, a device would feed it without end.
bool isRegularFile(const std::string& path);
// The whole file at a path the caller chose (a tool's or the shell's input), read as readText
// reads: only a regular file, never more than maxBytes. Otherwise nullopt, `error` says why
// ("not a regular file", the system's reason) and `missing` (when given) whether nothing is there.
std::optional<std::string> readFileAt(const std::string& path, std::size_t maxBytes, std::string& error,
                                      bool* missing = nullptr);

// The atomic write itself, at a path of the caller's choosing (the tools' output files): a
// temporary beside the target is written, flushed to the disk and renamed over it, then the
// folder is synced. On failure the old file is left as it was, no temporary remains, and
// `error` holds the system's reason.
bool writeFileAtomic(const std::string& path, const std::string& text, std::string& error);

// JSON: compact writer, indented writer, one reader that gives nullopt for anything undecodable.
std::string jsonCompact(const Json& v);
std::string jsonPretty(const Json& v);
std::optional<Json> jsonParse(const std::string& text);

}  // namespace eng
