// "gameState.json": its exact form, the round trip, and damaged files refused whole.
#include "model_fixture.h"
#include "rules/gameState.h"
#include "storage/limits.h"

namespace {

using Json = nlohmann::json;
using sol::MoveKind;
using sol::Pile;

// A shuffled deal with a few moves made, every counter away from its start value.
sol::Klondike playedGame() {
    sol::Klondike g;
    g.table.deck = hinttest::fileOrderDeck();
    eng::Random rng;
    rng.seed(3);
    g.table.deck.shuffle(rng);
    // The third number comes out in the saved score as vegasCumulative, 48, while vegas itself
    // starts at -52.
    g.resetForDeal(3, sol::ScoringMode::Vegas, 48);
    g.table.distribute();
    g.isRandomShuffle = true;
    // Two draws of three: the stock goes from 24 cards to 18 and the waste to 6.
    g.stockPileTouch();
    g.stockPileTouch();
    // Column 7's top card goes onto column 2 and uncovers the card below it.
    EXPECT_TRUE(g.applyMove({g.table.column(7).back()}, Pile::Column, 2, MoveKind::Move));
    g.elapsedSeconds = 75;
    g.table.card(5).columnDisplay = sol::FaceLayout::Top;
    return g;
}

// An undealt deck in file order. Its deal differs from that of playedGame(), so a load that left
// the deck's order alone would be noticed.
sol::Klondike freshGame() {
    sol::Klondike g;
    g.table.deck = hinttest::fileOrderDeck();
    return g;
}

TEST(GameStateFile, HasExactlyItsKeysAndTypes) {
    const Json j = sol::gameStateToJson(playedGame());
    std::set<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.insert(it.key());
    // Whole sets are compared, so a key too many fails as well as one missing. The names are
    // matched letter for letter, intitalCards included, since saved games are read back by them.
    EXPECT_EQ(keys, (std::set<std::string>{"stock", "waste", "foundation", "column", "deck", "intitalCards",
                                           "cardsToDraw", "gameWon", "isRandomShuffle", "recycleCount",
                                           "moveCount", "score", "time"}));
    EXPECT_EQ(j["foundation"].size(), 4u);
    EXPECT_EQ(j["column"].size(), 7u);
    // The move in playedGame() took one card from column 7 to column 2: 2 + 1 = 3 and 7 - 1 = 6.
    EXPECT_EQ(j["column"][1].size(), 3u);
    EXPECT_EQ(j["column"][6].size(), 6u);
    EXPECT_EQ(j["stock"].size(), 18u);
    EXPECT_EQ(j["waste"].size(), 6u);
    EXPECT_TRUE(j["stock"][0].is_number_integer());
    EXPECT_EQ(j["intitalCards"].size(), 52u);
    EXPECT_TRUE(j["gameWon"].is_boolean());
    EXPECT_TRUE(j["isRandomShuffle"].get<bool>());
    EXPECT_EQ(j["cardsToDraw"], 3);
    EXPECT_EQ(j["recycleCount"], 1);
    EXPECT_EQ(j["moveCount"], 3);
    EXPECT_EQ(j["time"], 75);
    // The standard score is kept in Vegas mode as well: its 5 come from the card uncovered in
    // column 7. The two Vegas amounts are still those of the deal.
    EXPECT_EQ(j["score"], Json::parse(R"({"mode": "vegas", "standard": 5, "vegas": -52, "vegasCumulative": 48})"));
    ASSERT_EQ(j["deck"].size(), 52u);
    const Json& card = j["deck"][4];
    std::set<std::string> cardKeys;
    for (auto it = card.begin(); it != card.end(); ++it) cardKeys.insert(it.key());
    EXPECT_EQ(cardKeys, (std::set<std::string>{"faceUp", "color", "columnDisplay", "suit", "pile", "columnId", "id",
                                               "foundationId", "value", "revealed", "rank"}));
    EXPECT_EQ(card["id"], 5);
    EXPECT_EQ(card["columnDisplay"], "top");
    EXPECT_TRUE(card["pile"].is_string());
    EXPECT_TRUE(card["value"].is_number_integer());
    EXPECT_TRUE(card["faceUp"].is_boolean());
}

TEST(GameStateFile, RoundTripRestoresTheTableAndTheDeal) {
    const sol::Klondike played = playedGame();
    // Going through text and back catches what a copy of the Json object would hide, such as a
    // number that changes type on the way.
    const Json j = Json::parse(sol::gameStateToJson(played).dump());
    sol::Klondike g = freshGame();
    std::string why;
    ASSERT_TRUE(sol::gameStateFromJson(j, g, why)) << why;
    EXPECT_TRUE(why.empty());
    // origId is not read from the file but found again from each card's suit and value, so
    // the deal written at the next save is still the deal being played.
    const Json back = sol::gameStateToJson(g);
    // Guards the next check: if the shuffled deal equalled file order, that check could pass even
    // with the deal left as freshGame() made it.
    EXPECT_NE(j["intitalCards"], Json(hinttest::fileOrderDeck().deal()));
    EXPECT_EQ(back, j);
    EXPECT_EQ(g.table.columns, played.table.columns);
    EXPECT_EQ(g.table.card(played.table.column(3).front()).revealed, false);
    // The restored game plays on: the stock turns as before.
    g.stockPileTouch();
    EXPECT_EQ(g.table.waste.size(), 9u);
}

// Counters at the most a saved game may hold stay there as play goes on (moves, a recycle,
// the clock), so the game's own save of them loads again.
TEST(GameStateFile, CountersAtTheirLimitStopThereAndTheSaveStillLoads) {
    constexpr int kMax = sol::limits::kMaxCount;
    sol::Klondike g = freshGame();
    // Standard mode matters here: Vegas limits the recycles and would refuse the one below with a
    // count this high.
    g.resetForDeal(3, sol::ScoringMode::Standard, 0);
    g.table.distribute();
    g.moveCount = g.recycleCount = g.elapsedSeconds = kMax;
    while (!g.table.stock.empty()) g.stockPileTouch();
    // Eight draws of three have used up the 24 cards, so this ninth touch turns the waste over. It
    // would raise both moveCount and recycleCount if they did not stop at the limit.
    g.stockPileTouch();  // the recycle
    ASSERT_TRUE(g.table.waste.empty()) << "the waste went back to the stock";
    g.clockTick();
    EXPECT_EQ(g.moveCount, kMax);
    EXPECT_EQ(g.recycleCount, kMax);
    EXPECT_EQ(g.elapsedSeconds, kMax);

    sol::Klondike back = freshGame();
    std::string why;
    ASSERT_TRUE(sol::gameStateFromJson(Json::parse(sol::gameStateToJson(g).dump()), back, why)) << why;
    EXPECT_EQ(back.moveCount, kMax);
    EXPECT_EQ(back.elapsedSeconds, kMax);
}

TEST(GameStateFile, AFaceLayoutOfNoKnownNameIsLaidOutAnew) {
    Json j = sol::gameStateToJson(playedGame());
    j["deck"][4]["columnDisplay"] = "sideways";
    j["deck"][6]["columnDisplay"] = 3;  // not a string at all: a damaged record
    sol::Klondike g = freshGame();
    std::string why;
    EXPECT_FALSE(sol::gameStateFromJson(j, g, why));
    // A string again, but names are matched by case: "Top" is not "top", so card 7 falls back to
    // None like card 5.
    j["deck"][6]["columnDisplay"] = "Top";
    eng::log::Capture log;
    ASSERT_TRUE(sol::gameStateFromJson(j, g, why)) << why;
    EXPECT_EQ(g.table.card(5).columnDisplay, sol::FaceLayout::None);
    EXPECT_EQ(g.table.card(7).columnDisplay, sol::FaceLayout::None);
    // Both cards share a single line, which names the first one and gives the total, so a file
    // with many such records does not flood the log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("card 5 has the face layout \"sideways\" (2 cards in all)"));
    EXPECT_EQ(sol::gameStateToJson(g)["deck"][4]["columnDisplay"], "");
}

TEST(GameStateFile, DamagedFilesAreRefusedAndTheGameIsUntouched) {
    const sol::Klondike played = playedGame();
    const Json good = sol::gameStateToJson(played);
    const int stockTop = good["stock"].back();
    const int columnCard = good["column"][6][0];  // face down at the foot of column 7
    const int wasteTop = good["waste"].back();
    // Each helper works on its own copy of good, so the damage of one case never reaches another.
    auto edit = [&](const char* pointer, Json value) {
        Json bad = good;
        bad[Json::json_pointer(pointer)] = std::move(value);
        return bad;
    };
    auto without = [&](const char* key) {
        Json bad = good;
        bad.erase(key);
        return bad;
    };
    auto deckField = [&](int id, const char* field, Json value) {
        Json bad = good;
        bad["deck"][static_cast<std::size_t>(id - 1)][field] = std::move(value);
        return bad;
    };
    // The first stock place now repeats the top card. The piles still hold 52 entries in all, so
    // only a check of each id finds the double and the lost card.
    Json duplicated = good;
    duplicated["stock"][0] = stockTop;
    Json lost = good;
    lost["stock"].erase(lost["stock"].size() - 1);
    Json shortDeck = good;
    shortDeck["deck"].erase(shortDeck["deck"].size() - 1);
    // Record 1 takes the value and suit of record 13, so two records describe one card and another
    // card is missing from the deck. The ids of the records are still right.
    Json twoKings = deckField(1, "value", good["deck"][12]["value"]);
    twoKings["deck"][0]["suit"] = good["deck"][12]["suit"];
    // The move in playedGame() uncovered this card, so it is the end of column 7, and the last
    // card of a column may not be face down.
    Json faceDownTop = deckField(good["column"][6].back(), "revealed", false);
    struct Case {
        const char* name;
        Json file;
    } cases[] = {
        {"not an object", Json::array()},
        {"an empty object", Json::object()},
        {"no moveCount", without("moveCount")},
        {"no score", without("score")},
        {"no intitalCards", without("intitalCards")},
        {"no waste", without("waste")},
        {"gameWon as text", edit("/gameWon", "no")},
        {"the stock as a number", edit("/stock", 5)},
        {"three foundations", edit("/foundation", Json::array({Json::array(), Json::array(), Json::array()}))},
        {"a card id as text", edit("/stock/0", "4")},
        {"a card id 53", edit("/stock/0", 53)},
        {"a duplicated id", duplicated},
        {"a card in no pile", lost},
        {"a stock card whose record says waste", deckField(stockTop, "pile", "waste")},
        {"a column card whose record names another column", deckField(columnCard, "columnId", 2)},
        {"a waste card turned face down", deckField(wasteTop, "revealed", false)},
        {"a face-down top card of a column", faceDownTop},
        {"an unknown pile name", deckField(stockTop, "pile", "table")},
        {"a deck record with another id", deckField(3, "id", 4)},
        {"a value of 14", deckField(3, "value", 14)},
        {"a colour of blue", deckField(3, "color", "blue")},
        {"two kings of one suit", twoKings},
        {"51 deck records", shortDeck},
        {"mode x", edit("/score/mode", "x")},
        {"a score as text", edit("/score/vegas", "-52")},
        {"cardsToDraw 2", edit("/cardsToDraw", 2)},
        {"time as text", edit("/time", "12")},
        {"a fractional moveCount", edit("/moveCount", 2.5)},
        {"a negative time", edit("/time", -1)},
        {"recycleCount 0", edit("/recycleCount", 0)},
        {"a huge number", edit("/moveCount", 1e12)},
    };
    for (const Case& c : cases) {
        sol::Klondike g = freshGame();
        // A fresh game would not have this count: a loader that wrote fields before it had checked
        // the whole file would overwrite it and fail the last check.
        g.moveCount = 7;
        const Json before = sol::gameStateToJson(g);
        std::string why;
        EXPECT_FALSE(sol::gameStateFromJson(c.file, g, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(sol::gameStateToJson(g), before) << c.name << ": the game must be untouched";
    }

    sol::Klondike g = freshGame();
    std::string why;
    // A number counts as whole by its value, not its spelling, so 12.0 passes where 2.5 above does
    // not. 1e12 is whole too, but too large.
    EXPECT_TRUE(sol::gameStateFromJson(edit("/time", 12.0), g, why)) << "a whole number written as 12.0: " << why;
    EXPECT_EQ(g.elapsedSeconds, 12);
}

}  // namespace
