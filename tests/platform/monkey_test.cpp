// The monkey: a seeded random script of touches (up to three fingers at once: taps, drags,
// cancels), keys and lifecycle events, with restarts, played headless through the engine.
// After every event the table must obey the rules, as the game's own loader judges a table
// (52 distinct cards, each pile legal, counts and scores reachable); every few events, and at
// each restart, the history must replay onto it with its scores; after each restart the game's
// own save must load. The events aim mostly at whatever is drawn (cards, piles, buttons, the
// dialogs over them), so that play goes on rather than tapping the felt.
//
// The default counts keep ctest short; SOL_MONKEY_EVENTS=<n> runs each seed longer by hand.
// A seed that ever failed stays in the table below.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/game/fixture.h"
#include "tests/support/scriptReplay.h"

#include "engine/log.h"
#include "rules/gameState.h"
#include "rules/history.h"
#include "rules/historyCheck.h"
#include "table/cards.h"

using namespace sol;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kEventsPerSeed = 10'000;  // the sanitizers cost about six times the time
#else
constexpr long kEventsPerSeed = 50'000;
#endif
constexpr long kEventsPerRestart = 1'000;
constexpr int kHistoryCheckEvery = 25;
// The pauses between events, drawn evenly: bursts, frames, and waits past every animation.
constexpr double kGapsMs[] = {0, 0, 16, 16, 50, 120, 250, 600, 1500};
// The developer keys and the shortcuts, with a few that mean nothing to the table.
constexpr const char* kKeys[] = {"u", "r", "h", "space", "back", "f2", "w", "m", "q", "a", "enter"};

long eventsPerSeed() {
    if (const char* v = std::getenv("SOL_MONKEY_EVENTS")) {
        const long n = std::strtol(v, nullptr, 10);
        if (n > 0) return n;
    }
    return kEventsPerSeed;
}

// Every named object a finger could reach: drawn, not clear, on the stage.
void collectTargets(const eng::DisplayObject& o, std::vector<std::string>& out) {
    if (!o.isVisible || o.alpha <= 0) return;
    if (!o.name.empty()) out.push_back(o.name);
    if (const auto* g = dynamic_cast<const eng::Group*>(&o))
        for (const eng::ObjPtr& c : g->children()) collectTargets(*c, out);
}

class Monkey : public GameTest {
protected:
    // Thousands of saves, each synced to disk: on a memory folder when there is one, so that
    // the run measures the game rather than the disk. The folder is set back afterwards.
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 1);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        if (oldTmp_) setenv("TMPDIR", oldTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
    }

    struct Counts {
        long events = 0, touches = 0, keys = 0, lifecycle = 0, restarts = 0, moves = 0;
    };

    void run(unsigned seed, long events) {
        rng_.seed(seed);
        restartApp();
        openTable();
        player_ = std::make_unique<testsupport::ScriptPlayer>(engine());
        for (long i = 0; i < events; ++i) {
            if (i > 0 && i % kEventsPerRestart == 0) restart();
            step();
            ++counts.events;
            checkTable(i % kHistoryCheckEvery == 0);
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << ", event " << i;
                return;
            }
        }
        restart();
    }

    Counts counts;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // A point on something drawn, or (one time in eight) anywhere in the content area.
    std::pair<float, float> target() {
        if (pick(8) > 0) {
            std::vector<std::string> names;
            collectTargets(engine().stage(), names);
            // Half the time a card, so that the game is played rather than its chrome.
            if (pick(2) == 0) {
                std::vector<std::string> cardNames;
                for (const std::string& n : names)
                    if (n.rfind("card ", 0) == 0) cardNames.push_back(n);
                if (!cardNames.empty()) names.swap(cardNames);
            }
            if (!names.empty()) {
                float x = 0, y = 0;
                if (driver().centre(names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))], x, y))
                    return {x + static_cast<float>(pick(9) - 4), y + static_cast<float>(pick(9) - 4)};
            }
        }
        return {static_cast<float>(pick(321)), static_cast<float>(pick(481))};
    }

    void step() {
        eng::ScriptItem it;
        it.t = player_->now() + kGapsMs[pick(9)];
        const int roll = pick(100);
        if (roll < 82) {
            it.kind = eng::ScriptItem::Kind::Touch;
            it.id = 1 + pick(3);
            const auto [x, y] = target();
            it.x = x;
            it.y = y;
            if (!player_->down(it.id)) {
                it.phase = eng::TouchPhase::Began;
            } else {
                const int p = pick(10);
                it.phase = p < 4 ? eng::TouchPhase::Moved : p < 9 ? eng::TouchPhase::Ended : eng::TouchPhase::Cancelled;
            }
            ++counts.touches;
        } else if (roll < 97) {
            it.kind = eng::ScriptItem::Kind::Key;
            it.key = kKeys[pick(11)];
            ++counts.keys;
        } else {
            it.kind = eng::ScriptItem::Kind::System;
            it.system = suspended_ ? eng::SystemEvent::Resume : eng::SystemEvent::Suspend;
            suspended_ = !suspended_;
            ++counts.lifecycle;
        }
        player_->play(it);
    }

    Game* table() { return dynamic_cast<Game*>(engine().scenes().current()); }

    // The table as the loader would judge it, were it saved now.
    void checkTable(bool withHistory) {
        Game* g = table();
        if (!g) return;  // a screen in front of the table; it is checked when it comes back
        const Klondike& k = g->model();
        // Most events change nothing of the table; the loader's check is the costly part.
        std::vector<int> now = fingerprint(k);
        if (now == lastTable_ && !withHistory) return;
        lastTable_ = std::move(now);
        Klondike fresh;
        fresh.table.deck = k.table.deck;
        std::string why;
        ASSERT_TRUE(gameStateFromJson(gameStateToJson(k), fresh, why)) << "an impossible table: " << why;
        if (withHistory) {
            ASSERT_TRUE(historyFitsGame(history(), k)) << "the history does not replay onto the table";
        }
        counts.moves = std::max<long>(counts.moves, history().historyIndex);
    }

    // What a table check looks at: every pile with each card's face, the counters, the scores.
    static std::vector<int> fingerprint(const Klondike& k) {
        const TableModel& t = k.table;
        std::vector<int> out;
        out.reserve(80);
        auto pile = [&](const std::vector<int>& p) {
            out.push_back(-1);
            for (int id : p) out.push_back(t.card(id).revealed ? id : -id);
        };
        pile(t.stock);
        pile(t.waste);
        for (const auto& c : t.columns) pile(c);
        for (const auto& f : t.foundations) pile(f);
        const ScoreState& sc = k.scoreState;
        out.insert(out.end(), {k.moveCount, k.recycleCount, k.gameWon ? 1 : 0, static_cast<int>(sc.mode), sc.standard,
                               sc.vegas, sc.vegasCumulative, static_cast<int>(t.deck.cards.size())});
        return out;
    }

    // Ends the app, maybe saving first as a phone does at suspend, and starts it again: what it
    // saved must load, and the table must come back.
    void restart() {
        if (pick(2) == 0) engine().dispatchSystem(eng::SystemEvent::Suspend);
        restartApp();
        suspended_ = false;
        ++counts.restarts;
        if (auto text = readDoc("gameState.json")) {
            const auto doc = eng::jsonParse(*text);
            ASSERT_TRUE(doc) << "the saved game does not parse";
            if (!doc->empty()) {
                Klondike k;
                auto deck = cards::create(engine().files());
                ASSERT_TRUE(deck);
                k.table.deck = std::move(*deck);
                std::string why;
                ASSERT_TRUE(gameStateFromJson(*doc, k, why)) << "the game's own save is refused: " << why;
            }
        }
        eng::log::Capture log;
        openTable();
        EXPECT_FALSE(log.contains("Saved game refused")) << log.lines().front();
        EXPECT_FALSE(log.contains("does not match"));
        player_ = std::make_unique<testsupport::ScriptPlayer>(engine());
    }

    std::mt19937 rng_;
    std::unique_ptr<testsupport::ScriptPlayer> player_;
    bool suspended_ = false;
    std::vector<int> lastTable_;
    std::optional<std::string> oldTmp_;
};

TEST_F(Monkey, RandomPlayKeepsEveryTableLegalAndEverySaveLoadable) {
    eng::log::setQuiet(true);
    // Seeds that once failed stay here with the first few.
    const unsigned seeds[] = {1, 2, 3, 4};
    const long events = eventsPerSeed();
    for (unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        run(seed, events);
        if (HasFatalFailure()) return;
    }
    // The longest history only shows that play happened: U, R and H now undo, redo and move
    // in every build, so random keys take moves back as often as touches make them.
    EXPECT_GT(counts.moves, 5) << "the monkey never got to play";
    std::printf("monkey: %ld events (%ld touches, %ld keys, %ld lifecycle), %ld restarts, longest history %ld\n",
                counts.events, counts.touches, counts.keys, counts.lifecycle, counts.restarts, counts.moves);
}

}  // namespace
