// A saved game is taken in only when play can reach it: foundations from the Ace up in one
// suit, face-up column cards alternating and descending, counts and scores in range and within
// the rules, every card one of cards.json with its own texts; all 52 home is a won game.
#include "model_fixture.h"
#include "rules/gameState.h"

namespace {

using Json = nlohmann::json;
using hinttest::Table;

// The saved form of a hand-built table whose unplaced cards all lie in the stock.
Json saved(Table& t) {
    // Ids run from 1 to 52 and are used directly as the index, so the vector has 53 entries and
    // entry 0 stays unused.
    std::vector<bool> placed(53, false);
    for (int id : t.g.table.waste) placed[static_cast<std::size_t>(id)] = true;
    for (const auto& p : t.g.table.columns)
        for (int id : p) placed[static_cast<std::size_t>(id)] = true;
    for (const auto& p : t.g.table.foundations)
        for (int id : p) placed[static_cast<std::size_t>(id)] = true;
    // Adds each card that no pile holds to the stock of the caller's own table, so the file
    // accounts for the full deck and a case can fail only on what it set up. With "AD 2H" on a
    // foundation, the other 50 cards go here. Stock cards are not marked in `placed`, so the stock
    // itself is searched to avoid laying one twice.
    for (int id = 1; id <= 52; ++id)
        if (!placed[static_cast<std::size_t>(id)] &&
            std::find(t.g.table.stock.begin(), t.g.table.stock.end(), id) == t.g.table.stock.end())
            t.stock(hinttest::cardName(t.g.table.deck, id));
    return sol::gameStateToJson(t.g);
}

// Gives `g` the deck read from cards.json before the saved game is read into it, then passes on
// the reader's verdict, with the reason in `why`.
bool load(const Json& file, sol::Klondike& g, std::string& why) {
    g.table.deck = hinttest::fileOrderDeck();
    return sol::gameStateFromJson(file, g, why);
}

// Each case breaks one rule, either on the table before it is saved or in the JSON afterwards,
// which lets a value be written that the table was never given.
TEST(GameStateReach, TablesNoPlayCanReachAreRefused) {
    struct Case {
        const char* name;
        // A case that passes nullptr leaves the function empty; an empty function tests false, and
        // the loop skips it.
        std::function<void(Table&)> build;
        std::function<void(Json&)> edit;
        // A fragment the refusal text must contain, so a case turned down for some other reason
        // still fails.
        const char* why;
    } cases[] = {
        {"the queen of clubs on the 10", [](Table& t) { t.foundation(1, "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C QC"); }, nullptr, "from the Ace up"},
        {"two suits on one foundation", [](Table& t) { t.foundation(2, "AD 2H"); }, nullptr, "from the Ace up"},
        {"a foundation without its Ace", [](Table& t) { t.foundation(3, "2S"); }, nullptr, "from the Ace up"},
        {"two reds in a face-up run", [](Table& t) { t.column(1, "-KS 9H 8D"); }, nullptr, "out of order"},
        {"a face-up run that climbs", [](Table& t) { t.column(4, "7S 8H"); }, nullptr, "out of order"},
        {"a face-up run with a gap", [](Table& t) { t.column(6, "9H 7S"); }, nullptr, "out of order"},
        {"a second recycle in one-card Vegas", [](Table& t) { t.g.scoreState.mode = sol::ScoringMode::Vegas; t.g.recycleCount = 2; },
         nullptr, "recycleCount"},
        {"a fourth pass in three-card Vegas",
         [](Table& t) { t.g.cardsToDraw = 3; t.g.scoreState.mode = sol::ScoringMode::VegasCumulative; t.g.recycleCount = 4; }, nullptr, "recycleCount"},
        {"time at the end of int", nullptr, [](Json& j) { j["time"] = 2147483647; }, "count"},
        {"moves at the end of int", nullptr, [](Json& j) { j["moveCount"] = 2147483647; }, "count"},
        {"recycles at the end of int", nullptr, [](Json& j) { j["recycleCount"] = 2147483647; }, "count"},
        {"a standard score at the end of int", nullptr, [](Json& j) { j["score"]["standard"] = 2147483647; }, "score"},
        {"a standard score no play makes", nullptr, [](Json& j) { j["score"]["standard"] = 5000; }, "score"},
        {"a score at the start of int", nullptr, [](Json& j) { j["score"]["standard"] = -2147483648LL; }, "score"},
        {"a Vegas score below the stake", nullptr, [](Json& j) { j["score"]["vegas"] = -57; }, "score"},
        {"a Vegas score off the five-dollar steps", nullptr, [](Json& j) { j["score"]["vegas"] = -50; }, "score"},
        {"a cumulative balance at the end of int", nullptr, [](Json& j) { j["score"]["vegasCumulative"] = 2147483647; }, "score"},
        {"a rank text of 256 K characters", nullptr,
         [](Json& j) { j["deck"][4]["rank"] = std::string(256 * 1024, '5'); }, "not a card of cards.json"},
        {"a rank that is not the card's", nullptr, [](Json& j) { j["deck"][0]["rank"] = "X"; }, "not a card of cards.json"},
    };
    for (const Case& c : cases) {
        Table t(1, sol::ScoringMode::Standard);
        // Set before `build`, so a case may override it. The two Vegas edits are measured from
        // this -52: -57 is a whole step of five lower, while -50 is above the stake but only two
        // away from it.
        t.g.scoreState.vegas = -52;
        if (c.build) c.build(t);
        Json file = saved(t);
        if (c.edit) c.edit(file);
        // A new game for each case, so nothing from an earlier load can carry over.
        sol::Klondike g;
        std::string why;
        EXPECT_FALSE(load(file, g, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
}

TEST(GameStateReach, ReachableTablesAreTakenInAndAllHomeIsWon) {
    struct Case {
        const char* name;
        // Called without a check for null, unlike in the refusal test, so every case here must
        // supply one.
        std::function<void(Table&)> build;
    } cases[] = {
        {"a foundation to the King and a long run",
         [](Table& t) {
             // The two of clubs under the King is face down, so it is no part of the run that has
             // to alternate and descend from KH to 7H.
             t.foundation(4, "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS KS").column(1, "-2C KH QC JD 10C 9D 8C 7H");
         }},
        {"the third pass of three-card Vegas",
         [](Table& t) { t.g.cardsToDraw = 3; t.g.scoreState.mode = sol::ScoringMode::Vegas; t.g.recycleCount = 3; }},
        {"many passes in standard", [](Table& t) { t.g.recycleCount = 40; t.g.scoreState.standard = -3900; }},
    };
    for (const Case& c : cases) {
        Table t(1, sol::ScoringMode::Standard);
        t.g.scoreState.vegas = -52;
        c.build(t);
        sol::Klondike g;
        std::string why;
        EXPECT_TRUE(load(saved(t), g, why)) << c.name << ": " << why;
    }

    // Every card home but the file says the game goes on: it is a won game.
    Table t(1, sol::ScoringMode::Standard);
    // The position in this string picks the foundation: clubs on 1, diamonds on 2, hearts on 3,
    // spades on 4.
    const char* suits = "CDHS";
    for (int f = 0; f < 4; ++f) {
        std::string run;
        for (const char* r : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
            run += std::string(r) + suits[f] + " ";
        t.foundation(f + 1, run);
    }
    // The stake of 52 earned back with five for each card home: -52 + 52 * 5 = 208.
    t.g.scoreState.vegas = 208;
    // The flag is saved as false, so a true value after loading can only come from the piles.
    t.g.gameWon = false;
    sol::Klondike g;
    std::string why;
    // Stops here on a refusal, because the flag of a game that was not loaded would prove nothing.
    ASSERT_TRUE(load(saved(t), g, why)) << why;
    EXPECT_TRUE(g.gameWon) << "all 52 home is won, so the win is never counted twice";
}

}  // namespace
