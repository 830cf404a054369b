// File helpers for the shipped files, the one-line log dump and the buttons' hit test.
#include "storage/utils.h"

#include "engine/log.h"
#include "storage/limits.h"

namespace sol::utils {

namespace {
void dump(const Json& v, std::string& out) {
    auto member = [&out](const std::string& key, bool bare, const Json& value) {
        out += "[";
        out += bare ? key : "\"" + key + "\"";
        out += "] = ";
        dump(value, out);
        out += ",";
    };
    if (v.is_object()) {
        out += "{ ";
        for (auto it = v.begin(); it != v.end(); ++it) member(it.key(), false, it.value());
        out += "} ";
    } else if (v.is_array()) {
        // A list is a table with the numeric keys 1..n; an object's keys are always texts.
        out += "{ ";
        for (std::size_t i = 0; i < v.size(); ++i) member(std::to_string(i + 1), true, v[i]);
        out += "} ";
    } else if (v.is_string()) {
        out += v.get<std::string>();
    } else {
        out += v.dump();
    }
}
}  // namespace

bool doesFileExist(eng::Files& files, const std::string& name, eng::Folder folder) {
    // Opened without waiting: a FIFO or a device is not a file the game can use.
    return files.canRead(name, folder);
}

CopyResult copyFile(eng::Files& files, const std::string& srcName, eng::Folder srcFolder, const std::string& dstName,
                    eng::Folder dstFolder, bool overwrite) {
    if (!doesFileExist(files, srcName, srcFolder)) {
        // Nothing there is for the caller to tell; something else in its place (a FIFO, a
        // device, a folder, a file that cannot be opened) is said here.
        if (!files.lastMissing()) eng::log::line("Copy failed: " + srcName + ": " + files.lastError());
        return CopyResult::NoSource;
    }
    if (!overwrite && doesFileExist(files, dstName, dstFolder)) return CopyResult::Kept;
    if (!files.path(dstName, dstFolder)) return CopyResult::Failed;
    auto bytes = files.readText(srcName, srcFolder, limits::maxBytes(srcName));
    if (!bytes) {
        eng::log::line("Copy failed: " + srcName + ": " + files.lastError());
        return CopyResult::Failed;
    }
    if (bytes->empty()) return CopyResult::Failed;
    // The atomic writer keeps the old working copy whole if the copy fails part-way.
    if (!files.writeTextAtomic(dstName, dstFolder, *bytes)) {
        eng::log::line("Copy failed: " + dstName + ": " + files.lastError());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

std::optional<Json> loadTable(eng::Files& files, const std::string& name, eng::Folder folder) {
    auto text = files.readText(name, folder, limits::maxBytes(name));
    if (!text) {
        const std::string& why = files.lastError();
        eng::log::line("File error: " + name + ": " + (why.empty() ? "cannot be opened" : why));
        return std::nullopt;
    }
    auto v = eng::jsonParse(*text);
    if (!v) eng::log::line("JSON error: " + name + " could not be decoded");
    return v;
}

std::string printTable(const Json& value) {
    std::string out;
    dump(value, out);
    eng::log::line(out);
    return out;
}

bool isInRect(float x, float y, const eng::Bounds& b) {
    return b.xMin < x && x < b.xMax && b.yMin < y && y < b.yMax;
}

}  // namespace sol::utils
