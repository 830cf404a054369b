// Fixtures of the model's tests: hand-built tables (the hint tests' helper), an observer that
// writes down every hook in order, and an engine whose documents and caches are temporary.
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

// An engine whose resource folder is the source tree's and whose documents and caches are
// fresh temporary folders; the preferences start from their defaults.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setQuiet(true);
        std::string tmpl = (std::filesystem::temp_directory_path() / "sol-model-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        std::filesystem::create_directories(root / "documents");
        std::filesystem::create_directories(root / "caches");
        engine = std::make_unique<eng::Engine>();
        engine->files().setFolder(eng::Folder::Resource, SOL_SOURCE_DIR "/resources");
        engine->files().setFolder(eng::Folder::Documents, (root / "documents").string());
        engine->files().setFolder(eng::Folder::Caches, (root / "caches").string());
        sol::preferences::load(eng::engine().files());
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace modeltest
