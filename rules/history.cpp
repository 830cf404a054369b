// The move history and its file "history.json". An entry is only ever replayed onto the table
// after the whole file has been checked: a damaged one is refused as a whole.
#include "rules/history.h"

#include "engine/log.h"
#include "rules/jsonRead.h"
#include "storage/gamesave.h"
#include "table/tableModel.h"

namespace sol {

namespace {
constexpr const char* kFile = "history.json";
}

// Starts the entry for a new move with an empty card list and returns its position counted from 1,
// which addToHistory expects. A move made after undos replaces what could be redone: with 5
// entries and historyIndex 3, the index becomes 4, slot 3 is overwritten and the fifth entry is
// dropped.
int History::getNewHistory(Pile fromPile, int fromPileId, Pile toPile, int toPileId) {
    ++historyIndex;
    HistoryEntry e{fromPile, fromPileId, toPile, toPileId, {}, {}};
    const std::size_t pos = static_cast<std::size_t>(historyIndex - 1);
    if (pos < history.size()) history[pos] = std::move(e);
    else history.push_back(std::move(e));
    removeHistory();
    return historyIndex;
}

// historyIndex counts the entries now in effect, so those from that slot on are undone moves, and
// this cuts them off.
void History::removeHistory() {
    if (historyIndex >= 0 && static_cast<std::size_t>(historyIndex) < history.size())
        history.resize(static_cast<std::size_t>(historyIndex));
}

// Positions start at 1; one outside the list is ignored.
void History::addToHistory(int position, int cardId, bool revealed) {
    if (position < 1 || static_cast<std::size_t>(position) > history.size()) return;
    history[static_cast<std::size_t>(position - 1)].cards.push_back(HistoryCard{cardId, revealed});
}

// Writes to the entry historyIndex stands on, so call it after getNewHistory and before any undo.
void History::updateCurrentHistoryScore(const ScoreState& delta) {
    if (historyIndex < 1 || static_cast<std::size_t>(historyIndex) > history.size()) return;
    history[static_cast<std::size_t>(historyIndex - 1)].score = delta;
}

// Steps back one move. The entry is read before the index drops: at historyIndex 3 it returns slot
// 2 and leaves 2. With nothing to undo, it returns an empty entry and the index stays put.
HistoryEntry History::getHistory() {
    if (historyIndex <= 0 || static_cast<std::size_t>(historyIndex) > history.size()) return {};
    HistoryEntry e = history[static_cast<std::size_t>(historyIndex - 1)];
    --historyIndex;
    return e;
}

// The mirror of getHistory: the index rises first, so a redo straight after an undo returns the
// same entry.
HistoryEntry History::getNextHistory() {
    if (historyIndex < 0 || static_cast<std::size_t>(historyIndex) >= history.size()) return {};
    ++historyIndex;
    return history[static_cast<std::size_t>(historyIndex - 1)];
}

bool History::hasPrevHistory() const { return !history.empty() && historyIndex > 0; }

bool History::hasNextHistory() const {
    return !history.empty() && static_cast<std::size_t>(historyIndex) < history.size();
}

nlohmann::json History::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const HistoryEntry& e : history) {
        nlohmann::json cards = nlohmann::json::array();
        for (const HistoryCard& c : e.cards) {
            nlohmann::json rec = {{"cardId", c.cardId}};
            // Written only when true; readEntry accepts a card without the key.
            if (c.revealed) rec["revealed"] = true;
            cards.push_back(std::move(rec));
        }
        // A score without a mode is saved as an empty object, because scoreFromJson refuses
        // ScoringMode::None. readEntry lets an object without "mode" through and leaves the score
        // at its default.
        list.push_back({{"fromPile", pileName(e.fromPile)},
                        {"fromPileId", e.fromPileId},
                        {"toPile", pileName(e.toPile)},
                        {"toPileId", e.toPileId},
                        {"cards", std::move(cards)},
                        {"score", e.score.mode == ScoringMode::None ? nlohmann::json::object() : scoreToJson(e.score)}});
    }
    return {{"history", std::move(list)}, {"historyIndex", historyIndex}};
}

namespace {
using namespace jsonread;

bool readPile(const nlohmann::json& o, const char* kindKey, const char* idKey, Pile& kind, int& id) {
    std::string name;
    if (!stringMember(o, kindKey, name) || !intMember(o, idKey, id)) return false;
    kind = pileFromName(name);
    // Stock and waste exist once each, so their id must be 0; other kinds are left to the table
    // model to judge.
    if (kind == Pile::Stock || kind == Pile::Waste) return id == 0;
    return TableModel::isPile(kind, id);
}

// One entry, or the reason it cannot be one.
bool readEntry(const nlohmann::json& o, HistoryEntry& e, std::string& why) {
    if (!o.is_object()) return why = "an entry is not an object", false;
    if (!readPile(o, "fromPile", "fromPileId", e.fromPile, e.fromPileId) ||
        !readPile(o, "toPile", "toPileId", e.toPile, e.toPileId))
        return why = "an entry names a pile that does not exist", false;
    const nlohmann::json* cards = member(o, "cards");
    if (!cards || !cards->is_array()) return why = "an entry has no card list", false;
    // Cards flagged revealed are those the move turned over, not those it carried. Two cards
    // leaving a column and uncovering a third give moved 2 and uncovered 1, which passes.
    int moved = 0, uncovered = 0;
    for (const nlohmann::json& c : *cards) {
        HistoryCard hc;
        if (!intMember(c, "cardId", hc.cardId) || hc.cardId < 1 || hc.cardId > 52)
            return why = "an entry names a card that does not exist", false;
        if (member(c, "revealed") && !boolMember(c, "revealed", hc.revealed))
            return why = "a card's \"revealed\" is not true or false", false;
        (hc.revealed ? uncovered : moved) += 1;
        e.cards.push_back(hc);
    }
    if (moved == 0 || uncovered > 1) return why = "an entry moves no card or uncovers more than one", false;
    const nlohmann::json* score = member(o, "score");
    if (score) {
        if (!score->is_object()) return why = "an entry's score is not an object", false;
        if (member(*score, "mode") && !scoreFromJson(*score, e.score))
            return why = "an entry's score is damaged", false;
    }
    return true;
}
}  // namespace

// Gathers everything in locals and assigns the members only at the end, so a refusal leaves the
// current history as it was.
bool History::fromJson(const nlohmann::json& v) {
    if (!v.is_object()) {
        eng::log::line("history.json refused: not an object");
        return false;
    }
    const nlohmann::json* list = member(v, "history");
    // An object without "history" is what reset writes, so it is accepted and changes nothing.
    if (!list) return true;
    std::string why;
    std::vector<HistoryEntry> entries;
    int index = 0;
    if (!list->is_array()) why = "\"history\" is not a list";
    // A filled why doubles as the stop signal: it keeps the loop off a value that is no list and
    // ends it at the first bad entry.
    for (std::size_t i = 0; why.empty() && i < list->size(); ++i) {
        HistoryEntry e;
        if (readEntry((*list)[i], e, why)) entries.push_back(std::move(e));
    }
    // An index equal to the number of entries is valid and means nothing to redo; with 3 entries,
    // 0 to 3 pass.
    if (why.empty() && (!intMember(v, "historyIndex", index) || index < 0 ||
                        static_cast<std::size_t>(index) > entries.size()))
        why = "\"historyIndex\" is missing or beyond the entries";
    if (!why.empty()) {
        eng::log::line("history.json refused: " + why);
        return false;
    }
    history = std::move(entries);
    historyIndex = index;
    return true;
}

// Undone entries are saved along with the index, so redo still works after a restart.
bool History::save(eng::Files& files) const { return gamesave::prettySave(files, toJson(), kFile); }

void History::reset(eng::Files& files) {
    history.clear();
    historyIndex = 0;
    // The file is overwritten with an empty object, so the old moves cannot come back at the next
    // load.
    gamesave::prettySave(files, nlohmann::json::object(), kFile);
}

// Nothing to load counts as success; false means the content was refused and the history emptied.
bool History::load(eng::Files& files) {
    std::optional<nlohmann::json> v = gamesave::load(files, kFile);
    if (!v) return true;
    if (fromJson(*v)) return true;
    // Never replay a damaged history onto the table: the game goes on without undo.
    history.clear();
    // Reset together with the list, since the index may not exceed its size.
    historyIndex = 0;
    return false;
}

// One history shared by all callers, built at the first call.
History& history() {
    static History theHistory;
    return theHistory;
}

nlohmann::json scoreToJson(const ScoreState& s) {
    return {{"mode", std::string(scoringModeName(s.mode))},
            {"standard", s.standard},
            {"vegas", s.vegas},
            {"vegasCumulative", s.vegasCumulative}};
}

// Fills s as it goes, so after a false return s may be half written and must be discarded, as
// readEntry's callers do with the whole entry.
bool scoreFromJson(const nlohmann::json& v, ScoreState& s) {
    using namespace jsonread;
    std::string mode;
    if (!v.is_object() || !stringMember(v, "mode", mode)) return false;
    s.mode = scoringModeFromName(mode);
    return s.mode != ScoringMode::None && intMember(v, "standard", s.standard) && intMember(v, "vegas", s.vegas) &&
           intMember(v, "vegasCumulative", s.vegasCumulative);
}

}  // namespace sol
