// Fixtures of the model's tests: hand-built tables (the hint tests' helper), an observer that
// writes down every hook in order, and the engine fixture with the preferences loaded.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "hint_table.h"
#include "rules/history.h"
#include "rules/klondike.h"
#include "storage/preferences.h"
#include "tests/support/engineFixture.h"

namespace modeltest {

using hinttest::Table;
using sol::ScoringMode;

// Ids of card names in a deck in file order ("KS" → 52).
inline std::vector<int> ids(const sol::Deck& deck, std::initializer_list<const char*> names) {
    std::vector<int> out;
    for (const char* n : names) out.push_back(hinttest::cardId(deck, n));
    return out;
}

struct Recorder : sol::MoveObserver {
    std::vector<std::string> calls;
    int wins = 0;
    void moveStarted() override { calls.push_back("started"); }
    void cardPlaced(int id) override { calls.push_back("placed " + std::to_string(id)); }
    void cardRevealed(int id) override { calls.push_back("revealed " + std::to_string(id)); }
    void cardHidden(int id) override { calls.push_back("hidden " + std::to_string(id)); }
    void columnChanged(int id) override { calls.push_back("column " + std::to_string(id)); }
    void wasteChanged() override { calls.push_back("waste"); }
    void layoutDone(bool autoStep) override { calls.push_back(autoStep ? "layout auto" : "layout"); }
    void scoreShown(const std::string& text) override { calls.push_back("score " + text); }
    void textsChanged() override { calls.push_back("texts"); }
    void solvedChecked(bool solved, const std::vector<sol::AutoMove>&) override {
        calls.push_back(solved ? "solved" : "unsolved");
    }
    void gameWonNow() override { ++wins; calls.push_back("won"); }
    void stockIconChanged() override { calls.push_back("icon"); }
    void recycleRefused() override { calls.push_back("refused"); }
};

// A hand-built table with a history and a recorder attached.
struct Game : Table {
    sol::History hist;
    Recorder rec;
    explicit Game(int draw = 1, sol::ScoringMode mode = sol::ScoringMode::Standard, int recycleCount = 1)
        : Table(draw, mode, recycleCount) {
        g.history = &hist;
        g.observer = &rec;
    }
    int id(const char* name) const { return hinttest::cardId(g.table.deck, name); }
    std::vector<int> of(std::initializer_list<const char*> names) const { return ids(g.table.deck, names); }
    std::vector<int> pile(sol::Pile kind, int pid = 0) const { return g.table.pile(kind, pid); }
};

// The engine fixture with the preferences at their defaults.
class EngineTest : public testsupport::EngineTest {
protected:
    EngineTest() { sol::preferences::load(e().files()); }
};

}  // namespace modeltest
