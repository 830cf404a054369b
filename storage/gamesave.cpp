// One JSON value per file. Writes go through the atomic writer so that a save cut short (full
// disk, a killed process) never leaves a half-written game behind; every failed save says so
// in the log, naming the file and the system's reason.
#include "storage/gamesave.h"

#include "engine/log.h"
#include "storage/limits.h"

namespace sol::gamesave {

namespace {
bool write(eng::Files& files, const std::string& text, const std::string& fileName, eng::Folder folder) {
    if (files.writeTextAtomic(fileName, folder, text)) return true;
    eng::log::line("Save failed: " + fileName + ": " + files.lastError());
    return false;
}
}  // namespace

bool save(eng::Files& files, const Json& value, const std::string& fileName, eng::Folder folder) {
    return write(files, eng::jsonCompact(value), fileName, folder);
}

bool prettySave(eng::Files& files, const Json& value, const std::string& fileName, eng::Folder folder) {
    return write(files, eng::jsonPretty(value), fileName, folder);
}

bool prettySavePair(eng::Files& files, const Json& first, const std::string& firstName, const Json& second,
                    const std::string& secondName, eng::Folder folder) {
    const std::size_t renamed =
        files.writeTextsAtomic({{firstName, eng::jsonPretty(first)}, {secondName, eng::jsonPretty(second)}}, folder);
    if (renamed == 2) return true;
    std::string line = "Save failed: " + files.lastFailedName() + ": " + files.lastError();
    if (renamed == 1) line += "; " + firstName + " was saved without it";
    else line += "; " + firstName + " and " + secondName + " are as they were";
    eng::log::line(line);
    return false;
}

std::optional<Json> load(eng::Files& files, const std::string& fileName, eng::Folder folder) {
    auto text = files.readText(fileName, folder, limits::maxBytes(fileName));
    if (!text) {
        // A missing file is the ordinary first start; anything else is worth a line.
        if (!files.lastMissing()) eng::log::line("File error: " + fileName + ": " + files.lastError());
        return std::nullopt;
    }
    if (text->empty()) return std::nullopt;
    return eng::jsonParse(*text);
}

Json shallowCopy(const std::optional<Json>& source, std::optional<Json> target) {
    Json out = target ? std::move(*target) : Json::object();
    if (!source || !source->is_object()) return out;
    // Copying into a non-object would throw; a record is always an object, so start one.
    if (!out.is_object()) out = Json::object();
    for (auto it = source->begin(); it != source->end(); ++it) out[it.key()] = it.value();
    return out;
}

void removeInterruptedSaves(eng::Files& files) {
    files.removeStaleTemporaries(eng::Folder::Documents);
    files.removeStaleTemporaries(eng::Folder::Caches);
}

}  // namespace sol::gamesave
