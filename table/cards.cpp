// The deck: building it from "cards.json", the random shuffle and the catalogue deals.
#include "table/cards.h"

#include <utility>

#include "engine/log.h"
#include "storage/utils.h"

namespace sol {

namespace {
// Checks a decoded card list, builds the deck from it and reorders that deck by shuffle or by a
// given deal. cards::create reads the list, passes it through checkCardList and hands it to the
// Deck constructor, which keeps the JSON beside the records so that loadCards can build fresh ones
// later. Each way of filling or reordering the deck ends with ids that match the places in the
// vector, because Deck::card looks a card up by id - 1.
constexpr int kDeckSize = 52;

// Checks the shape only: an object whose "cards" is an array of 52. The pointer leads into
// cardsData itself, so it is good only while that JSON stays alive and unchanged. A default-made
// Deck holds null JSON and gets nullptr.
const nlohmann::json* descriptions(const nlohmann::json& cardsData) {
    if (!cardsData.is_object()) return nullptr;
    auto it = cardsData.find("cards");
    if (it == cardsData.end() || !it->is_array() || it->size() != kDeckSize) return nullptr;
    return &*it;
}
}  // namespace

// Stops at the first fault and names it in why, counting cards from 1; on success why is left
// untouched. Each failing return assigns the reason first and then yields false through the comma
// operator.
bool checkCardList(const nlohmann::json& cardsData, std::string& why) {
    const nlohmann::json* list = cardsData.is_object() && cardsData.contains("cards") ? &cardsData["cards"] : nullptr;
    if (!list || !list->is_array()) return why = "no list \"cards\"", false;
    if (list->size() != kDeckSize) return why = std::to_string(list->size()) + " cards, not 52", false;
    // The suits whose symbols the game draws, each with its colour.
    static const std::pair<const char*, const char*> kSuits[] = {
        {"clubs", "black"}, {"diamonds", "red"}, {"hearts", "red"}, {"spades", "black"}};
    // The label of each value, 1 to 13.
    static const char* const kRankLabels[14] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    // Indexed by suit and by value itself, so column 0 stays unused.
    bool seen[4][14] = {};
    for (std::size_t k = 0; k < list->size(); ++k) {
        const nlohmann::json& d = (*list)[k];
        const std::string at = "card " + std::to_string(k + 1);
        // Gives a pointer to the string in the description, or null when the description is no
        // object, the key is missing or the value is of another type.
        auto text = [&d](const char* key) -> const nlohmann::json* {
            auto it = d.is_object() ? d.find(key) : d.end();
            return d.is_object() && it != d.end() && it->is_string() ? &*it : nullptr;
        };
        auto whole = [&d](const char* key, long long lo, long long hi) {  // 0 <= lo <= hi
            auto it = d.is_object() ? d.find(key) : d.end();
            if (!d.is_object() || it == d.end() || !it->is_number_integer()) return false;
            // Unsigned first: a value beyond the signed range must not wrap into it (lo and hi are
            // never negative here).
            if (it->is_number_unsigned()) {
                const unsigned long long v = it->get<unsigned long long>();
                return v >= static_cast<unsigned long long>(lo) && v <= static_cast<unsigned long long>(hi);
            }
            const long long v = it->get<long long>();
            return v >= lo && v <= hi;
        };
        const nlohmann::json *suit = text("suit"), *color = text("color"), *rank = text("rank");
        // Must come before the value is read as an int and used as an index into kRankLabels and
        // seen.
        if (!whole("value", 1, 13)) return why = at + " has no value from 1 to 13", false;
        // Both bounds are the same, so the id must equal the place in the list. This lets a deal
        // use ids as positions: id 7 is found at index 6.
        if (!whole("id", static_cast<long long>(k + 1), static_cast<long long>(k + 1)))
            return why = at + " does not have the id " + std::to_string(k + 1), false;
        // The label is what the player reads: it must name the value the rules play, or an "A"
        // would play as a 9.
        const int value = d["value"].get<int>();
        if (!rank || rank->get_ref<const std::string&>() != kRankLabels[value])
            return why = at + " is not labelled \"" + kRankLabels[value] + "\" like every card of value " +
                         std::to_string(value), false;
        int s = -1;
        // With no suit text the loop does not run, s stays -1 and the card is refused below.
        for (int i = 0; i < 4 && suit; ++i)
            if (suit->get_ref<const std::string&>() == kSuits[i].first) s = i;
        if (s < 0) return why = at + " is of no known suit", false;
        if (!color || color->get_ref<const std::string&>() != kSuits[s].second)
            return why = at + " is not " + kSuits[s].second + " like every card of its suit", false;
        bool& once = seen[s][value];
        if (once) return why = at + " is there twice", false;
        once = true;
    }
    return true;  // 52 distinct cards of four suits with values 1-13: every card once
}

// 52 numbers, all in range and none repeated, must be each of 1 to 52 once. The range test stands
// before seen[p] so that the index stays inside the array.
bool isValidDeal(const std::vector<int>& positions) {
    if (positions.size() != kDeckSize) return false;
    bool seen[kDeckSize + 1] = {};
    for (int p : positions) {
        if (p < 1 || p > kDeckSize || seen[p]) return false;
        seen[p] = true;
    }
    return true;
}

// When the list has the wrong shape, checkCardList is not run and why is empty, so the log line
// uses the fixed text instead.
Deck::Deck(nlohmann::json data) : cardsData(std::move(data)) {
    const nlohmann::json* list = descriptions(cardsData);
    std::string why;
    if (!list || !checkCardList(cardsData, why)) {
        eng::log::line("cards.json is not a deck (" + (list ? why : "expected an object with 52 cards") +
                       "); the deck is empty");
        return;
    }
    cards.reserve(kDeckSize);
    for (int k = 1; k <= kDeckSize; ++k) cards.push_back(card::create((*list)[static_cast<std::size_t>(k - 1)], k));
}

void Deck::shuffle(eng::Random& rng) {
    const int n = static_cast<int>(cards.size());
    // Fisher–Yates from the end, 1-based as the deal order is described.
    for (int i = n; i >= 2; --i) {
        // The draw includes i, so a card may stay where it is. With i = 52 and j = 10, the records
        // at indexes 51 and 9 change places, and index 51 is then settled.
        int j = rng.between(1, i);
        std::swap(cards[static_cast<std::size_t>(i - 1)], cards[static_cast<std::size_t>(j - 1)]);
    }
    // The swaps carried the old ids along with the records. Numbering them again restores the
    // match between id and place, while origId still tells which description each card came from.
    for (int k = 1; k <= n; ++k) cards[static_cast<std::size_t>(k - 1)].id = k;
}

bool Deck::loadCards(const std::vector<int>& positions) {
    const nlohmann::json* list = descriptions(cardsData);
    if (!list) {
        eng::log::line("loadCards: the deck has no card list; deal refused");
        return false;
    }
    if (!isValidDeal(positions)) {
        eng::log::line("loadCards: a deal must name the 52 cards once each; deal refused");
        return false;
    }
    std::vector<Card> fresh;
    fresh.reserve(kDeckSize);
    // If positions starts with 7, description 7 at index 6 becomes the card with id 1. The records
    // are new, so pile, column and layout fall back to their defaults.
    for (int i = 1; i <= kDeckSize; ++i)
        fresh.push_back(card::create((*list)[static_cast<std::size_t>(positions[static_cast<std::size_t>(i - 1)] - 1)], i));
    // The old cards are replaced once the whole new list exists.
    cards = std::move(fresh);
    return true;
}

// The reverse of loadCards: with a checked list, passing this result to loadCards gives the same
// card order again.
std::vector<int> Deck::deal() const {
    std::vector<int> out;
    out.reserve(cards.size());
    for (const Card& c : cards) out.push_back(c.origId);
    return out;
}

namespace cards {
std::optional<Deck> create(eng::Files& files) {
    // The working copy is refreshed on every start so an updated app never reads a stale list.
    const bool refreshed = utils::copyFile(files, "cards.json", eng::Folder::Resource, "cards.json",
                                           eng::Folder::Caches, true) == utils::CopyResult::Copied;
    // Reads and checks the list from one folder. The check comes before the Deck is made, so a bad
    // list gives nullopt here rather than an empty deck.
    auto fromList = [&files](eng::Folder folder, const char* which) -> std::optional<Deck> {
        std::optional<nlohmann::json> data = utils::loadTable(files, "cards.json", folder);  // logs why not
        if (!data) return std::nullopt;
        std::string why;
        if (!checkCardList(*data, why)) {
            eng::log::line(std::string("cards.json (") + which + ") is not a deck: " + why);
            return std::nullopt;
        }
        return Deck(std::move(*data));
    };
    // A failed copy alone is no reason to stop: an earlier working copy that passes the check is
    // still used, with a log line.
    if (auto deck = fromList(eng::Folder::Caches, "the working copy")) {
        if (!refreshed) eng::log::line("cards.json: the shipped list could not be copied; using the working copy as it was");
        return deck;
    }
    eng::log::line("cards.json: the working copy in the caches folder cannot be used; reading the shipped list");
    if (auto deck = fromList(eng::Folder::Resource, "the shipped list")) return deck;
    eng::log::line("cards.json: no usable card list; no deck, and the saved game is left as it is");
    return std::nullopt;
}
}  // namespace cards

}  // namespace sol
