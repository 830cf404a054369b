// One JSON value per file. Writes go through the atomic writer so that a save cut short (full
// disk, a killed process) never leaves a half-written game behind.
#include "storage/gamesave.h"

#include "engine/engine.h"

namespace sol::gamesave {

namespace {
bool write(const std::string& text, const std::string& fileName, eng::Folder folder) {
    if (!eng::hasEngine()) return false;
    return eng::engine().files().writeTextAtomic(fileName, folder, text);
}
}  // namespace

bool save(const Json& value, const std::string& fileName, eng::Folder folder) {
    return write(eng::jsonCompact(value), fileName, folder);
}

bool prettySave(const Json& value, const std::string& fileName, eng::Folder folder) {
    return write(eng::jsonPretty(value), fileName, folder);
}

std::optional<Json> load(const std::string& fileName, eng::Folder folder) {
    if (!eng::hasEngine()) return std::nullopt;
    auto text = eng::engine().files().readText(fileName, folder);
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
