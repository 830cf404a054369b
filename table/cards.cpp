// The deck: building it from "cards.json", the random shuffle and the catalogue deals.
#include "table/cards.h"

#include <utility>

#include "engine/log.h"
#include "storage/utils.h"

namespace sol {

namespace {
constexpr int kDeckSize = 52;

const nlohmann::json* descriptions(const nlohmann::json& cardsData) {
    if (!cardsData.is_object()) return nullptr;
    auto it = cardsData.find("cards");
    if (it == cardsData.end() || !it->is_array() || it->size() != kDeckSize) return nullptr;
    return &*it;
}
}  // namespace

bool isValidDeal(const std::vector<int>& positions) {
    if (positions.size() != kDeckSize) return false;
    bool seen[kDeckSize + 1] = {};
    for (int p : positions) {
        if (p < 1 || p > kDeckSize || seen[p]) return false;
        seen[p] = true;
    }
    return true;
}

Deck::Deck(nlohmann::json data) : cardsData(std::move(data)) {
    const nlohmann::json* list = descriptions(cardsData);
    if (!list) {
        eng::log::line("cards.json: expected an object with 52 cards; the deck is empty");
        return;
    }
    cards.reserve(kDeckSize);
    for (int k = 1; k <= kDeckSize; ++k) cards.push_back(card::create((*list)[static_cast<std::size_t>(k - 1)], k));
}

void Deck::shuffle(eng::Random& rng) {
    const int n = static_cast<int>(cards.size());
    // Fisher–Yates from the end, 1-based as the deal order is described.
    for (int i = n; i >= 2; --i) {
        int j = rng.between(1, i);
        std::swap(cards[static_cast<std::size_t>(i - 1)], cards[static_cast<std::size_t>(j - 1)]);
    }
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
    for (int i = 1; i <= kDeckSize; ++i)
        fresh.push_back(card::create((*list)[static_cast<std::size_t>(positions[static_cast<std::size_t>(i - 1)] - 1)], i));
    cards = std::move(fresh);
    return true;
}

std::vector<int> Deck::deal() const {
    std::vector<int> out;
    out.reserve(cards.size());
    for (const Card& c : cards) out.push_back(c.origId);
    return out;
}

namespace cards {
std::optional<Deck> create(eng::Files& files) {
    // The working copy is refreshed on every start so an updated app never reads a stale list.
    utils::copyFile(files, "cards.json", eng::Folder::Resource, "cards.json", eng::Folder::Caches, true);
    std::optional<nlohmann::json> data = utils::loadTable(files, "cards.json", eng::Folder::Caches);
    if (!data) {
        eng::log::line("cards.json: no working copy in the caches folder; reading the shipped file");
        data = utils::loadTable(files, "cards.json", eng::Folder::Resource);
    }
    if (!data) {
        eng::log::line("cards.json: cannot be read; no deck");
        return std::nullopt;
    }
    Deck deck(std::move(*data));
    if (deck.cards.size() != kDeckSize) return std::nullopt;
    return deck;
}
}  // namespace cards

}  // namespace sol
