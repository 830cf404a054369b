// File size limits by kind of file: the name without its sub-folder decides the kind.
#include "storage/limits.h"

namespace sol::limits {

std::size_t maxBytes(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    auto startsWith = [&base](const char* prefix) { return base.rfind(prefix, 0) == 0; };
    if (startsWith("config.json")) return kConfigBytes;  // with ".backup" and ".damaged"
    if (base == "gameState.json") return kGameStateBytes;
    if (base == "history.json") return kHistoryBytes;
    if (base == "cards.json") return kCardListBytes;
    if (startsWith("deckShuffle")) return kCatalogueBytes;
    return kOtherBytes;
}

}  // namespace sol::limits
