// The app's folders. Names are checked before any path is formed; reads take only regular files
// up to a limit; writes go through a temporary in the same folder and a rename, so a crash or a
// full disk never leaves half a file.
#include "engine/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"

namespace eng {
namespace {

// A plain name, or one sub-folder and a plain name; no parent steps, no absolute paths.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.find("..") != std::string::npos) return false;
    if (name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    if (name.front() == '/' || name.back() == '/') return false;
    std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
        if (name.find('/', slash + 1) != std::string::npos) return false;
        if (name.compare(0, slash, ".") == 0 && slash == 1) return false;
    }
    if (name == ".") return false;
    return true;
}

std::string errnoText(int err) { return std::strerror(err); }

std::string tooLarge(std::size_t maxBytes) {
    return "larger than its limit of " + std::to_string(maxBytes) + " bytes";
}

void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary beside a target: created, written whole and flushed to the disk. Gives 0, or the
// errno of the step that failed; created tells whether there is a file to remove.
int writeTemporary(const std::string& tmp, const std::string& text, bool& created) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    created = fd >= 0;
    if (fd < 0) return errno;
    int err = writeAll(fd, text) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

std::string temporaryFor(const std::string& target) { return target + ".tmp-" + std::to_string(::getpid()); }

// A regular file opened for reading without waiting: a FIFO would wait here for a writer, a
// device would feed its reader without end. The type is taken from the open file itself, so
// nothing can be swapped in between the check and the read. -1 with the reason otherwise.
int openRegular(const std::string& path, struct stat& st, std::string& why, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        missing = errno == ENOENT;
        why = errnoText(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) why = errnoText(errno);
    else if (!S_ISREG(st.st_mode)) why = "not a regular file";
    else return fd;
    ::close(fd);
    return -1;
}

bool probeRegular(const std::string& path, std::string& why, bool& missing) {
    struct stat st {};
    const int fd = openRegular(path, st, why, missing);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

std::optional<std::string> readAll(int fd, std::size_t expected, std::size_t maxBytes, std::string& why) {
    std::string text;
    text.reserve(expected);
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = errnoText(errno);
            return std::nullopt;
        }
        if (n == 0) return text;
        // A file that grows while it is read is still held to the limit.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = tooLarge(maxBytes);
            return std::nullopt;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

void Files::setFolder(Folder f, const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    dirs_[static_cast<int>(f)] = d;
}

const std::string& Files::folder(Folder f) const { return dirs_[static_cast<int>(f)]; }

std::optional<std::string> Files::path(const std::string& name, Folder f) const {
    const std::string& dir = folder(f);
    if (dir.empty()) return std::nullopt;
    if (!safeName(name)) {
        log::line("File name refused: \"" + name + "\"");
        return std::nullopt;
    }
    return dir + "/" + name;
}

std::optional<std::string> Files::readText(const std::string& name, Folder f, std::size_t maxBytes) const {
    lastMissing_ = false;
    auto p = path(name, f);
    if (!p) {
        lastError_ = "unsafe name or folder not set";
        return std::nullopt;
    }
    return readFileAt(*p, maxBytes, lastError_, &lastMissing_);
}

bool Files::exists(const std::string& name, Folder f) const {
    auto p = path(name, f);
    if (!p) return false;
    struct stat st {};
    return ::stat(p->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    std::string why;
    bool missing = false;
    return probeRegular(path, why, missing);
}

std::optional<std::string> readFileAt(const std::string& path, std::size_t maxBytes, std::string& error,
                                      bool* missing) {
    struct stat st {};
    bool absent = false;
    const int fd = openRegular(path, st, error, absent);
    if (missing) *missing = absent;
    if (fd < 0) return std::nullopt;
    std::optional<std::string> out;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) error = tooLarge(maxBytes);
    else out = readAll(fd, static_cast<std::size_t>(st.st_size), maxBytes, error);
    ::close(fd);
    return out;
}

bool Files::canRead(const std::string& name, Folder f) const {
    lastMissing_ = false;
    auto p = path(name, f);
    if (!p) {
        lastError_ = "unsafe name or folder not set";
        return false;
    }
    return probeRegular(*p, lastError_, lastMissing_);
}

bool Files::writeTextAtomic(const std::string& name, Folder f, const std::string& text) const {
    return writeTextsAtomic({{name, text}}, f) == 1;
}

std::size_t Files::writeTextsAtomic(const std::vector<std::pair<std::string, std::string>>& namesAndTexts,
                                    Folder f) const {
    struct Pending {
        std::string name, target, tmp;
    };
    std::vector<Pending> pending;
    // Returns the number renamed before the failure.
    auto fail = [&](const std::string& name, const std::string& why, std::size_t renamed) {
        lastFailedName_ = name;
        lastError_ = why;
        for (std::size_t i = renamed; i < pending.size(); ++i) ::unlink(pending[i].tmp.c_str());
        return renamed;
    };
    for (const auto& [name, text] : namesAndTexts) {
        if (f == Folder::Resource) return fail(name, "the resource folder is read-only", 0);
        auto p = path(name, f);
        if (!p) return fail(name, "unsafe name or folder not set", 0);
        // A name with a sub-folder: the sub-folder is made on first use.
        std::size_t slash = name.find('/');
        if (slash != std::string::npos) {
            std::string sub = folder(f) + "/" + name.substr(0, slash);
            if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) return fail(name, errnoText(errno), 0);
        }
        std::string tmp = temporaryFor(*p);
        bool created = false;
        const int err = writeTemporary(tmp, text, created);
        if (created) pending.push_back({name, *p, tmp});  // else nothing was made for this one
        if (err != 0) return fail(name, errnoText(err), 0);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (beforeRename_) beforeRename_(pending[i].name);
        if (::rename(pending[i].tmp.c_str(), pending[i].target.c_str()) != 0) {
            const int err = errno;
            syncFolderOf(pending.front().target);  // what was renamed stays renamed
            if (i > 0 && onWrite_) onWrite_(f);
            return fail(pending[i].name, errnoText(err), i);
        }
    }
    // Make the renames themselves durable; a failure here leaves complete files either way.
    if (!pending.empty()) syncFolderOf(pending.front().target);
    if (!pending.empty() && onWrite_) onWrite_(f);
    return pending.size();
}

bool Files::rename(const std::string& name, const std::string& newName, Folder f) const {
    lastMissing_ = false;
    if (f == Folder::Resource) {
        lastError_ = "the resource folder is read-only";
        return false;
    }
    auto from = path(name, f), to = path(newName, f);
    if (!from || !to) {
        lastError_ = "unsafe name or folder not set";
        return false;
    }
    if (::rename(from->c_str(), to->c_str()) != 0) {
        lastMissing_ = errno == ENOENT;
        lastError_ = errnoText(errno);
        return false;
    }
    syncFolderOf(*to);
    if (onWrite_) onWrite_(f);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& text, std::string& error) {
    const std::string tmp = temporaryFor(path);
    bool created = false;
    int err = writeTemporary(tmp, text, created);
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        error = errnoText(err);
        if (created) ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    syncFolderOf(path);
    return true;
}

namespace {
// "<name>.tmp-<pid>" of a process that has ended: the temporary of a write it never finished.
// A process still running may be writing it right now; this one's own are never stale.
bool isStaleTemporary(const std::string& fileName) {
    const std::size_t mark = fileName.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return false;
    const std::string digits = fileName.substr(mark + 5);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    return pid != ::getpid() && pid > 0 && !(::kill(pid, 0) == 0 || errno == EPERM);
}
}  // namespace

std::vector<std::string> Files::staleTemporariesOf(const std::string& name, Folder f) const {
    std::vector<std::string> out;
    auto p = path(name, f);
    if (!p) return out;
    namespace fs = std::filesystem;
    const fs::path target(*p);
    const std::string prefix = target.filename().string() + ".tmp-";
    const std::string sub = name.find('/') == std::string::npos ? "" : name.substr(0, name.find('/') + 1);
    std::error_code ec;
    for (auto it = fs::directory_iterator(target.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.rfind(prefix, 0) == 0 && it->is_regular_file(ec) && !it->is_symlink(ec) && isStaleTemporary(file))
            out.push_back(sub + file);
    }
    return out;
}

int Files::removeStaleTemporaries(Folder f) const {
    const std::string& dir = folder(f);
    if (dir.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Names are at most one sub-folder deep, so deeper folders hold nothing of ours.
        if (it.depth() >= 1) it.disable_recursion_pending();
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (!isStaleTemporary(it->path().filename().string())) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0)
        log::line("Removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                  " of interrupted saves from " + dir);
    return removed;
}

std::string jsonCompact(const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string jsonPretty(const Json& v) {
    return v.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> jsonParse(const std::string& text) {
    // Deep nesting would recurse without bound when the value is copied or destroyed.
    constexpr int maxDepth = 512;
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        Json v = Json::parse(text, nullptr, false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace eng
