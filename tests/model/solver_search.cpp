// The solver, checked rather than trusted: every line it calls winning is replayed through the
// game's own applyMove to 52 cards home; its shortcuts are checked against a search with all of
// them off, on positions small enough for that, won and lost ones, under every rule set; and
// the search gives the same answer in slices, on any number of threads, as in one go.
#include <algorithm>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "hint_table.h"
#include "hints/dealSolver.h"
#include "hints/solver.h"

namespace {

using sol::Pile;
using sol::ScoringMode;
using sol::SolverVerdict;

struct RuleSet {
    const char* name;
    ScoringMode mode;
    int draw;
};
const RuleSet kRuleSets[] = {
    {"standard draw 1", ScoringMode::Standard, 1},
    {"standard draw 3", ScoringMode::Standard, 3},
    {"vegas draw 1", ScoringMode::Vegas, 1},
    {"vegas draw 3", ScoringMode::Vegas, 3},
};

sol::SolverBudget positionsBudget(std::int64_t positions, bool exhaustive = false) {
    sol::SolverBudget b;
    b.positions = positions;
    b.bytes = 32u << 20;
    b.exhaustive = exhaustive;
    return b;
}

// Plays the line on a copy of the game; the number of cards home at the end, or -1 (with the
// failing move's number) when a move is refused.
int replay(sol::Klondike g, const std::vector<sol::SolverMove>& line, std::size_t* refused = nullptr) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!sol::applySolverMove(g, line[i])) {
            if (refused) *refused = i;
            return -1;
        }
    }
    return g.table.foundationCardCount();
}

// Every legal move of the game as a move of a line: the stock touch and each pick-up the rules
// let go to each pile that takes it.
std::vector<sol::SolverMove> legalMoves(const sol::Klondike& g) {
    std::vector<sol::SolverMove> out;
    const sol::TableModel& t = g.table;
    if (!t.stock.empty())
        out.push_back({Pile::Stock, 0, Pile::Waste, 0, static_cast<int>(std::min<std::size_t>(t.stock.size(), g.cardsToDraw))});
    else if (!t.waste.empty() && g.canRecycle())
        out.push_back({Pile::Waste, 0, Pile::Stock, 0, static_cast<int>(t.waste.size())});
    auto tryFrom = [&](Pile from, int fromId, const std::vector<int>& pile, int count) {
        const std::vector<int> cards(pile.end() - count, pile.end());
        for (int c = 1; c <= 7; ++c)
            if (g.isLegalMove(cards, Pile::Column, c)) out.push_back({from, fromId, Pile::Column, c, count});
        for (int f = 1; f <= 4; ++f)
            if (g.isLegalMove(cards, Pile::Foundation, f)) out.push_back({from, fromId, Pile::Foundation, f, count});
    };
    for (int c = 1; c <= 7; ++c) {
        const std::vector<int>& col = t.column(c);
        for (int n = 1; n <= static_cast<int>(col.size()); ++n) tryFrom(Pile::Column, c, col, n);
    }
    if (!t.waste.empty()) tryFrom(Pile::Waste, 0, t.waste, 1);
    for (int f = 1; f <= 4; ++f)
        if (!t.foundation(f).empty()) tryFrom(Pile::Foundation, f, t.foundation(f), 1);
    return out;
}

TEST(Solver, EveryWinningLineReplaysToAllCardsHome) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    for (const RuleSet& rules : kRuleSets) {
        SCOPED_TRACE(rules.name);
        int won = 0, lost = 0;
        constexpr long kDeals = 80;
        for (long i = 0; i < kDeals; ++i) {
            const sol::Klondike g = hinttest::dealtShuffle(deck, 5, i, rules.draw, rules.mode);
            const sol::SolverResult r = sol::solve(g, positionsBudget(20000));
            if (r.verdict == SolverVerdict::Lost) ++lost;
            if (r.verdict != SolverVerdict::Won) {
                EXPECT_TRUE(r.line.empty()) << "deal " << i;
                continue;
            }
            ++won;
            std::size_t refused = 0;
            EXPECT_EQ(replay(g, r.line, &refused), 52) << "deal " << i << ", move " << refused + 1 << " of "
                                                       << r.line.size();
        }
        // Most deals are won under the standard rules; few under Vegas, but never none.
        EXPECT_GE(won, rules.mode == ScoringMode::Standard ? kDeals / 2 : 1);
        if (rules.mode == ScoringMode::Vegas) {
            EXPECT_GT(lost, 0) << "no lost deal proven";
        }
    }
}

TEST(Solver, EveryShippedCatalogueDealIsWon) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    const struct {
        const char* file;
        ScoringMode mode;
        int draw;
    } files[] = {
        {"deckShuffleStandard1.json", ScoringMode::Standard, 1},
        {"deckShuffleStandard3.json", ScoringMode::Standard, 3},
        {"deckShuffleVegas1.json", ScoringMode::Vegas, 1},
        {"deckShuffleVegas3.json", ScoringMode::Vegas, 3},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        std::ifstream in(std::string(SOL_SOURCE_DIR "/resources/shuffles/") + f.file);
        const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(list.is_array());
        sol::Klondike g;
        for (std::size_t i = 0; i < list.size(); ++i) {
            sol::dealForSolving(g, deck, list[i].get<sol::Deal>(), f.draw, f.mode);
            const sol::SolverResult r = sol::solve(g, positionsBudget(2000000));
            EXPECT_EQ(r.verdict, SolverVerdict::Won) << "deal " << i + 1 << " after " << r.positions << " positions";
        }
    }
}

// A small position at random: each suit home up to a random rank, the few cards left dealt
// face down into a few of the columns (the top card of each face up) and into the stock and the waste,
// some passes already made where they are limited.
sol::Klondike smallPosition(const sol::Deck& deck, const RuleSet& rules, std::mt19937& rng) {
    sol::Klondike g;
    g.table.deck = deck;
    g.resetForDeal(rules.draw, rules.mode, 0);
    g.table.stock.clear();
    const int passes = sol::solverRulesFor(rules.draw, rules.mode).maxPasses;
    g.recycleCount = std::uniform_int_distribution<int>(1, passes ? passes : 3)(rng);
    const char* suits[] = {"clubs", "diamonds", "hearts", "spades"};
    int home[4] = {13, 13, 13, 13};
    for (int left = std::uniform_int_distribution<int>(10, 22)(rng); left > 0;) {
        const int s = static_cast<int>(rng() % 4);
        if (home[s] > 0) --home[s], --left;
    }
    auto idOf = [&](int s, int value) {
        for (const sol::Card& c : deck.cards)
            if (c.suit == suits[s] && c.value == value) return c.id;
        return 0;
    };
    int foundation[4] = {1, 2, 3, 4};
    std::shuffle(foundation, foundation + 4, rng);
    std::vector<int> rest;
    for (int s = 0; s < 4; ++s) {
        for (int v = 1; v <= home[s]; ++v) g.table.place(Pile::Foundation, foundation[s], idOf(s, v));
        for (int v = home[s] + 1; v <= 13; ++v) rest.push_back(idOf(s, v));
    }
    std::shuffle(rest.begin(), rest.end(), rng);
    const std::size_t talon = std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(rest.size() - 1, 12))(rng);
    // Few columns in use, so that cards lie on each other and some positions are lost.
    const int columns = std::uniform_int_distribution<int>(2, 5)(rng);
    const std::size_t waste = std::uniform_int_distribution<std::size_t>(0, talon)(rng);
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const int id = rest[k];
        if (k < waste) g.table.place(Pile::Waste, 0, id);
        else if (k < talon) g.table.place(Pile::Stock, 0, id);
        else {
            // At most seven a column, as many face down as the solver reads.
            int c = static_cast<int>(rng() % static_cast<unsigned>(columns));
            while (g.table.columns[static_cast<std::size_t>(c)].size() >= 7) c = (c + 1) % 7;
            g.table.place(Pile::Column, c + 1, id);
        }
    }
    for (const auto& col : g.table.columns)
        for (std::size_t j = 0; j < col.size(); ++j) g.table.card(col[j]).revealed = j + 1 == col.size();
    // A few legal moves of any kind: cards back off the foundations, runs built, stock turned.
    for (int k = std::uniform_int_distribution<int>(0, 6)(rng); k > 0; --k) {
        const std::vector<sol::SolverMove> moves = legalMoves(g);
        if (moves.empty()) break;
        sol::applySolverMove(g, moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)]);
    }
    return g;
}

// The search with its shortcuts must agree with the one without on every small position both
// decide, won or lost, and both lines must replay.
TEST(Solver, ShortcutsNeverChangeAVerdict) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    std::mt19937 rng(24);
    for (const RuleSet& rules : kRuleSets) {
        SCOPED_TRACE(rules.name);
        int compared = 0, won = 0, lost = 0;
        for (int i = 0; compared < 1000 && i < 4000; ++i) {
            const sol::Klondike g = smallPosition(deck, rules, rng);
            const sol::SolverResult fast = sol::solve(g, positionsBudget(1000000));
            const sol::SolverResult full = sol::solve(g, positionsBudget(1000000, true));
            if (full.verdict == SolverVerdict::Unknown || fast.verdict == SolverVerdict::Unknown) continue;
            ++compared;
            (full.verdict == SolverVerdict::Lost ? lost : won)++;
            EXPECT_EQ(fast.verdict, full.verdict) << "position " << i << " with " << g.table.foundationCardCount()
                                                  << " cards home";
            if (fast.verdict == SolverVerdict::Won) {
                EXPECT_EQ(replay(g, fast.line), 52) << "position " << i;
            }
            if (full.verdict == SolverVerdict::Won) {
                EXPECT_EQ(replay(g, full.line), 52) << "position " << i;
            }
        }
        EXPECT_GE(compared, 800) << "too few positions decided by both searches";
        EXPECT_GE(won, 20);
        EXPECT_GE(lost, 20);
    }
}

std::string suitUpTo(const char* suit, int value) {
    static const char* const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    std::string s;
    for (int v = 0; v < value; ++v) s += std::string(ranks[v]) + suit + " ";
    return s;
}

// A winnable position whose every winning line takes the King of clubs back off its foundation
// (to an empty column), and so one that no line without a card coming off home wins.
hinttest::Table kingAtHome() {
    hinttest::Table t;
    t.column(1, "-10H -3S -JD 4S").column(2, "QH").column(3, "-7S -10D JH 10S")
        .column(4, "-QS -QD -6S -9S -8S JS").column(5, "KH").column(6, "KD").column(7, "KS").stock("5S")
        .foundation(1, suitUpTo("H", 9)).foundation(2, suitUpTo("C", 13)).foundation(3, suitUpTo("S", 2))
        .foundation(4, suitUpTo("D", 9));
    return t;
}

// Winnable positions that shortcuts once called lost (found by running the comparison above on
// many more random positions): a King at home that needs an empty column to come back down to,
// and a stock card and a card off a foundation each made to wait for their use at once.
TEST(Solver, PositionsTheShortcutsOnceLost) {
    auto upTo = suitUpTo;
    const hinttest::Table kingHome = kingAtHome();
    hinttest::Table bothWait;
    bothWait.column(1, "-QS -8C -JD -KC QD").column(2, "-10D -QH -10C -6C -KH -QC KS").column(3, "-JS -KD 7C")
        .waste("JC 9C")
        .foundation(1, upTo("H", 11)).foundation(2, upTo("S", 10)).foundation(3, upTo("D", 9)).foundation(4, upTo("C", 5));
    for (const hinttest::Table* t : {&kingHome, static_cast<const hinttest::Table*>(&bothWait)}) {
        SCOPED_TRACE(t == &kingHome ? "a King at home" : "a stock card and a foundation's card waiting");
        const sol::SolverResult full = sol::solve(t->g, positionsBudget(1000000, true));
        ASSERT_EQ(full.verdict, SolverVerdict::Won);
        sol::SolverBudget searchOnly = positionsBudget(1000000);
        searchOnly.hintFirst = false;  // the search's own verdict, not the hint engine's line
        const sol::SolverResult fast = sol::solve(t->g, searchOnly);
        EXPECT_EQ(fast.verdict, SolverVerdict::Won);
        EXPECT_EQ(replay(t->g, fast.line), 52);
    }
}

// The quick search that comes first never takes a card off a foundation: where the win needs
// one, the search proper must still find it, whether the quick one ends by walking all its
// positions or by spending its share of the budget.
TEST(Solver, TheQuickSearchLeavesTheRestToTheSearchProper) {
    const hinttest::Table t = kingAtHome();
    sol::SolverBudget searchOnly = positionsBudget(1000000);
    searchOnly.hintFirst = false;
    const sol::SolverResult whole = sol::solve(t.g, searchOnly);
    ASSERT_EQ(whole.verdict, SolverVerdict::Won);
    EXPECT_EQ(replay(t.g, whole.line), 52);
    // Budgets from too small to decide up to enough: never a wrong "lost", never over budget.
    for (std::int64_t positions : {5, 20, 60, 200, 1000}) {
        SCOPED_TRACE(positions);
        searchOnly.positions = positions;
        const sol::SolverResult r = sol::solve(t.g, searchOnly);
        EXPECT_NE(r.verdict, SolverVerdict::Lost);
        EXPECT_LE(r.positions, positions);
        if (positions >= whole.positions) {
            EXPECT_EQ(r.verdict, SolverVerdict::Won);
        }
    }
}

TEST(Solver, RuleSetsFollowTheGamesRecycleLimit) {
    const struct {
        ScoringMode mode;
        int draw, passes;
    } cases[] = {
        {ScoringMode::Standard, 1, 0},      {ScoringMode::StandardTimed, 3, 0}, {ScoringMode::Vegas, 1, 1},
        {ScoringMode::VegasCumulative, 3, 3},
    };
    for (const auto& c : cases) {
        const sol::SolverRules r = sol::solverRulesFor(c.draw, c.mode);
        EXPECT_EQ(r.draw, c.draw);
        EXPECT_EQ(r.maxPasses, c.passes) << sol::scoringModeName(c.mode) << " draw " << c.draw;
    }
}

// A deal the search needs some thousands of positions for: the first of seed 5 that takes more
// than `atLeast`.
sol::Klondike searchedDeal(const sol::Deck& deck, std::int64_t atLeast) {
    for (long i = 0;; ++i) {
        sol::Klondike g = hinttest::dealtShuffle(deck, 5, i, 1, ScoringMode::Standard);
        const sol::SolverResult r = sol::solve(g, positionsBudget(200000));
        if (r.verdict == SolverVerdict::Won && r.positions > atLeast) return g;
    }
}

TEST(SolverSearch, SlicesCancelAndMemoryBudget) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    // Enough positions for the table of positions seen to double while the slices run.
    const sol::Klondike g = searchedDeal(deck, 20000);
    const sol::SolverResult whole = sol::solve(g, positionsBudget(200000));

    // In slices of 100 positions: the same verdict, line and effort, and unfinished until then.
    sol::SolverSearch sliced(g, positionsBudget(200000));
    int steps = 0;
    while (!sliced.step({100, 0})) {
        ++steps;
        EXPECT_EQ(sliced.result().verdict, SolverVerdict::Unknown);
        EXPECT_LE(sliced.result().positions, 100 * (steps + 1));
    }
    EXPECT_GE(steps, 20);
    EXPECT_EQ(sliced.result().verdict, whole.verdict);
    EXPECT_EQ(sliced.result().line, whole.line);
    EXPECT_EQ(sliced.result().positions, whole.positions);
    EXPECT_TRUE(sliced.step({100, 0})) << "a finished search stays finished";

    // Slices in microseconds end too, and so does the whole search.
    sol::SolverSearch timed(g, positionsBudget(200000));
    int timedSteps = 0;
    while (!timed.step({0, 200})) ++timedSteps;
    EXPECT_EQ(timed.result().line, whole.line);

    // Cancelled from another thread while it runs on this one: unknown, said so.
    sol::SolverSearch cancelled(g, positionsBudget(0));
    std::thread other([&] { cancelled.cancel(); });
    other.join();
    EXPECT_TRUE(cancelled.step({}));
    EXPECT_EQ(cancelled.result().verdict, SolverVerdict::Unknown);
    EXPECT_TRUE(cancelled.result().cancelled);

    // A table of positions too small for the deal: unknown, not a wrong "lost".
    sol::SolverBudget tiny = positionsBudget(0);
    tiny.bytes = 16u << 10;
    const sol::SolverResult full = sol::solve(g, tiny);
    EXPECT_EQ(full.verdict, SolverVerdict::Unknown);
    EXPECT_LT(full.positions, whole.positions);
}

TEST(SolverSearch, ThreadsChangeNoVerdictAndNoLine) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    sol::SolveRunOptions o;
    o.draw = 3;
    o.seed = 9;
    o.deals = 40;
    o.budget = positionsBudget(30000);
    o.lines = true;
    o.hints = true;
    o.threads = 1;
    const std::vector<sol::SolveRecord> one = sol::solveDeals(deck, o);
    o.threads = 4;
    const std::vector<sol::SolveRecord> four = sol::solveDeals(deck, o);
    ASSERT_EQ(one.size(), 40u);
    ASSERT_EQ(four.size(), one.size());
    int won = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(four[i].index, static_cast<long>(i));
        EXPECT_EQ(four[i].deal, one[i].deal);
        EXPECT_EQ(four[i].result.verdict, one[i].result.verdict) << "deal " << i;
        EXPECT_EQ(four[i].result.line, one[i].result.line) << "deal " << i;
        EXPECT_EQ(four[i].result.positions, one[i].result.positions) << "deal " << i;
        EXPECT_EQ(four[i].hintWon, one[i].hintWon);
        won += one[i].result.verdict == SolverVerdict::Won;
    }
    EXPECT_GT(won, 20);

    // Kept hard deals stop the run at the same deal whatever the threads.
    o.keepHard = 5;
    const std::vector<sol::SolveRecord> hardFour = sol::solveDeals(deck, o);
    o.threads = 1;
    const std::vector<sol::SolveRecord> hardOne = sol::solveDeals(deck, o);
    ASSERT_EQ(hardFour.size(), hardOne.size());
    EXPECT_TRUE(hardOne.back().hard());
    long hard = 0;
    for (const sol::SolveRecord& r : hardOne) hard += r.hard();
    EXPECT_EQ(hard, 5);
}

TEST(Solver, RefusesATableThatIsNotADeal) {
    const sol::Deck deck = hinttest::fileOrderDeck();
    sol::Klondike g = hinttest::dealtShuffle(deck, 5, 0, 1, ScoringMode::Standard);
    // No verdict rather than a wrong one (or a search that outgrows its columns): a card lost
    // from the piles; more cards face down in a column than a deal lays; face-up cards that no
    // move could have laid on each other.
    sol::Klondike lost = g;
    lost.table.stock.pop_back();
    sol::Klondike deep = g;
    for (int k = 0; k < 2; ++k) {
        const int id = deep.table.stock.back();
        deep.table.stock.pop_back();
        deep.table.columns[6].insert(deep.table.columns[6].begin(), id);
        deep.table.card(id).revealed = false;
    }
    sol::Klondike mixed = g;  // a card of the same colour face up on column 1's card
    const std::string colour = mixed.table.card(mixed.table.columns[0].back()).color;
    const auto same = std::find_if(mixed.table.stock.begin(), mixed.table.stock.end(),
                                   [&](int id) { return mixed.table.card(id).color == colour; });
    ASSERT_NE(same, mixed.table.stock.end());
    mixed.table.columns[0].push_back(*same);
    mixed.table.stock.erase(same);
    for (const sol::Klondike* bad : {&lost, &deep, &mixed}) {
        const sol::SolverResult r = sol::solve(*bad, positionsBudget(1000));
        EXPECT_EQ(r.verdict, SolverVerdict::Unknown) << (bad == &lost ? "lost" : bad == &deep ? "deep" : "mixed");
        EXPECT_EQ(r.positions, 0);
    }
}

}  // namespace
