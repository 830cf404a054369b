// A fuzz target for each loader of the game's files, driven by a seeded mutation loop of our
// own. Built with the rest (and with the sanitizers in the sanitizer build), run for a bounded
// time by ctest and for as long as one likes by hand:
//
//   fuzz_loaders --target gameState --corpus tests/fuzz/corpus/gameState --seconds 600 --seed 7
//
// Targets: config, gameState, history, cardList, catalogue. Each run first loads every corpus
// file as it stands and checks what the sound loader does with it ("fault-*" files are the
// faults once found, each with its expected outcome), then mutates corpus files and files that
// were taken in (bytes, numbers, JSON nodes) and feeds them to the loader. Whatever a loader
// takes in must be sound (the oracle below, written apart from the loaders), must come back the
// same through its own save, and must stay sound while it is played on. A sanitizer report
// ends the run; each input is written to --out before it is tried, so the one that caused it
// is left there ("fuzz-<target>-last.json"; removed when the run ends well).
//
// Contents: options · mutation · the oracle of a sound table · the five targets · the loop.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/files.h"
#include "engine/log.h"
#include "hints/dealPlayer.h"
#include "hints/shuffles.h"
#include "rules/gameState.h"
#include "rules/history.h"
#include "rules/historyCheck.h"
#include "storage/preferences.h"
#include "table/cards.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Options

struct Options {
    std::string target, corpus, out = "/tmp";
    // A limit on the mutation loop only; the corpus files are tried in full before its clock
    // starts.
    double seconds = 5;
    long runs = 0;  // 0: no limit but the time
    std::uint64_t seed = 1;
};

// Takes options as name and value pairs. An unknown name, or a missing target or corpus, gives
// false, and main then prints the usage and leaves with 2.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--target") o.target = v;
        else if (k == "--corpus") o.corpus = v;
        else if (k == "--out") o.out = v;
        else if (k == "--seconds") o.seconds = std::stod(v);
        else if (k == "--runs") o.runs = std::stol(v);
        else if (k == "--seed") o.seed = std::stoull(v);
        else return false;
    }
    return !o.target.empty() && !o.corpus.empty();
}

// ---------------------------------------------------------------------------------------------
// Mutation

std::vector<Json> interestingValues() {
    // Values placed into JSON nodes, many of them just inside or outside a limit: 52 and 53 around
    // the card ids, 2147483647 and 2147483648 around a 32-bit int. The lowest 64-bit number is
    // written as a subtraction because its digits alone do not fit a signed literal.
    return {0, 1, -1, 2, 3, 4, 5, 7, 8, 12, 13, 14, 24, 51, 52, 53, 999999999, 1000000001,
            2147483647, 2147483648LL, -2147483648LL, -2147483649LL, 4294967296LL,
            9223372036854775807LL, static_cast<long long>(-9223372036854775807LL - 1), 18446744073709551615ULL,
            0.5, 1.5, -0.0, 1e300, -1e300, 3.0, true, false, nullptr, "", "x", std::string(4096, 'A'),
            Json::array(), Json::object(), Json::array({1, 2, 3}), "stock", "waste", "column", "foundation",
            "clubs", "diamonds", "hearts", "spades", "red", "black", "A", "10", "K", "standard", "standard_timed",
            "vegas", "vegas_cumulative", "center", "top", "hide", "winning", "random", "hard", "highlight",
            Json{{"mode", "standard"}, {"standard", 0}, {"vegas", -52}, {"vegasCumulative", -52}},
            Json{{"cardId", 1}, {"revealed", true}}};
}

// Text put in at any byte offset. Some pieces are whole JSON values, while others, such as a lone
// brace or quote, break the structure.
const char* const kTokens[] = {"2147483647", "-2147483648", "9223372036854775807", "1e308", "-0", "null", "[]",
                               "{}", "\"\"", "true", ",", "]", "}", "[", "{", "\"", "\\u0000", "0.5", "13", "53"};

// Makes new inputs from old ones. Each choice is drawn from the one generator, so adding, dropping
// or reordering a draw changes all the inputs that follow for a given seed.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed), vals_(interestingValues()) {}
    // A number from 0 to n - 1. Zero is answered apart, since n - 1 would wrap round to the
    // largest size.
    std::size_t below(std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    // Applies one to four changes, each to the result of the one before. A byte change may leave
    // text that no longer parses, and a later JSON round then falls back to bytes.
    std::string mutate(const std::string& in, const std::string& other) {
        std::string s = in;
        const std::size_t rounds = 1 + below(4);
        for (std::size_t r = 0; r < rounds; ++r) s = chance(55) ? jsonMutation(s) : byteMutation(s, other);
        return s;
    }

private:
    std::string byteMutation(std::string s, const std::string& other) {
        // Runs up to and including the size, so inserts can also append. The cases that read a
        // byte at this place therefore take it modulo the size, or check it first.
        const std::size_t at = below(s.size() + 1);
        switch (below(8)) {
        case 0:
            // Flips a single bit.
            if (!s.empty()) s[at % s.size()] ^= static_cast<char>(1 << below(8));
            break;
        case 1:
            if (!s.empty()) s[at % s.size()] = static_cast<char>(below(256));
            break;
        case 2: s.insert(at, 1 + below(4), static_cast<char>(below(256))); break;
        // Removes up to 63 bytes. erase stops at the end of the string by itself, and it accepts
        // an offset equal to the size.
        case 3: s.erase(at, below(64)); break;
        case 4:
            // Copies up to 255 bytes from here to another place in the same input, which repeats
            // keys or whole entries.
            if (at < s.size()) s.insert(below(s.size()), s.substr(at, below(256)));
            break;
        case 5: s.resize(at); break;
        case 6: s.insert(at, kTokens[below(std::size(kTokens))]); break;
        default:  // a splice with another input
            // Keeps the front of this input and adds the tail of the other, cut at a random place
            // of its own.
            s = s.substr(0, at) + other.substr(std::min(other.size(), below(other.size() + 1)));
        }
        return s;
    }

    std::string jsonMutation(const std::string& s) {
        auto v = eng::jsonParse(s);
        // Text that does not parse has no nodes to change, so it gets a byte change, with itself
        // as the partner for a splice.
        if (!v) return byteMutation(s, s);
        // A node picked uniformly among the first few thousand visited.
        std::vector<Json::json_pointer> nodes;
        collect(*v, Json::json_pointer(), nodes);
        // The list holds at least the root, so the draw has something to pick from. When the root
        // is picked, the change is made to the whole document.
        Json::json_pointer p = nodes[below(nodes.size())];
        Json& node = (*v)[p];
        const auto& vals = vals_;
        switch (below(9)) {
        case 0:
        // Two of the nine cases lead here, which makes a plain replacement twice as likely as each
        // other change.
        case 1: node = vals[below(vals.size())]; break;
        case 2:
            // Goes through double on purpose or not, but with this effect: the integer 5 comes out
            // as 6.0 or 4.0, so a loader meets a floating-point number where it had an integer.
            if (node.is_number()) node = node.get<double>() + (chance(50) ? 1.0 : -1.0);
            else node = vals[below(vals.size())];
            break;
        case 3:  // one up or down, wrapping at the ends of the 64-bit range
            // The sum is made in unsigned arithmetic, where wrapping is defined; the same step on
            // a signed number at its limit would be undefined. below(3) - 1 stands for -1, 0 or 1,
            // so one draw in three leaves the number as it was.
            if (node.is_number_integer())
                node = static_cast<long long>(node.get<unsigned long long>() + below(3) - 1);
            break;
        case 4:  // remove it
            // The root has no parent to be removed from. For the others, the last part of the
            // pointer is a key in an object or an index in an array.
            if (!p.empty()) {
                Json& parent = (*v)[p.parent_pointer()];
                if (parent.is_object()) parent.erase(p.back());
                else if (parent.is_array() && !parent.empty()) parent.erase(std::stoul(p.back()));
            }
            break;
        case 5:  // another node's value
            // The value is copied before it is assigned, because the node picked may lie inside
            // the one being replaced, or contain it.
            node = Json((*v)[nodes[below(nodes.size())]]);
            break;
        case 6:
            if (node.is_array() && !node.empty()) {
                // Copied first as well: the array may move its elements when it grows, and the
                // source is one of them.
                if (chance(50)) node.push_back(Json(node[below(node.size())]));
                else std::swap(node[below(node.size())], node[below(node.size())]);
            }
            break;
        case 7:
            // Adds a key from extra0 to extra2, to see what a loader does with a field it does not
            // expect.
            if (node.is_object()) node["extra" + std::to_string(below(3))] = vals[below(vals.size())];
            break;
        default:
            // Doubles the string, so repeated picks make it grow quickly.
            if (node.is_string()) node = node.get<std::string>() + node.get<std::string>();
        }
        // Compact or indented, so that later byte changes also meet white space and line breaks.
        return chance(50) ? v->dump() : v->dump(2);
    }

    void collect(const Json& v, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
        // Visits a node before its children and stops at 4000, which bounds the work on large
        // files. Nodes beyond that are not picked.
        if (out.size() >= 4000) return;
        out.push_back(at);
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) collect(it.value(), at / it.key(), out);
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) collect(v[i], at / i, out);
        }
    }

    std::mt19937_64 rng_;
    std::vector<Json> vals_;
};

// ---------------------------------------------------------------------------------------------
// The oracle: a table that play can reach, checked without the loaders' own code.

std::string unsound(const sol::Klondike& g) {
    // Gives an empty string for a sound table and otherwise the first fault found.
    const sol::TableModel& t = g.table;
    if (t.deck.cards.size() != 52) return "the deck does not hold 52 cards";
    std::set<std::pair<std::string, int>> faces;
    // 52 cards with 52 different pairs of suit and value means that no card is doubled.
    for (const sol::Card& c : t.deck.cards) faces.insert({c.suit, c.value});
    if (faces.size() != 52) return "two cards are alike";
    // One slot for each id from 1 to 52; slot 0 stays unused so that an id can serve as the index.
    std::vector<int> seen(53, 0);
    auto pile = [&](const std::vector<int>& ids, sol::Pile kind, int id) -> std::string {
        for (std::size_t j = 0; j < ids.size(); ++j) {
            const int cid = ids[j];
            // The range is tested before the id is used as an index. The increment gives the old
            // count, so the first sight of a card passes and a second one is a fault, even in
            // another pile.
            if (cid < 1 || cid > 52 || seen[static_cast<std::size_t>(cid)]++) return "a card is missing or twice";
            const sol::Card& c = t.card(cid);
            // Where a card lies is held twice, in the pile's list and in the card's own record,
            // and the two must agree.
            if (c.pile != kind || (kind == sol::Pile::Column && c.columnId != id) ||
                (kind == sol::Pile::Foundation && c.foundationId != id))
                return "a card's record names another pile";
            if (!c.revealed && kind != sol::Pile::Column) return "a face-down card outside the columns";
            // The card at place j must have the value j + 1, so a foundation starts with an ace,
            // and its suit must be that of its first card.
            if (kind == sol::Pile::Foundation &&
                (c.value != static_cast<int>(j) + 1 || c.suit != t.card(ids[0]).suit))
                return "a foundation out of order";
            if (kind == sol::Pile::Column && j > 0) {
                const sol::Card& below = t.card(ids[j - 1]);
                // Where the face-up run begins on a face-down card, any two cards may meet.
                if (!below.revealed && c.revealed) continue;
                if (below.revealed && !c.revealed) return "a face-down card on a face-up one";
                // Within the run each card is one lower than the one before it and of the other
                // colour, as a red 7 on a black 8.
                if (c.revealed && (c.value != below.value - 1 || c.color == below.color))
                    return "a face-up run out of order";
            }
        }
        if (kind == sol::Pile::Column && !ids.empty() && !t.card(ids.back()).revealed) return "a face-down top card";
        return "";
    };
    std::string why = pile(t.stock, sol::Pile::Stock, 0);
    if (why.empty()) why = pile(t.waste, sol::Pile::Waste, 0);
    // Foundations and columns are numbered from 1 in the cards' records but from 0 in the table's
    // arrays, hence the i + 1.
    for (int i = 0; i < 4 && why.empty(); ++i) why = pile(t.foundations[static_cast<std::size_t>(i)], sol::Pile::Foundation, i + 1);
    for (int i = 0; i < 7 && why.empty(); ++i) why = pile(t.columns[static_cast<std::size_t>(i)], sol::Pile::Column, i + 1);
    if (!why.empty()) return why;
    // A card seen twice has been refused above, so the slots now hold 0 or 1, and fewer than 52
    // ones means that some card is in no pile.
    if (std::count(seen.begin() + 1, seen.end(), 1) != 52) return "a card lies in no pile";
    if (g.moveCount < 0 || g.moveCount > 1'100'000'000 || g.elapsedSeconds < 0 || g.elapsedSeconds > 1'100'000'000 ||
        g.recycleCount < 1 || g.recycleCount > 1'100'000'000)
        return "a count out of range";
    if (g.cardsToDraw != 1 && g.cardsToDraw != 3) return "a draw count of neither 1 nor 3";
    // Checked in this direction only: a game marked as won with fewer cards home is not judged
    // here.
    if (t.foundationCardCount() == 52 && !g.gameWon) return "all cards home but not won";
    return "";
}

// ---------------------------------------------------------------------------------------------
// The targets. Each loads one input and gives what the loader did with it ("refused",
// "accepted", ...), or "UNSOUND: why" when the oracle finds fault with what it took in.

struct Context {
    fs::path root;  // a temporary folder of the run
    eng::Files files;
    // Targets work on copies of this deck and of the game below, so that one input cannot change
    // what the next is tried against.
    sol::Deck deck;                // the shipped card list
    sol::Klondike historyGame;     // the game the history corpus belongs to
};

std::string writeFile(const fs::path& p, const std::string& bytes) {
    // The stream is a temporary and closes at the end of this statement, so the bytes have been
    // handed to the system before the path is returned. main relies on that when an input ends the
    // process.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p.string();
}

// Plays on from a loaded game and judges the table after each move, then takes the moves back and
// judges it again. The game is changed by this, so callers compare its saved form first. An empty
// string means that no fault was found.
std::string playOn(sol::Klondike& g, int steps) {
    // A history of its own, so the undos below can reach only the moves made here.
    sol::History h;
    g.history = &h;
    g.observer = nullptr;
    g.clockTick();
    sol::DealPlayer player(g);
    for (int i = 0; i < steps && player.step() == sol::DealPlayer::Status::Playing; ++i) {
        std::string why = unsound(g);
        if (!why.empty()) return "after a move: " + why;
    }
    // Undoes as often as moves were allowed, which may be more than were made if play ended early.
    // The surplus undos must leave the table sound too.
    for (int i = 0; i < steps; ++i) g.undoMove();
    std::string why = unsound(g);
    g.history = nullptr;
    return why.empty() ? "" : "after undoing: " + why;
}

std::string configTarget(Context& c, const std::string& bytes) {
    const fs::path docs = c.root / "documents";
    // Files left by the previous input have to go first: an old damaged copy would be read as this
    // input's outcome, and an old backup could stand in for its contents.
    for (const char* f : {"config.json", "config.json.backup", "config.json.damaged"}) fs::remove(docs / f);
    writeFile(docs / "config.json", bytes);
    namespace prefs = sol::preferences;
    prefs::load(c.files);
    // Noted before the save and the second load below, so that it tells of the first load only.
    const bool keptAside = fs::exists(docs / "config.json.damaged");
    for (auto it = prefs::table().begin(); it != prefs::table().end(); ++it) {
        const std::string key = it.key();
        auto def = prefs::defaultOf(key);
        // Keys without a default have no known type to judge them by.
        if (!def) continue;
        if (def->is_number()) {
            const int i = prefs::getInt(key);
            const double d = prefs::getNumber(key);
            // Counts and scores within ±10⁹, the seconds played within their own wider range.
            const double limit = key == "gamesPlayedTime" ? 1e11 : 1e9;
            // std::fabs takes the int as a double, so even the lowest int has an absolute value
            // here.
            if (std::fabs(i) > limit || !std::isfinite(d) || std::fabs(d) > limit) return "UNSOUND: " + key + " out of range";
            // A value that already stands at its limit must stay there when one more is added.
            prefs::add(key, 1);
            if (prefs::getNumber(key) > limit) return "UNSOUND: " + key + " passed its range";
        } else if (def->is_boolean()) {
            // The value itself is not judged; reading it only has to come through, whatever the
            // file held under this key.
            prefs::getBool(key);
        } else {
            prefs::getString(key);
        }
    }
    // Taken after the additions above, so what must come back from the file is the changed table.
    const Json before = prefs::table();
    if (!prefs::save()) return "UNSOUND: the preferences could not be saved";
    prefs::load(c.files);
    if (prefs::table() != before) return "UNSOUND: the preferences do not come back through their file";
    return keptAside ? "kept aside" : "accepted";
}

std::string gameStateTarget(Context& c, const std::string& bytes) {
    auto v = eng::jsonParse(bytes);
    if (!v) return "refused";
    sol::Klondike g;
    g.table.deck = c.deck;
    std::string why;
    if (!sol::gameStateFromJson(*v, g, why)) return "refused";
    why = unsound(g);
    if (!why.empty()) return "UNSOUND: " + why;
    // Taken before playOn moves the cards, since this is what the second load is compared with.
    const Json saved = sol::gameStateToJson(g);
    sol::Klondike again;
    again.table.deck = c.deck;
    // The saved form goes through text and back, as it would through a file, and is then loaded
    // into a separate game.
    if (!sol::gameStateFromJson(Json::parse(saved.dump()), again, why) || sol::gameStateToJson(again) != saved)
        return "UNSOUND: the game does not come back through its own save (" + why + ")";
    why = playOn(g, 20);
    if (!why.empty()) return "UNSOUND: " + why;
    // A game that counts as won although its file did not say so gets an outcome of its own, which
    // one of the named fault files expects. The object check comes first because value() throws on
    // any other kind of JSON.
    const bool saidWon = v->is_object() && v->value("gameWon", false);
    return g.gameWon && !saidWon ? "accepted as won" : "accepted";
}

std::string historyTarget(Context& c, const std::string& bytes) {
    auto v = eng::jsonParse(bytes);
    if (!v) return "refused";
    sol::History h;
    // Two conditions: the history must read well by itself, and it must also fit the game it is
    // said to belong to.
    if (!h.fromJson(*v) || !sol::historyFitsGame(h, c.historyGame)) return "refused";
    // Undo and redo run on a copy, which leaves the shared game as it was for the next input.
    sol::Klondike sim = c.historyGame;
    sim.history = &h;
    // Read once before the loop, so the number of undos does not depend on what undoMove does to
    // the history.
    const int index = h.historyIndex;
    for (int i = 0; i < index; ++i) {
        sim.undoMove();
        std::string why = unsound(sim);
        if (!why.empty()) return "UNSOUND: after an undo: " + why;
    }
    // From the beginning, redo then goes through to the end, which also covers entries that lay
    // ahead of the index in the file.
    while (h.hasNextHistory()) {
        sim.reapplyMove();
        std::string why = unsound(sim);
        if (!why.empty()) return "UNSOUND: after a redo: " + why;
    }
    return "accepted";
}

std::string cardListTarget(Context&, const std::string& bytes) {
    auto v = eng::jsonParse(bytes);
    if (!v) return "refused";
    sol::Deck deck(*v);
    // A deck without cards is how this loader shows that it refused the list.
    if (deck.cards.empty()) return "refused";
    std::map<std::string, std::set<int>> suits;
    std::map<std::string, std::string> colours;
    static const char* const labels[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (const sol::Card& c : deck.cards) {
        // The range is tested before the value is used as an index: 1 leads to the first label, A,
        // and 13 to the last, K.
        if (c.value < 1 || c.value > 13 || c.rank != labels[c.value - 1]) return "UNSOUND: a card's value or rank";
        suits[c.suit].insert(c.value);
        // emplace keeps the first colour seen for a suit and returns that entry, so each later
        // card is compared with the first.
        if (colours.emplace(c.suit, c.color).first->second != c.color) return "UNSOUND: a suit of two colours";
    }
    // Four suits of 13 different values give 52 faces. A card listed twice would not show in these
    // sets, but the oracle run by playOn also counts the cards.
    if (suits.size() != 4) return "UNSOUND: not four suits";
    for (const auto& [suit, values] : suits)
        if (values.size() != 13) return "UNSOUND: a suit without its 13 cards";
    sol::Klondike g;
    g.table.deck = deck;
    eng::Random rng;
    // Seeded from the input's length, so the same file is dealt the same way again and a failure
    // can be repeated.
    rng.seed(static_cast<std::uint32_t>(bytes.size()));
    g.table.deck.shuffle(rng);
    g.resetForDeal(1, sol::ScoringMode::Standard, -52);
    g.table.distribute();
    std::string why = playOn(g, 30);
    return why.empty() ? "accepted" : "UNSOUND: " + why;
}

std::string catalogueTarget(Context& c, const std::string& bytes) {
    const fs::path copy = c.root / "caches" / "deckShuffleStandard1.json";
    writeFile(copy, bytes);
    sol::Shuffles s;
    s.load(c.files);
    // Each deal that was taken in must pass the validity check and also load into a deck, which is
    // copied afresh because loading changes it.
    for (const sol::Deal& d : s.shuffles.card1) {
        sol::Deck deck = c.deck;
        if (!sol::isValidDeal(d) || !deck.loadCards(d)) return "UNSOUND: a deal that is not the 52 cards once";
    }
    // load() is not asked for a verdict; it is read off the working copy instead, which still
    // holds the same bytes if it was accepted.
    std::ifstream in(copy, std::ios::binary);
    std::stringstream now;
    now << in.rdbuf();
    return now.str() == bytes ? "accepted" : "refused";  // refused: made again from the shipped file
}

using Target = std::function<std::string(Context&, const std::string&)>;

// What the sound loader does with each fault once found: refused, unless named here.
std::string expectedFor(const std::string& target, const std::string& file) {
    // Keyed by target and file name. A new fault file needs a line here only if its outcome is
    // something other than refused.
    const std::pair<const char*, const char*> outcomes[] = {
        {"config/fault-missing-last-byte.json", "kept aside"},
        {"config/fault-counters-at-the-ends.json", "accepted"},  // read at the ends of their range
        {"config/fault-int-range-ends.json", "accepted"},
        {"config/fault-beyond-int-as-double.json", "accepted"},
        {"gameState/fault-won-not-marked.json", "accepted as won"},
    };
    for (const auto& [name, outcome] : outcomes)
        if (target + "/" + file == name) return outcome;
    return "refused";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The loop

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: fuzz_loaders --target config|gameState|history|cardList|catalogue --corpus DIR "
                             "[--seconds S] [--runs N] [--seed K] [--out DIR]\n");
        return 2;
    }
    const std::map<std::string, Target> targets = {{"config", configTarget},     {"gameState", gameStateTarget},
                                                   {"history", historyTarget},   {"cardList", cardListTarget},
                                                   {"catalogue", catalogueTarget}};
    auto target = targets.find(o.target);
    if (target == targets.end()) {
        std::fprintf(stderr, "fuzz: no target \"%s\"\n", o.target.c_str());
        return 2;
    }
    eng::log::setQuiet(true);

    // A private folder on a tmpfs where there is one: the loaders write (backups, working copies).
    std::string tmpl = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() +
                       "/sol-fuzz-XXXXXX";
    // mkdtemp writes the real name over the six X's in the string itself, so the path may be read
    // from it only after this call.
    if (!::mkdtemp(tmpl.data())) return 2;
    Context c;
    c.root = tmpl;
    // Made before the first input, because writeFile opens files but does not create folders.
    for (const char* d : {"documents", "caches", "resource/shuffles"}) fs::create_directories(c.root / d);
    c.files.setFolder(eng::Folder::Documents, (c.root / "documents").string());
    c.files.setFolder(eng::Folder::Caches, (c.root / "caches").string());
    c.files.setFolder(eng::Folder::Resource, (c.root / "resource").string());
    std::ifstream cardsIn(SOL_SOURCE_DIR "/resources/cards.json");
    c.deck = sol::Deck(Json::parse(cardsIn));
    // A small shipped catalogue, so that a damaged working copy is made again cheaply.
    fs::copy_file(fs::path(SOL_SOURCE_DIR) / "tests/fuzz/corpus/catalogue/real-three-deals.json",
                  c.root / "resource/shuffles/deckShuffleStandard1.json");
    c.historyGame.table.deck = c.deck;
    std::ifstream gameIn(SOL_SOURCE_DIR "/tests/fuzz/history/gameState.json");
    std::string why;
    // The history corpus is judged against this game, so without it there is nothing sound to
    // compare with and the run stops. It is loaded whatever the target.
    if (!sol::gameStateFromJson(Json::parse(gameIn), c.historyGame, why)) {
        std::fprintf(stderr, "fuzz: the history corpus's game does not load: %s\n", why.c_str());
        return 2;
    }

    std::vector<std::pair<std::string, std::string>> seeds;  // name, bytes
    for (const auto& e : fs::directory_iterator(o.corpus)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        seeds.emplace_back(e.path().filename().string(), ss.str());
    }
    // The order of a directory listing is not specified, and seeds are picked by index. Without
    // the sort, the same seed could give different inputs on another machine.
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz: no corpus files in %s\n", o.corpus.c_str());
        return 2;
    }

    const std::string lastInput = o.out + "/fuzz-" + o.target + "-last.json";
    std::string current;
    auto tryInput = [&](const std::string& bytes) {
        // Kept for fail(), which writes it out, and for the loop, which may add it to the accepted
        // inputs.
        current = bytes;
        // Has to come before the loader is called: a sanitizer report ends the process inside that
        // call, and this file is then what remains.
        writeFile(lastInput, bytes);
        return target->second(c, bytes);
    };

    int failures = 0;
    // Numbers its files, so several failures of one run are kept side by side.
    auto fail = [&](const std::string& what) {
        const std::string kept = o.out + "/fuzz-" + o.target + "-failure" + std::to_string(++failures) + ".json";
        writeFile(kept, current);
        std::fprintf(stderr, "fuzz %s: %s (the input is in %s)\n", o.target.c_str(), what.c_str(), kept.c_str());
    };
    // The corpus as it stands: the real files are taken in, each fault meets its outcome.
    for (const auto& [name, bytes] : seeds) {
        const std::string got = tryInput(bytes);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        const bool fault = name.rfind("fault-", 0) == 0;
        const std::string want = fault ? expectedFor(o.target, name) : "accepted";
        // A file that is not a fault may also come out as "accepted as won". For a fault the
        // outcome must match exactly, and an unsound result fails in either case.
        if (got.rfind("UNSOUND", 0) == 0 || (got != want && !(!fault && got == "accepted as won")))
            fail(name + ": " + got + " (expected " + want + ")");
    }

    Mutator m(o.seed);
    std::vector<std::string> takenIn;  // mutants a loader accepted: mutated further
    long inputs = 0, accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Both limits hold at once, and a runs value of 0 lifts the first. The clock is read only when
    // the count is a multiple of 32, so a run may go up to 31 inputs past its time.
    while ((o.runs == 0 || inputs < o.runs) && ((inputs & 31) != 0 || elapsed() < o.seconds)) {
        // About three inputs in ten start from one that was accepted earlier, so changes can pile
        // up over several generations; the others start from the corpus.
        const std::string& base = !takenIn.empty() && m.chance(30) ? takenIn[m.below(takenIn.size())]
                                                                    : seeds[m.below(seeds.size())].second;
        // base may refer into takenIn, so it is used up here, before the lines below add to that
        // vector or overwrite an entry.
        const std::string got = tryInput(m.mutate(base, seeds[m.below(seeds.size())].second));
        ++inputs;
        if (got.rfind("UNSOUND", 0) == 0) {
            fail("input " + std::to_string(inputs) + ": " + got);
            // Ends the loop at the sixth failure. Failures from the corpus pass count towards it.
            if (failures > 5) break;
        } else if (got != "refused" && got != "kept aside") {
            ++accepted;
            // Up to 256 accepted inputs are kept; after that a new one takes the place of a random
            // old one, which bounds the memory and still lets the pool change.
            if (takenIn.size() < 256) takenIn.push_back(current);
            else takenIn[m.below(takenIn.size())] = current;
        }
    }
    std::printf("fuzz %s: %zu corpus files, %ld inputs (%ld taken in), %.1f s, seed %llu, %d failures\n",
                o.target.c_str(), seeds.size(), inputs, accepted, elapsed(),
                static_cast<unsigned long long>(o.seed), failures);
    std::error_code ec;
    // The calls with an error code do not throw, so a failed clean-up leaves the result as it is.
    // The numbered failure files stay where they are.
    fs::remove(lastInput, ec);
    fs::remove_all(c.root, ec);
    // 1 means that an input failed, while 2, returned further up, means that the run could not
    // start.
    return failures ? 1 : 0;
}
