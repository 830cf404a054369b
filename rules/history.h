// The move history: entries oldest first and the number currently applied. One instance
// serves the whole app and outlives the table scene; "history.json" keeps it across restarts.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files.h"

#include "rules/scoring.h"
#include "table/card.h"

namespace sol {

struct HistoryCard {
    int cardId = 0;
    bool revealed = false;  // true only for the card the move uncovered (always last)
};

struct HistoryEntry {
    Pile fromPile = Pile::None;  // stored by its name, "column", "waste", ...
    int fromPileId = 0;
    Pile toPile = Pile::None;    // None marks the empty record
    int toPileId = 0;
    std::vector<HistoryCard> cards;
    ScoreState score;  // the move's change; no mode when it was never filled
    bool empty() const { return toPile == Pile::None; }
};

class History {
public:
    std::vector<HistoryEntry> history;
    int historyIndex = 0;

    int getNewHistory(Pile fromPile, int fromPileId, Pile toPile, int toPileId);
    void removeHistory();
    void addToHistory(int position, int cardId, bool revealed = false);
    void updateCurrentHistoryScore(const ScoreState& delta);
    HistoryEntry getHistory();      // undo side; the empty record when nothing to undo
    HistoryEntry getNextHistory();  // redo side; the empty record when nothing to redo
    bool hasPrevHistory() const;
    bool hasNextHistory() const;

    nlohmann::json toJson() const;
    // Takes history and historyIndex from a "history.json" value. A value without "history"
    // leaves everything unchanged and returns true. A malformed one (wrong types, impossible
    // piles or card ids, an index out of range) is refused: unchanged, false, one log line.
    bool fromJson(const nlohmann::json& v);

    bool save(eng::Files& files) const;  // "history.json" in the documents folder, pretty
    void reset(eng::Files& files);       // empties and writes {} to "history.json"
    bool load(eng::Files& files);        // false when the file held a malformed history (then dropped)
};

// The app's one history.
History& history();

// The score object of both saved files: "mode", "standard", "vegas", "vegasCumulative".
nlohmann::json scoreToJson(const ScoreState& s);
// False unless every key is there with its type and the mode is a known one.
bool scoreFromJson(const nlohmann::json& v, ScoreState& s);

}  // namespace sol
