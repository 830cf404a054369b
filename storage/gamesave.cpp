// One JSON value per file. Writes go through the atomic writer so that a save cut short (full
// disk, a killed process) never leaves a half-written game behind.
#include "storage/gamesave.h"

namespace sol::gamesave {

bool save(eng::Files& files, const Json& value, const std::string& fileName, eng::Folder folder) {
    return files.writeTextAtomic(fileName, folder, eng::jsonCompact(value));
}

bool prettySave(eng::Files& files, const Json& value, const std::string& fileName, eng::Folder folder) {
    return files.writeTextAtomic(fileName, folder, eng::jsonPretty(value));
}

std::optional<Json> load(eng::Files& files, const std::string& fileName, eng::Folder folder) {
    auto text = files.readText(fileName, folder);
    if (!text || text->empty()) return std::nullopt;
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

}  // namespace sol::gamesave
