// Keyboard play through the whole shell, offscreen: a saved deal from tests/shots/ won by keys
// alone (the focus moved by digits, arrows and Tab, Enter to pick up and drop, Shift+Enter to
// send a card home, Space to draw), then every settings row opened and changed by keys.
// The keys are made from the hint engine's play of the same deal in the model, each move as a
// player would type it; the game itself only ever hears the keys.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/log.h"
#include "hints/hintEngine.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "rules/gameState.h"
#include "table/cards.h"
#include "tests/support/tempDir.h"

using namespace sol;

namespace {

struct KeyScript {
    eng::Json items = eng::Json::array();
    double t = 3000;  // the table has appeared
    void key(const std::string& k, bool shift = false, double after = 30) {
        eng::Json j = {{"t", t}, {"key", k}};
        if (shift) j["mods"] = eng::Json::array({"shift"});
        items.push_back(j);
        t += after;
    }
    void repeat(const std::string& k, int n, bool shift = false) {
        for (int i = 0; i < n; ++i) key(k, shift);
    }
    void wait(double ms) { t += ms; }
};

// The focus onto a pile, from anywhere: a digit for a column (its top card, then Up into the
// run), column 1 and Shift+Tab back through the top row for the rest. The left layout's top
// row runs stock, waste, foundations 1 to 4.
void focus(KeyScript& s, Pile p, int id, int cardsTaken) {
    if (p == Pile::Column) {
        s.key(std::to_string(id));
        s.repeat("up", cardsTaken - 1);
        return;
    }
    s.key("1");
    const int back = p == Pile::Foundation ? 5 - id : p == Pile::Waste ? 5 : 6;
    s.repeat("tab", back, true);
}

// Plays the deal in the model with the hint engine and writes each move as keys; true when won.
bool keysForTheWin(Klondike& g, KeyScript& s, int& shiftEnters) {
    for (int step = 0; step < 2000 && !g.isGameWon(); ++step) {
        const Hint h = getHint(g);
        if (!h.hasMove()) return false;
        if (h.isStockMove()) {
            g.stockPileTouch();
            s.key("space", false, 120);
            continue;
        }
        const std::vector<int> cards(h.cards.rbegin(), h.cards.rend());  // lowest first
        // A single card homeward goes by Shift+Enter, where tap-to-move sends it: the first
        // foundation that takes it.
        int home = 0;
        if (h.toPile == Pile::Foundation)
            for (int f = 1; f <= 4 && !home; ++f)
                if (g.fitsFoundation(cards.front(), f)) home = f;
        focus(s, h.fromPile, h.fromPileId, static_cast<int>(cards.size()));
        if (home) {
            ++shiftEnters;
            s.key("enter", true, 150);
            if (!g.applyMove(cards, Pile::Foundation, home, MoveKind::Move)) return false;
            continue;
        }
        s.key("enter");
        focus(s, h.toPile, h.toPileId, 1);
        s.key("enter", false, 150);
        if (!g.applyMove(cards, h.toPile, h.toPileId, MoveKind::Move)) return false;
    }
    return g.isGameWon();
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(KeysScript, ADealIsWonByKeysAloneAndEverySettingsRowChangesByKeys) {
    eng::log::setQuiet(true);
    testsupport::TempDir data;
    std::filesystem::create_directories(data.file("documents"));
    std::filesystem::copy_file(SOL_SOURCE_DIR "/tests/shots/deal.json", data.file("documents/gameState.json"));
    data.write("documents/history.json", R"({"history":[],"historyIndex":0})");

    // The same deal in the model, to make the keys from.
    Klondike g;
    {
        eng::Engine e;
        e.files().setFolder(eng::Folder::Resource, SOL_SOURCE_DIR "/resources");
        auto deck = cards::create(e.files());
        ASSERT_TRUE(deck);
        g.table.deck = *deck;
        std::string why;
        auto saved = eng::jsonParse(slurp(SOL_SOURCE_DIR "/tests/shots/deal.json"));
        ASSERT_TRUE(saved);
        ASSERT_TRUE(gameStateFromJson(*saved, g, why)) << why;
    }
    KeyScript s;
    int shiftEnters = 0;
    ASSERT_TRUE(keysForTheWin(g, s, shiftEnters)) << "the hint engine wins this deal";
    ASSERT_GT(shiftEnters, 0);
    // The result panel, once the cascade is over: the focus, still shown, opens on New Game;
    // Tab to Close, Enter.
    s.wait(5000);
    s.key("tab");
    s.key("enter", false, 600);

    // The settings by keys: Tab from column 1 past the columns to the settings button.
    s.key("1");
    s.repeat("tab", 7);
    s.key("enter", false, 600);
    // The focus stays shown from the table: it starts on Back, and each Down moves it on.
    const struct Row { const char* key; int downs; } rows[] = {
        {"scoreMode", 1}, {"cardsToDraw", 1}, {"gamePosition", 1}, {"shuffleMethod", 1}, {"showHintButton", 1},
        {"hintAction", 1}, {"enableTapToMove", 1}, {"enableReferee", 1}, {"announcements", 5}, {"reducedMotion", 1}};
    for (const Row& r : rows) {
        s.repeat("down", r.downs);
        s.key("right", false, 400);
        if (std::string(r.key) == "cardsToDraw") s.key("enter", false, 500);  // the warning's Okay
    }
    s.key("back", false, 600);
    s.items.push_back({{"t", s.t + 300}, {"quit", true}});
    data.write("script.json", s.items.dump());

    plat::ShellOptions o;
    o.offscreen = true;
    o.width = 320;
    o.height = 480;
    o.dataDir = data.path();
    o.script = data.file("script.json");
    o.outDir = data.path();
    {
        plat::Shell shell(o, plat::gameApp());
        EXPECT_EQ(shell.run(), 0);
    }
    const std::string log = slurp(data.file("caches/log.txt"));
    if (getenv("KEYS_LOG")) std::cerr << log;
    EXPECT_NE(log.find("Announce: Game won!"), std::string::npos) << "the deal is won";
    EXPECT_NE(log.find("Announce: Close, button"), std::string::npos) << "the result panel took the keys";
    EXPECT_EQ(log.find("Announce: Cannot move"), std::string::npos) << "no key drop was refused";

    auto config = eng::jsonParse(slurp(data.file("documents/config.json")));
    ASSERT_TRUE(config);
    const eng::Json& c = *config;
    EXPECT_EQ(c.value("gamesWon", 0), 1) << c.dump();
    const std::pair<const char*, eng::Json> changed[] = {
        {"scoreMode", "standard_timed"}, {"cardsToDraw", 1},        {"gamePosition", "right"},
        {"shuffleMethod", "random"},     {"showHintButton", false}, {"hintAction", "move"},
        {"enableTapToMove", false},      {"enableReferee", false},  {"announcements", true},
        {"reducedMotion", "on"}};
    for (const auto& [key, value] : changed) EXPECT_EQ(c.value(key, eng::Json()), value) << key;
}

}  // namespace
