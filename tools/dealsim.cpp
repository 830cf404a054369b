// dealsim: plays deals with the hint engine as fast as the machine allows and writes the won
// ones in the catalogue's form. The same seed gives the same output with any number of threads.
//
//   dealsim --mode standard --draw 1 --seed 7 --keep 1000 --out deckShuffleStandard1.json --threads 8 --stats
//   dealsim --mode vegas --draw 1 --catalogue deckShuffleVegas1.json --stats
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "hints/dealPlayer.h"
#include "hints/shuffles.h"
#include "rules/scoringMode.h"
#include "table/cards.h"

namespace {

const char* const kUsage =
    "usage: dealsim [--mode standard|standard_timed|vegas|vegas_cumulative] [--draw 1|3]\n"
    "               [--seed N | --catalogue FILE] [--keep N] [--max-deals N] [--out FILE]\n"
    "               [--threads N] [--stats] [--cards FILE]\n"
    "  --seed N        deal i is shuffled by a generator seeded from (N, i) (default 1)\n"
    "  --catalogue F   replay the deals of a catalogue file instead\n"
    "  --keep N        stop after N won deals (default 1000; 0 keeps every win up to --max-deals)\n"
    "  --max-deals N   play at most N deals\n"
    "  --out FILE      write the won deals as a JSON array of deals\n"
    "  --threads N     worker threads (default: all cores)\n"
    "  --stats         print win rate, deals per second, the longest deal and the loops seen\n"
    "  --cards FILE    the card list (default: the source tree's resources/cards.json)\n";

int fail(const std::string& message) {
    std::cerr << "dealsim: " << message << "\n" << kUsage;
    return 2;
}

bool parseNumber(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

std::optional<nlohmann::json> readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    auto v = nlohmann::json::parse(ss.str(), nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

// One deal a line: readable, and small enough to ship.
std::string catalogueText(const std::vector<sol::Deal>& deals) {
    std::string s = "[\n";
    for (std::size_t i = 0; i < deals.size(); ++i) {
        s += "  " + nlohmann::json(deals[i]).dump();
        s += i + 1 < deals.size() ? ",\n" : "\n";
    }
    return s + "]\n";
}

}  // namespace

int main(int argc, char** argv) {
    sol::DealRunOptions o;
    o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string out, cataloguePath, cardsPath = SOL_SOURCE_DIR "/resources/cards.json";
    bool stats = false, seedGiven = false;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--stats") {
            stats = true;
            continue;
        }
        if (i + 1 >= argc) return fail(a + " needs a value");
        const std::string v = argv[++i];
        long long n = 0;
        const bool isNumber = parseNumber(v, n);
        if (a == "--mode") {
            o.mode = sol::scoringModeFromName(v);
            if (o.mode == sol::ScoringMode::None) return fail("unknown mode " + v);
        } else if (a == "--draw") {
            if (!isNumber || (n != 1 && n != 3)) return fail("--draw takes 1 or 3");
            o.draw = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!isNumber || n < 0) return fail("--seed takes a whole number of 0 or more");
            o.seed = static_cast<std::uint64_t>(n);
            seedGiven = true;
        } else if (a == "--keep") {
            if (!isNumber || n < 0) return fail("--keep takes a whole number of 0 or more");
            o.keep = static_cast<long>(n);
        } else if (a == "--max-deals") {
            if (!isNumber || n < 1) return fail("--max-deals takes a whole number of 1 or more");
            o.maxDeals = static_cast<long>(n);
        } else if (a == "--threads") {
            if (!isNumber || n < 1 || n > 1024) return fail("--threads takes 1 to 1024");
            o.threads = static_cast<int>(n);
        } else if (a == "--catalogue") {
            cataloguePath = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--cards") {
            cardsPath = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (seedGiven && !cataloguePath.empty()) return fail("--seed and --catalogue exclude each other");
    if (o.keep == 0 && o.maxDeals == 0 && cataloguePath.empty()) return fail("--keep 0 needs --max-deals");

    const std::optional<sol::Deck> deck = sol::readDeck(cardsPath);
    if (!deck) return fail("cannot read 52 cards from " + cardsPath);

    if (!cataloguePath.empty()) {
        auto file = readJson(cataloguePath);
        if (!file || !file->is_array()) return fail(cataloguePath + " is not a JSON array of deals");
        for (std::size_t i = 0; i < file->size(); ++i) {
            auto deal = sol::readDeal((*file)[i]);
            if (!deal)
                return fail(cataloguePath + ": deal " + std::to_string(i + 1) + " is not 52 distinct numbers 1-52");
            o.catalogue.push_back(std::move(*deal));
        }
        if (o.catalogue.empty()) return fail(cataloguePath + " holds no deals");
    }

    o.collect = !out.empty();
    const auto start = std::chrono::steady_clock::now();
    const sol::DealRunReport r = sol::runDeals(*deck, o);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The game's own atomic write: a failed or interrupted run never leaves half a file.
    std::string writeError;
    if (!out.empty() && !eng::writeFileAtomic(out, catalogueText(r.kept), writeError)) {
        std::cerr << "dealsim: cannot write " << out << ": " << writeError << "\n";
        return 1;
    }
    if (stats) {
        std::printf("mode %s, draw %d, %s\n", std::string(sol::scoringModeName(o.mode)).c_str(), o.draw,
                    cataloguePath.empty() ? ("seed " + std::to_string(o.seed)).c_str() : cataloguePath.c_str());
        std::printf("deals %ld, won %ld (%.2f %%), kept %ld\n", r.dealsPlayed, r.wins,
                    r.dealsPlayed ? 100.0 * static_cast<double>(r.wins) / static_cast<double>(r.dealsPlayed) : 0.0,
                    r.keptCount);
        std::printf("%.0f deals/s on %d thread%s (%.3f s)\n", seconds > 0 ? static_cast<double>(r.dealsPlayed) / seconds : 0.0,
                    o.threads, o.threads == 1 ? "" : "s", seconds);
        // Deals are numbered from 1, as in the error messages (the report counts from 0).
        if (r.longestDeal >= 0) std::printf("longest won deal: %d moves (deal %ld)", r.longestMoves, r.longestDeal + 1);
        else std::printf("longest won deal: none");
        std::printf("; longest lost deal: %d moves\n", r.longestLostMoves);
        std::printf("loops: %zu", r.loopedDeals.size());
        for (std::size_t i = 0; i < r.loopedDeals.size() && i < 10; ++i)
            std::printf("%s%ld", i ? ", " : " (deals ", r.loopedDeals[i] + 1);
        std::printf("%s\n", r.loopedDeals.empty() ? "" : r.loopedDeals.size() > 10 ? ", ...)" : ")");
    }
    return 0;
}
