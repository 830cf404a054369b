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
                    const std::string& secondName, eng::Folder folder, std::optional<long long> generation) {
    auto stamped = [&generation](const Json& v) {
        if (!generation || !v.is_object()) return eng::jsonPretty(v);
        Json copy = v;
        copy[kSaveGeneration] = *generation;
        return eng::jsonPretty(copy);
    };
    const std::size_t renamed = files.writeTextsAtomic({{firstName, stamped(first)}, {secondName, stamped(second)}}, folder);
    if (renamed == 2) return true;
    std::string line = "Save failed: " + files.lastFailedName() + ": " + files.lastError();
    if (renamed == 1) line += "; " + firstName + " was saved without it";
    else line += "; " + firstName + " and " + secondName + " are as they were";
    eng::log::line(line);
    return false;
}

std::optional<long long> saveGenerationOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto it = value.find(kSaveGeneration);
    // A count from 0 that every JSON reader keeps exact, so one more save cannot overflow; a
    // negative, fractional or larger number (a hand-edited file) is no save number of ours.
    constexpr unsigned long long kMost = 1ULL << 53;
    if (it == value.end() || !it->is_number_unsigned() || it->get<unsigned long long>() >= kMost) return std::nullopt;
    return static_cast<long long>(it->get<unsigned long long>());
}

namespace {
// A file's save generation, read without a log line: the pair's own load reports its files.
// `kind` names the file whose size limit applies (a temporary is held to its target's).
std::optional<long long> generationIn(eng::Files& files, const std::string& name, eng::Folder folder,
                                      const std::string& kind) {
    const auto text = files.readText(name, folder, limits::maxBytes(kind));
    const auto value = text ? eng::jsonParse(*text) : std::nullopt;
    return value ? saveGenerationOf(*value) : std::nullopt;
}
}  // namespace

bool finishInterruptedPair(eng::Files& files, const std::string& firstName, const std::string& secondName,
                           eng::Folder folder) {
    const std::vector<std::string> temporaries = files.staleTemporariesOf(secondName, folder);
    if (temporaries.empty()) return false;
    const std::optional<long long> generation = generationIn(files, firstName, folder, firstName);
    if (!generation || generationIn(files, secondName, folder, secondName) == generation) return false;
    for (const std::string& tmp : temporaries) {
        // Each temporary was flushed whole before the first rename; one that does not decode
        // was cut short by a kill before that, and belongs to no first file.
        if (generationIn(files, tmp, folder, secondName) != generation) continue;
        if (!files.rename(tmp, secondName, folder)) {
            eng::log::line("Interrupted save: " + secondName + " of " + firstName + " could not be put in place: " +
                           files.lastError());
            return false;
        }
        eng::log::line("Interrupted save finished: " + secondName + " taken from " + tmp + ", saved with " +
                       firstName + " (save " + std::to_string(*generation) + ")");
        return true;
    }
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
