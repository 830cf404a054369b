// The catalogue of winnable deals: four lists, handed out in order, one per new game; and the
// four Hard lists beside it (deals proven winnable that the hint engine does not win), handed
// out the same way from positions of their own.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "table/cards.h"  // isValidDeal

namespace sol {

using Deal = std::vector<int>;  // 52 distinct positions in "cards.json"

class Shuffles {
public:
    struct Lists {
        std::vector<Deal> card1, card3, vegasCard1, vegasCard3;
        std::vector<Deal> hardCard1, hardCard3, hardVegasCard1, hardVegasCard3;
    } shuffles;

    // Fills the four lists from the caches folder's working copies, made from "shuffles/" when
    // missing and made again when damaged (not a list, or a malformed deal in it). A malformed
    // deal that remains is dropped with a log line. A list that is not there yet at all (the
    // browser fetches the lists after the first frame) is its first deal, from "firstDeals/"
    // (a list of that one deal, made at build time beside the lists it stands in for), and is
    // looked for again at the next deal; no working copy is made of it.
    void load(eng::Files& files);
    // The start's way: empties the lists and reads each from `files` only when first asked
    // for (list, getShuffle), so a start parses the one file its first deal needs. `files`
    // must outlive those calls (the app's engine; each start prepares again).
    void prepare(eng::Files& files);
    // One list, read first if it was not yet.
    const std::vector<Deal>& list(bool vegas, bool drawOne, bool hard = false);
    // The next deal for the stored "cardsToDraw" and "scoreMode", from the catalogue or the
    // Hard lists; nullopt for an empty list, and for a deal past a first deal read alone (the
    // index is kept then: the list goes on from there once it has come).
    std::optional<Deal> getShuffle(bool hard = false);

private:
    void loadList(eng::Files& files, std::size_t index);
    eng::Files* files_ = nullptr;
    bool loaded_[8] = {true, true, true, true, true, true, true, true};  // an unprepared catalogue reads nothing
    bool firstOnly_[8] = {};  // holds the first deal alone: the list has not come yet
};

Shuffles& shuffles();

// A deal as a catalogue file stores it: an array of 52 distinct integers 1-52. Anything else,
// a deck that would deal missing or doubled cards, gives nullopt.
std::optional<Deal> readDeal(const nlohmann::json& v);

}  // namespace sol
