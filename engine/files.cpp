// The app's folders. Names are checked before any path is formed; writes go through a
// temporary in the same folder and a rename, so a crash or a full disk never leaves half a file.
#include "engine/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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

std::optional<std::string> Files::readText(const std::string& name, Folder f) const {
    auto p = path(name, f);
    if (!p) {
        lastError_ = "unsafe name or folder not set";
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(p->c_str(), &st) != 0) {
        lastError_ = errnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        lastError_ = "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(*p, std::ios::binary);
    if (!in) {
        lastError_ = errnoText(errno);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        lastError_ = errnoText(errno);
        return std::nullopt;
    }
    return ss.str();
}

bool Files::exists(const std::string& name, Folder f) const {
    auto p = path(name, f);
    if (!p) return false;
    struct stat st {};
    return ::stat(p->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::writeTextAtomic(const std::string& name, Folder f, const std::string& text) const {
    if (f == Folder::Resource) {
        lastError_ = "the resource folder is read-only";
        return false;
    }
    auto p = path(name, f);
    if (!p) {
        lastError_ = "unsafe name or folder not set";
        return false;
    }
    // A name with a sub-folder: the sub-folder is made on first use.
    std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
        std::string sub = folder(f) + "/" + name.substr(0, slash);
        if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) {
            lastError_ = errnoText(errno);
            return false;
        }
    }
    std::string tmp = *p + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        lastError_ = errnoText(errno);
        return false;  // nothing was created, so nothing to remove
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), p->c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        lastError_ = errnoText(err);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    std::string dir = p->substr(0, p->rfind('/'));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (onWrite_) onWrite_(f);
    return true;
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
