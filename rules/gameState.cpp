// "gameState.json": the game in progress. Writing mirrors the model; reading checks the whole
// file first and touches the game only once everything in it is known to be sound.
#include "rules/gameState.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "engine/log.h"
#include "rules/jsonRead.h"
#include "storage/limits.h"

namespace sol {

namespace {
using Json = nlohmann::json;
using namespace jsonread;

// The deal as it was dealt. The key's misspelling is kept on purpose: it is what every saved
// game holds, and a corrected key would refuse them all.
constexpr const char* kInitialCardsKey = "intitalCards";

Json idList(const std::vector<int>& ids) { return Json(ids); }

Json cardRecord(const Card& c) {
    return {{"faceUp", c.faceUp},
            {"color", c.color},
            {"columnDisplay", faceLayoutName(c.columnDisplay)},
            {"suit", c.suit},
            {"pile", pileName(c.pile)},
            {"columnId", c.columnId},
            {"id", c.id},
            {"foundationId", c.foundationId},
            {"value", c.value},
            {"revealed", c.revealed},
            {"rank", c.rank}};
}

// What the file says, gathered before anything of the game is changed.
struct Saved {
    std::vector<int> stock, waste;
    std::array<std::vector<int>, 4> foundations;
    std::array<std::vector<int>, 7> columns;
    std::vector<Card> deck;
    int cardsToDraw = 0, recycleCount = 0, moveCount = 0, time = 0;
    bool gameWon = false, isRandomShuffle = false;
    ScoreState score;
    // Face layouts of no known name: harmless, since the table lays every card out again,
    // so they read as "not yet laid out" and are only reported.
    int unknownLayouts = 0;
    std::string firstUnknownLayout;
};

bool readIds(const Json* v, std::vector<int>& out) {
    if (!v || !v->is_array()) return false;
    for (const Json& e : *v) {
        int id = 0;
        if (!asInt(e, id) || id < 1 || id > 52) return false;
        out.push_back(id);
    }
    return true;
}

template <std::size_t N>
bool readIdLists(const Json* v, std::array<std::vector<int>, N>& out) {
    if (!v || !v->is_array() || v->size() != N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (!readIds(&(*v)[i], out[i])) return false;
    return true;
}

bool readCard(const Json& o, Card& c, std::string& layout) {
    std::string pile;
    bool ok = boolMember(o, "faceUp", c.faceUp) && stringMember(o, "color", c.color) &&
              stringMember(o, "columnDisplay", layout) && stringMember(o, "suit", c.suit) &&
              stringMember(o, "pile", pile) && intMember(o, "columnId", c.columnId) && intMember(o, "id", c.id) &&
              intMember(o, "foundationId", c.foundationId) && intMember(o, "value", c.value) &&
              boolMember(o, "revealed", c.revealed) && stringMember(o, "rank", c.rank);
    c.pile = pileFromName(pile);
    return ok && c.pile != Pile::None;
}

// Each listed card's record must agree with the pile that lists it.
bool pileAgrees(const Saved& s, const std::vector<int>& ids, Pile kind, int id, std::string& why) {
    bool faceDownAllowed = kind == Pile::Column;
    for (int cardId : ids) {
        const Card& c = s.deck[static_cast<std::size_t>(cardId - 1)];
        bool agrees = c.pile == kind && (kind != Pile::Column || c.columnId == id) &&
                      (kind != Pile::Foundation || c.foundationId == id);
        if (!agrees) {
            why = "card " + std::to_string(cardId) + " is listed in " + pileName(kind) +
                  (id ? " " + std::to_string(id) : std::string()) + " but its record says otherwise";
            return false;
        }
        // Face-down cards lie only at the foot of a column, under its face-up cards.
        if (!c.revealed && !faceDownAllowed) {
            why = "card " + std::to_string(cardId) + " is face down where no card can be";
            return false;
        }
        if (c.revealed) faceDownAllowed = false;
    }
    if (kind == Pile::Column && !ids.empty() && !s.deck[static_cast<std::size_t>(ids.back() - 1)].revealed) {
        why = "column " + std::to_string(id) + " has a face-down top card";
        return false;
    }
    return true;
}

bool readSaved(const Json& v, Saved& s, std::string& why) {
    if (!v.is_object()) return why = "not an object", false;
    if (!readIds(member(v, "stock"), s.stock)) return why = "\"stock\" is missing or not a list of card ids", false;
    if (!readIds(member(v, "waste"), s.waste)) return why = "\"waste\" is missing or not a list of card ids", false;
    if (!readIdLists(member(v, "foundation"), s.foundations))
        return why = "\"foundation\" is missing or not 4 lists of card ids", false;
    if (!readIdLists(member(v, "column"), s.columns)) return why = "\"column\" is missing or not 7 lists of card ids", false;

    const Json* deck = member(v, "deck");
    if (!deck || !deck->is_array() || deck->size() != 52) return why = "\"deck\" is missing or not 52 cards", false;
    std::set<std::pair<std::string, int>> faces;
    std::set<std::string> suits;
    for (std::size_t i = 0; i < 52; ++i) {
        Card c;
        std::string layout;
        if (!readCard((*deck)[i], c, layout)) return why = "deck card " + std::to_string(i + 1) + " is damaged", false;
        if (std::optional<FaceLayout> l = faceLayoutFromName(layout)) {
            c.columnDisplay = *l;
        } else if (s.unknownLayouts++ == 0) {
            s.firstUnknownLayout = "card " + std::to_string(i + 1) + " has the face layout \"" + layout + "\"";
        }
        if (c.id != static_cast<int>(i + 1))
            return why = "deck card " + std::to_string(i + 1) + " has the id " + std::to_string(c.id), false;
        if (c.value < 1 || c.value > 13 || (c.color != "black" && c.color != "red"))
            return why = "deck card " + std::to_string(i + 1) + " has an impossible value or colour", false;
        faces.insert({c.suit, c.value});
        suits.insert(c.suit);
        s.deck.push_back(std::move(c));
    }
    if (faces.size() != 52 || suits.size() != 4) return why = "\"deck\" does not hold 52 different cards", false;

    const Json* initial = member(v, kInitialCardsKey);
    if (!initial || !initial->is_array())
        return why = "\"" + std::string(kInitialCardsKey) + "\" is missing or not a list", false;

    if (!intMember(v, "cardsToDraw", s.cardsToDraw) || (s.cardsToDraw != 1 && s.cardsToDraw != 3))
        return why = "\"cardsToDraw\" is not 1 or 3", false;
    if (!boolMember(v, "gameWon", s.gameWon)) return why = "\"gameWon\" is missing or not true or false", false;
    if (!boolMember(v, "isRandomShuffle", s.isRandomShuffle))
        return why = "\"isRandomShuffle\" is missing or not true or false", false;
    if (!intMember(v, "recycleCount", s.recycleCount) || s.recycleCount < 1)
        return why = "\"recycleCount\" is not a whole number of 1 or more", false;
    if (!intMember(v, "moveCount", s.moveCount) || s.moveCount < 0)
        return why = "\"moveCount\" is not a whole number of 0 or more", false;
    if (!intMember(v, "time", s.time) || s.time < 0) return why = "\"time\" is not a whole number of 0 or more", false;
    const Json* score = member(v, "score");
    if (!score || !scoreFromJson(*score, s.score))
        return why = "\"score\" is missing, damaged or of an unknown mode", false;

    bool listed[53] = {};
    int count = 0;
    auto mark = [&](const std::vector<int>& ids) {
        for (int id : ids) {
            if (listed[id]) return why = "card " + std::to_string(id) + " is listed twice", false;
            listed[id] = true;
            ++count;
        }
        return true;
    };
    if (!mark(s.stock) || !mark(s.waste)) return false;
    for (const auto& f : s.foundations)
        if (!mark(f)) return false;
    for (const auto& c : s.columns)
        if (!mark(c)) return false;
    if (count != 52) return why = "the piles hold " + std::to_string(count) + " cards, not 52", false;

    if (!pileAgrees(s, s.stock, Pile::Stock, 0, why) || !pileAgrees(s, s.waste, Pile::Waste, 0, why)) return false;
    for (int i = 0; i < 4; ++i)
        if (!pileAgrees(s, s.foundations[static_cast<std::size_t>(i)], Pile::Foundation, i + 1, why)) return false;
    for (int i = 0; i < 7; ++i)
        if (!pileAgrees(s, s.columns[static_cast<std::size_t>(i)], Pile::Column, i + 1, why)) return false;
    return true;
}
// Counts and scores a game can reach, as the preferences hold them.
using limits::kMaxCount;
constexpr int kMaxScore = 1'100'000'000;  // a Vegas balance that starts from the saturated preference
// The standard score's most, with room to spare: every card home once (+10), every waste card
// to a column once (+5) and every face-down card turned (+5); any move away from a foundation
// costs more than it brought, and an undo takes back exactly what its move gave.
constexpr int kMaxStandardScore = 2 * (52 * 10 + 24 * 5 + 21 * 5);

// A table and counters that play can reach from a deal: foundations run from the Ace up in one
// suit, the face-up cards of each column alternate in colour and descend by one, and the counts
// and scores are in range and agree with the rules.
bool reachable(const Saved& s, std::string& why) {
    auto card = [&s](int id) -> const Card& { return s.deck[static_cast<std::size_t>(id - 1)]; };
    for (std::size_t f = 0; f < 4; ++f) {
        const std::vector<int>& pile = s.foundations[f];
        for (std::size_t j = 0; j < pile.size(); ++j)
            if (card(pile[j]).value != static_cast<int>(j + 1) || card(pile[j]).suit != card(pile[0]).suit)
                return why = "foundation " + std::to_string(f + 1) + " does not run from the Ace up in one suit", false;
    }
    for (std::size_t c = 0; c < 7; ++c) {
        const std::vector<int>& col = s.columns[c];
        for (std::size_t j = 1; j < col.size(); ++j) {
            const Card &below = card(col[j - 1]), &above = card(col[j]);
            if (below.revealed && (above.value != below.value - 1 || above.color == below.color))
                return why = "column " + std::to_string(c + 1) + " has face-up cards out of order", false;
        }
    }
    if (s.moveCount > kMaxCount || s.time > kMaxCount || s.recycleCount > kMaxCount)
        return why = "a count is beyond any game", false;
    for (const Card& c : s.deck)
        if (c.columnId < 0 || c.columnId > 7 || c.foundationId < 0 || c.foundationId > 4)
            return why = "deck card " + std::to_string(c.id) + " names a pile that does not exist", false;
    // A recycle is made only when the rules allow one more.
    Klondike probe;
    probe.scoreState = s.score;
    probe.cardsToDraw = s.cardsToDraw;
    probe.recycleCount = s.recycleCount - 1;
    if (s.recycleCount > 1 && !probe.canRecycle())
        return why = "\"recycleCount\" is beyond what the score mode allows", false;
    const ScoreState& sc = s.score;
    if (sc.standard < -kMaxScore || sc.standard > kMaxStandardScore || sc.vegas < -52 || sc.vegas > kMaxScore ||
        (sc.vegas + 52) % 5 != 0 || sc.vegasCumulative < -kMaxScore || sc.vegasCumulative > kMaxScore)
        return why = "\"score\" holds a value no game can reach", false;
    return true;
}

// Every saved card is a card of the list the deck was built from, with its own texts: the
// file's labels are never drawn unless the card list has them.
bool matchesCardList(const Saved& s, const Deck& deck, std::string& why) {
    for (const Card& c : s.deck) {
        auto it = std::find_if(deck.cards.begin(), deck.cards.end(),
                               [&c](const Card& d) { return d.suit == c.suit && d.value == c.value; });
        if (it == deck.cards.end() || it->rank != c.rank || it->color != c.color)
            return why = "deck card " + std::to_string(c.id) + " is not a card of cards.json", false;
    }
    return true;
}

// The position in "cards.json" of the description with this card's suit and value; 0 if none.
int descriptionOf(const Deck& deck, const Card& c) {
    const Json* list = deck.cardsData.is_object() && deck.cardsData.contains("cards") ? &deck.cardsData["cards"] : nullptr;
    if (!list || !list->is_array()) return 0;
    for (std::size_t k = 0; k < list->size(); ++k) {
        const Json& d = (*list)[k];
        if (!d.is_object() || !d.contains("suit") || !d.contains("value")) continue;
        const Json& suit = d["suit"];
        const Json& value = d["value"];
        if (suit.is_string() && value.is_number_integer() && suit.get<std::string>() == c.suit &&
            value.get<int>() == c.value)
            return static_cast<int>(k) + 1;
    }
    return 0;
}
}  // namespace

Json gameStateToJson(const Klondike& g) {
    const TableModel& t = g.table;
    Json foundations = Json::array(), columns = Json::array(), deck = Json::array();
    for (const auto& f : t.foundations) foundations.push_back(idList(f));
    for (const auto& c : t.columns) columns.push_back(idList(c));
    for (const Card& c : t.deck.cards) deck.push_back(cardRecord(c));
    return {{"stock", idList(t.stock)},
            {"waste", idList(t.waste)},
            {"foundation", std::move(foundations)},
            {"column", std::move(columns)},
            {"deck", std::move(deck)},
            {kInitialCardsKey, Json(t.deck.deal())},
            {"cardsToDraw", g.cardsToDraw},
            {"gameWon", g.gameWon},
            {"isRandomShuffle", g.isRandomShuffle},
            {"recycleCount", g.recycleCount},
            {"moveCount", g.moveCount},
            {"score", scoreToJson(g.scoreState)},
            {"time", g.elapsedSeconds}};
}

bool gameStateFromJson(const Json& v, Klondike& g, std::string& why) {
    if (g.table.deck.cards.size() != 52) {
        why = "the deck to restore into has no 52 cards";
        return false;
    }
    Saved s;
    if (!readSaved(v, s, why) || !matchesCardList(s, g.table.deck, why) || !reachable(s, why)) return false;

    TableModel& t = g.table;
    for (std::size_t i = 0; i < 52; ++i) {
        // The file's origId is never read back; the card's own suit and value name its
        // description, so the deal written at the next save stays the deal being played.
        const int origId = descriptionOf(t.deck, s.deck[i]);
        const int fresh = t.deck.cards[i].origId;
        t.deck.cards[i] = std::move(s.deck[i]);
        t.deck.cards[i].origId = origId > 0 ? origId : fresh;
    }
    t.stock = std::move(s.stock);
    t.waste = std::move(s.waste);
    t.foundations = std::move(s.foundations);
    t.columns = std::move(s.columns);
    g.cardsToDraw = s.cardsToDraw;
    // All 52 home is a win, whatever the file says, so it is never counted a second time.
    g.gameWon = s.gameWon || t.foundationCardCount() == 52;
    g.isRandomShuffle = s.isRandomShuffle;
    g.recycleCount = s.recycleCount;
    g.moveCount = s.moveCount;
    g.scoreState = std::move(s.score);
    g.elapsedSeconds = s.time;
    if (s.unknownLayouts > 0)
        eng::log::line("gameState.json: " + s.firstUnknownLayout +
                       (s.unknownLayouts > 1 ? " (" + std::to_string(s.unknownLayouts) + " cards in all)" : "") +
                       "; laid out anew");
    why.clear();
    return true;
}

}  // namespace sol
