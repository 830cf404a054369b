// The catalogue of winnable deals. Four lists, one per scoring family and draw count, each read
// from its working copy in the caches folder when first needed and handed out in order; how far each list
// has been played lives in its index preference, shared by the two modes of a family. The four
// Hard lists are files of the same form beside them, read and handed out in the same way.
#include "hints/shuffles.h"

#include <array>
#include <string>

#include "engine/log.h"
#include "rules/scoring.h"
#include "storage/preferences.h"
#include "storage/utils.h"

namespace sol {

namespace {

struct ListInfo {
    const char* file;
    std::vector<Deal> Shuffles::Lists::*list;
    const char* indexKey;
};

const std::array<ListInfo, 8> kLists = {{
    {"deckShuffleStandard1.json", &Shuffles::Lists::card1, "gameIndex1Card"},
    {"deckShuffleStandard3.json", &Shuffles::Lists::card3, "gameIndex3Card"},
    {"deckShuffleVegas1.json", &Shuffles::Lists::vegasCard1, "gameIndex1CardVegas"},
    {"deckShuffleVegas3.json", &Shuffles::Lists::vegasCard3, "gameIndex3CardVegas"},
    {"deckShuffleHardStandard1.json", &Shuffles::Lists::hardCard1, "gameIndex1CardHard"},
    {"deckShuffleHardStandard3.json", &Shuffles::Lists::hardCard3, "gameIndex3CardHard"},
    {"deckShuffleHardVegas1.json", &Shuffles::Lists::hardVegasCard1, "gameIndex1CardVegasHard"},
    {"deckShuffleHardVegas3.json", &Shuffles::Lists::hardVegasCard3, "gameIndex3CardVegasHard"},
}};

// The list of a rule set: its place in kLists.
std::size_t listIndex(bool vegas, bool drawOne, bool hard) {
    return (hard ? 4 : 0) + (vegas ? 2 : 0) + (drawOne ? 0 : 1);
}

}  // namespace

std::optional<Deal> readDeal(const nlohmann::json& v) {
    if (!v.is_array()) return std::nullopt;
    Deal d;
    d.reserve(v.size());
    for (const auto& x : v) {
        if (!x.is_number_integer()) return std::nullopt;  // floats, strings, booleans, nested arrays
        long long n = x.get<long long>();
        if (n < -1000 || n > 1000) return std::nullopt;  // far out of range; keeps the int cast safe
        d.push_back(static_cast<int>(n));
    }
    // A broken deck would deal missing or doubled cards.
    if (!isValidDeal(d)) return std::nullopt;
    return d;
}

namespace {
// Appends the well-formed deals of a decoded working copy; the number of malformed ones left
// out (the first is named in `firstBad`), or -1 when the value is not a list at all.
long readDeals(const std::optional<nlohmann::json>& value, std::vector<Deal>& list, std::size_t& firstBad) {
    if (!value || !value->is_array()) return -1;
    long rejected = 0;
    for (std::size_t i = 0; i < value->size(); ++i) {
        auto deal = readDeal((*value)[i]);
        if (deal) list.push_back(std::move(*deal));
        else if (rejected++ == 0) firstBad = i + 1;
    }
    return rejected;
}
}  // namespace

void Shuffles::load(eng::Files& files) {
    files_ = nullptr;
    for (std::size_t i = 0; i < kLists.size(); ++i) loadList(files, i);
}

void Shuffles::prepare(eng::Files& files) {
    files_ = &files;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        (shuffles.*kLists[i].list).clear();
        loaded_[i] = false;
    }
}

const std::vector<Deal>& Shuffles::list(bool vegas, bool drawOne, bool hard) {
    const std::size_t i = listIndex(vegas, drawOne, hard);
    if (!loaded_[i] && files_) loadList(*files_, i);
    return shuffles.*kLists[i].list;
}

void Shuffles::loadList(eng::Files& files, std::size_t index) {
    const ListInfo& info = kLists[index];
    loaded_[index] = true;
    firstOnly_[index] = false;
    std::vector<Deal>& list = shuffles.*info.list;
    list.clear();
    const std::string shipped = std::string("shuffles/") + info.file;
    std::size_t firstBad = 0;
    auto copy = [&] {
        return utils::copyFile(files, shipped, eng::Folder::Resource, info.file, eng::Folder::Caches, true) ==
               utils::CopyResult::Copied;
    };
    auto read = [&](const std::string& name, eng::Folder folder) {
        return readDeals(utils::loadTable(files, name, folder), list, firstBad);
    };
    const bool haveCopy = utils::doesFileExist(files, info.file, eng::Folder::Caches) || copy();
    const bool haveShipped = utils::doesFileExist(files, shipped, eng::Folder::Resource);
    long rejected = -1;
    if (haveCopy) {
        rejected = read(info.file, eng::Folder::Caches);
        // A damaged working copy is made again from the shipped file, as a missing one is.
        if (rejected != 0 && haveShipped) {
            eng::log::line(std::string("Catalogue: the working copy of ") + info.file +
                           (rejected < 0 ? " is not a list of deals" : " holds malformed deals") +
                           "; copying the shipped file again");
            list.clear();
            rejected = copy() ? read(info.file, eng::Folder::Caches) : read(shipped, eng::Folder::Resource);
        }
    } else if (haveShipped) {
        // The failed copy said why; the shipped file serves until a copy can be made.
        eng::log::line("Catalogue: no working copy of " + std::string(info.file) + " could be made; reading " + shipped);
        rejected = read(shipped, eng::Folder::Resource);
    } else if (const std::string first = std::string("firstDeals/") + info.file;
               utils::doesFileExist(files, first, eng::Folder::Resource)) {
        eng::log::line(std::string("Catalogue: ") + info.file + " has not come yet; its first deal is read from " + first);
        loaded_[index] = false;  // the list itself may be there at the next deal
        firstOnly_[index] = true;
        rejected = read(first, eng::Folder::Resource);
    } else {
        eng::log::line(std::string("Catalogue: ") + info.file + ": no working copy and no usable shipped file; none used");
        return;
    }
    if (rejected < 0) eng::log::line(std::string("Catalogue: ") + info.file + " is not a list of deals; none used");
    else if (rejected > 0)
        eng::log::line(std::string("Catalogue: ") + info.file + " deal " + std::to_string(firstBad) +
                       " is not 52 distinct numbers 1-52; " + std::to_string(rejected) + " such deal" +
                       (rejected == 1 ? "" : "s") + " skipped");
}

std::optional<Deal> Shuffles::getShuffle(bool hard) {
    const bool vegas = isVegasMode(scoringModeFromName(preferences::getString("scoreMode")));
    const bool drawOne = preferences::getInt("cardsToDraw") == 1;
    const std::size_t index = listIndex(vegas, drawOne, hard);
    const ListInfo& info = kLists[index];
    const std::vector<Deal>& list = this->list(vegas, drawOne, hard);

    int k = preferences::getInt(info.indexKey);
    if (k < 0) {
        eng::log::line(std::string("Catalogue: ") + info.indexKey + " is " + std::to_string(k) + "; starting again at deal 1");
        k = 0;
    }
    if (firstOnly_[index] && static_cast<std::size_t>(k) + 1 > list.size()) {
        // Not the end of the list: the rest of it has not come. Its place is kept for it.
        eng::log::line(std::string("Catalogue: deal ") + std::to_string(k + 1) + " of " + info.file +
                       " has not come yet; this deal is random");
        return std::nullopt;
    }
    if (static_cast<std::size_t>(k) + 1 > list.size()) {
        preferences::set(info.indexKey, 0);
        k = 0;
    }
    ++k;
    preferences::set(info.indexKey, k);
    preferences::save();
    if (list.empty()) return std::nullopt;
    return list[static_cast<std::size_t>(k - 1)];
}

Shuffles& shuffles() {
    static Shuffles instance;
    return instance;
}

}  // namespace sol
