// dealsim: plays deals with the hint engine as fast as the machine allows and writes the won
// ones in the catalogue's form; with --solve, asks the solver of each deal whether it can be won
// (and the hint engine too, for ratings and the lists of hard deals). The same seed gives the
// same output with any number of threads.
//
//   dealsim --mode standard --draw 1 --seed 7 --keep 1000 --out deckShuffleStandard1.json --threads 8 --stats
//   dealsim --mode vegas --draw 1 --catalogue deckShuffleVegas1.json --stats
//   dealsim --solve --draw 1 --max-deals 10000 --budget-ms 10000 --threads 8
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "hints/dealPlayer.h"
#include "hints/dealSolver.h"
#include "hints/shuffles.h"
#include "storage/scoringMode.h"
#include "table/cards.h"

namespace {

// Turns the command line into one set of run options plus the solver's own, loads the card list
// and, when asked, a catalogue of deals, and then takes one of two paths. Without --solve, main
// hands everything to sol::runDeals and writes the kept deals and the statistics itself; with it,
// solveMain maps the same options onto a solver run, gathers one record a deal and derives its
// files and summary from those. Arguments and inputs are checked before any deal is played. The
// exit status is 0 on success or help, 2 for bad arguments or unreadable input, and 1 when an
// output file cannot be written.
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
    "  --cards FILE    the card list (default: the installed game's cards.json, else the source\n"
    "                  tree's resources/cards.json)\n"
    "\n"
    "usage: dealsim --solve [--mode M] [--draw 1|3] [--seed N | --catalogue FILE] [--max-deals N]\n"
    "               [--budget-positions N] [--budget-ms N] [--clock cpu|wall] [--memory MB]\n"
    "               [--threads N]\n"
    "               [--out FILE] [--hard FILE --keep N] [--rating FILE] [--quiet] [--cards FILE]\n"
    "  --solve         the solver judges each deal (it sees the face-down cards): won with a\n"
    "                  winning line, lost (proven: no line exists) or unknown (its budget spent);\n"
    "                  a line a deal (verdict, positions searched, milliseconds, the hint engine's\n"
    "                  result), then the shares won, lost and unknown with 95 % intervals and the\n"
    "                  median, p90, p99 and mean time a deal; a progress bar with the rate and the\n"
    "                  time left on a terminal (stderr), nothing of it when piped; the rules as\n"
    "                  for the hint engine: --draw, and the Vegas modes limit the passes through\n"
    "                  the stock (one with --draw 1, three with --draw 3)\n"
    "  --max-deals N   shuffles to solve (default 1000), or the first N deals of the catalogue\n"
    "  --budget-positions N  positions searched a deal at most (default 20000000; 0: no limit)\n"
    "  --budget-ms N   milliseconds a deal at most (default 0: no limit); a time limit makes the\n"
    "                  verdicts at its edge depend on the machine, positions do not\n"
    "  --clock cpu|wall  what a deal's milliseconds are: its thread's processor time (default:\n"
    "                  a busy machine slows the run, not the deals) or the wall clock\n"
    "  --memory MB     memory for a thread's table of positions seen (default 384, which holds\n"
    "                  30 million; a deal that fills it is unknown)\n"
    "  --out FILE      the solutions: a JSON array, a deal an object with its index, deal, verdict,\n"
    "                  positions and, when won, its moves in the history file's entry format\n"
    "                  (fromPile, fromPileId, toPile, toPileId, count: the cards it takes)\n"
    "  --hard FILE     the deals the solver wins and the hint engine does not, as a catalogue\n"
    "  --keep N        with --hard: stop after N of them (default 1000)\n"
    "  --rating FILE   each deal's difficulty, 1-10, with the solver's effort and the hint\n"
    "                  engine's result, a deal a line in the deals' order; the effort is the\n"
    "                  search's own (it does not start from the hint engine's line, as it\n"
    "                  otherwise does)\n"
    "  --quiet         no line a deal, only the summary\n";

// The installed game's card list, found from the program's own folder as the game finds its
// resources; from a build folder, the source tree's.
std::string defaultCardsPath() {
    namespace fs = std::filesystem;
    // The error-code overloads keep the filesystem calls from throwing: a failed link read or a
    // missing file just leads on to the source tree's path. That fallback is returned without a
    // check, so a missing list shows up later, when main reads the deck.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // lexically_normal folds any ".." parts by text alone, so the path stays short in error
        // messages; it does not touch the disk.
        const fs::path installed = (exe.parent_path() / SOL_INSTALLED_RES / "cards.json").lexically_normal();
        if (fs::is_regular_file(installed, ec)) return installed.string();
    }
    return SOL_SOURCE_DIR "/resources/cards.json";
}

// Prints the message followed by the whole usage text, so it suits mistakes in the arguments or
// input files. Failed writes print their own short message and return 1 instead.
int fail(const std::string& message) {
    std::cerr << "dealsim: " << message << "\n" << kUsage;
    return 2;
}

// Accepts the text only when stoll consumes all of it: "12" gives 12, while "10k" stops after two
// of three characters and is refused. An empty, non-numeric or overflowing text throws and also
// ends as false. On false, out may already hold the leading number, so callers must look at the
// result first.
bool parseNumber(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// An unopenable file and malformed JSON both come back as nullopt, so the caller cannot tell them
// apart. The false passed to parse turns off its exceptions; a syntax error then yields a
// discarded value, which is tested for here.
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
        // JSON allows no comma after the last element, so the last deal gets a bare newline. With
        // no deals at all the result is "[" and "]" on two lines, still a valid empty array.
        s += i + 1 < deals.size() ? ",\n" : "\n";
    }
    return s + "]\n";
}


// --- --solve

struct SolveArgs {
    bool solve = false, quiet = false, wallClock = false;
    // Needs -1 for "not given" because 0 is a real value here, meaning no limit. For memoryMb 0
    // can play that part, since --memory refuses anything below 2.
    long long positions = -1;  // -1: the default
    long long ms = 0;
    long long memoryMb = 0;    // 0: the default
    std::string hardPath, ratingPath;
    // Records that --clock was on the command line at all: "--clock cpu" leaves wallClock at
    // false, just like the default, yet must still be refused without --solve.
    bool clockGiven = false;
    long keep = 1000;
    // 0 means no --max-deals was given; the option itself takes 1 or more. Like keep, it is filled
    // in by main after parsing, because both options are first stored in the shared run options.
    long maxDeals = 0;
};

// The Wilson score interval at 95 %, in percent.
std::string shareText(long k, long n) {
    // Every term below divides by n, so an empty run must leave here.
    if (n == 0) return "0";
    const double z = 1.96, dn = static_cast<double>(n), p = static_cast<double>(k) / dn;
    // The interval is centred on a share pulled slightly towards one half, which keeps it sensible
    // for small counts and for shares near 0 or 100 %. For 50 of 100 the centre is 0.5 and the
    // half width about 0.096, printed as 40.38-59.62. For 0 of 100 centre and half width are
    // equal, giving 0.00-3.70; the clamps below stop rounding from pushing a bound past 0 or 100.
    const double centre = (p + z * z / (2 * dn)) / (1 + z * z / dn);
    const double half = z * std::sqrt(p * (1 - p) / dn + z * z / (4 * dn * dn)) / (1 + z * z / dn);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%ld (%.2f %%, 95 %% %.2f-%.2f)", k, 100 * p, std::max(0.0, 100 * (centre - half)),
                  std::min(100.0, 100 * (centre + half)));
    return buf;
}

// Takes the vector by value because it sorts it, so the caller's figures keep their order and can
// be queried again.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is floor(q * n), capped at the last element. With four values, q = 0.5 picks index
    // 2, the upper of the two middle ones, with no averaging; q = 1.0 would give index 4 and is
    // capped to 3, which is how the summary gets its maximum.
    const auto i = static_cast<std::size_t>(std::min<double>(static_cast<double>(v.size() - 1), std::floor(q * static_cast<double>(v.size()))));
    return v[i];
}

std::string durationText(double seconds) {
    // Rounding comes before the choice of unit, so 59.6 becomes 60 and prints as "1m00s", never
    // "60s". From an hour up the seconds are dropped: 3725 prints as "1h02m".
    const long s = static_cast<long>(seconds + 0.5);
    char buf[48];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60) std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%lds", s);
    return buf;
}

// Keeps the moves in playing order, since each one depends on the table left by those before it.
// Piles are written by name plus id, not by their enum value.
nlohmann::json movesJson(const std::vector<sol::SolverMove>& line) {
    nlohmann::json list = nlohmann::json::array();
    for (const sol::SolverMove& m : line)
        list.push_back({{"fromPile", sol::pileName(m.fromPile)},
                        {"fromPileId", m.fromPileId},
                        {"toPile", sol::pileName(m.toPile)},
                        {"toPileId", m.toPileId},
                        {"count", m.count}});
    return list;
}

// A deal a line, as the catalogue is written.
std::string linesText(const std::vector<nlohmann::json>& items) {
    std::string s = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) s += "  " + items[i].dump() + (i + 1 < items.size() ? ",\n" : "\n");
    return s + "]\n";
}

// Reports the failure itself, so callers need only return 1 when it gives false.
bool writeOut(const std::string& path, const std::string& text) {
    std::string error;
    if (eng::writeFileAtomic(path, text, error)) return true;
    std::cerr << "dealsim: cannot write " << path << ": " << error << "\n";
    return false;
}

// Runs the solver over the deals and reports on them. It first translates the shared options and
// the solver's own into SolveRunOptions, then lets sol::solveDeals do the work with an optional
// progress callback, and last walks the records once to fill the counters, the timing lists and
// the contents of the requested files. The files are written before the summary is printed.
int solveMain(const sol::Deck& deck, const sol::DealRunOptions& d, const SolveArgs& a, const std::string& cataloguePath,
              const std::string& out) {
    sol::SolveRunOptions o;
    o.mode = d.mode;
    o.draw = d.draw;
    o.seed = d.seed;
    o.catalogue = d.catalogue;
    const bool hardRun = !a.hardPath.empty();
    // An explicit --max-deals wins. Otherwise 0 stands for the whole catalogue, a hard run gets a
    // count so large that keepHard is what ends it, and a plain run solves 1000 shuffles.
    o.deals = a.maxDeals ? a.maxDeals : !o.catalogue.empty() ? 0 : hardRun ? LONG_MAX / 4 : 1000;
    o.threads = d.threads;
    o.budget.positions = a.positions < 0 ? 20000000 : a.positions;
    o.budget.milliseconds = a.ms;
    // Each deal's time is its own thread's processor time, so a busy machine slows the run but
    // does not shrink a deal's budget; --clock wall reads the wall clock instead.
    if (!a.wallClock)
        o.budget.clock = [] {
            // Gives microseconds: 2 s and 3500000 ns become 2003500. The clock belongs to the
            // calling thread, so a deal's start and end must be read on the thread that solves it;
            // readings from two threads cannot be compared.
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
        };
    // Megabytes to bytes by a shift of 20 bits: 384 becomes 402653184. The cast applies before the
    // shift, so the multiplication is done in size_t.
    o.budget.bytes = static_cast<std::size_t>(a.memoryMb ? a.memoryMb : 384) << 20;
    o.lines = !out.empty();
    // Asked for on every run, because the line a deal, the summary and the choice of hard deals
    // all use the hint engine's result, not just the rating file.
    o.hints = true;
    // A rating measures the search's own effort, without the hint engine's line to start from.
    o.budget.hintFirst = a.ratingPath.empty();
    o.keepHard = hardRun ? a.keep : 0;

    // The number of deals the progress bar counts towards. A catalogue shorter than --max-deals
    // caps it, and 0 marks a hard run with no known end, which shows its progress towards --keep
    // instead of a bar.
    const long total = !o.catalogue.empty() ? (o.deals ? std::min<long>(o.deals, static_cast<long>(o.catalogue.size()))
                                                       : static_cast<long>(o.catalogue.size()))
                                            : hardRun && !a.maxDeals ? 0 : o.deals;
    // The bar goes to a terminal only; piped, the run is quiet until its results.
    const bool bar = isatty(STDERR_FILENO) != 0;
    const auto start = std::chrono::steady_clock::now();
    long finished = 0, hard = 0;
    // Set a second into the past so that the first finished deal passes the 200 ms test below and
    // is drawn at once.
    auto lastDrawn = start - std::chrono::seconds(1);
    if (bar)
        o.progress = [&](const sol::SolveRecord& r) {
            // Counting comes before the early return, otherwise deals finishing between two
            // redraws would be missed. The counters and lastDrawn are plain locals captured by
            // reference with no lock, so calls to this callback must not overlap.
            ++finished;
            if (r.hard()) ++hard;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastDrawn < std::chrono::milliseconds(200)) return;
            lastDrawn = now;
            const double s = std::chrono::duration<double>(now - start).count();
            const double rate = s > 0 ? static_cast<double>(finished) / s : 0;
            std::string line;
            char buf[160];
            if (total > 0) {
                const int width = 30;
                // Truncates, so a cell fills only when fully earned: 250 of 1000 deals gives 7 of
                // 30 cells, not 7.5. The min below keeps the dash count from going negative.
                const int filled = static_cast<int>(static_cast<double>(width) * static_cast<double>(finished) / static_cast<double>(total));
                line = "[" + std::string(static_cast<std::size_t>(std::min(filled, width)), '#') +
                       std::string(static_cast<std::size_t>(width - std::min(filled, width)), '-') + "]";
                // The time left assumes the average rate so far: with 750 deals to go at 5 a
                // second it shows "2m30s".
                std::snprintf(buf, sizeof buf, " %ld/%ld  %.1f deals/s  %s left", finished, total, rate,
                              rate > 0 ? durationText(static_cast<double>(total - finished) / rate).c_str() : "?");
            } else {
                // Here the estimate scales the elapsed time by hard deals still wanted over those
                // found: 20 of 100 after 60 s gives 240 s, "4m00s left". Until the first one is
                // found there is nothing to divide by, so no estimate is shown.
                std::snprintf(buf, sizeof buf, "%ld deals, %ld/%ld hard  %.1f deals/s  %s", finished, hard, a.keep, rate,
                              hard > 0 ? (durationText(s * static_cast<double>(a.keep - hard) / static_cast<double>(hard)) + " left").c_str() : "");
            }
            // The carriage return goes back to the start of the line and the escape code erases
            // what remains, so a shorter text leaves no tail of the longer one before it. There is
            // no newline, hence the flush, and the line is erased once more after the run.
            std::fprintf(stderr, "\r%s%s\033[K", line.c_str(), buf);
            std::fflush(stderr);
        };
    const std::vector<sol::SolveRecord> records = sol::solveDeals(deck, o);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (bar) std::fprintf(stderr, "\r\033[K");

    long won = 0, lost = 0, unknown = 0, hintWon = 0, hardCount = 0;
    std::vector<double> ms, positions;
    std::vector<nlohmann::json> solutions, ratings;
    std::vector<sol::Deal> hardDeals;
    // Each record adds to exactly one of won, lost and unknown, so the three shares in the summary
    // add up to the number of records.
    for (const sol::SolveRecord& r : records) {
        const sol::SolverResult& s = r.result;
        (s.verdict == sol::SolverVerdict::Won ? won : s.verdict == sol::SolverVerdict::Lost ? lost : unknown)++;
        if (r.hintWon) ++hintWon;
        if (r.hard()) {
            ++hardCount;
            hardDeals.push_back(r.deal);
        }
        ms.push_back(s.milliseconds);
        positions.push_back(static_cast<double>(s.positions));
        if (!a.quiet)
            std::printf("deal %ld: %s, %lld positions, %.1f ms%s; hint engine: %s\n", r.index + 1,
                        sol::solverVerdictName(s.verdict), static_cast<long long>(s.positions), s.milliseconds,
                        s.verdict == sol::SolverVerdict::Won ? (", " + std::to_string(s.line.size()) + " moves").c_str() : "",
                        r.hintWon ? "won" : "lost");
        if (!out.empty()) {
            // The index is shifted to count from 1, matching the printed lines. Lost and unknown
            // deals carry no "moves" key at all, so a reader must check the verdict or the key's
            // presence.
            nlohmann::json item = {{"index", r.index + 1}, {"deal", r.deal}, {"verdict", sol::solverVerdictName(s.verdict)},
                                   {"positions", s.positions}};
            if (s.verdict == sol::SolverVerdict::Won) item["moves"] = movesJson(s.line);
            solutions.push_back(std::move(item));
        }
        if (!a.ratingPath.empty())
            ratings.push_back({{"difficulty", sol::dealDifficulty(s.positions, r.hintWon)},
                               {"verdict", sol::solverVerdictName(s.verdict)},
                               {"positions", s.positions},
                               {"hintWon", r.hintWon}});
    }
    // A failed write ends the run at once: files later in this sequence are not written and the
    // summary is not printed.
    if (!out.empty() && !writeOut(out, linesText(solutions))) return 1;
    if (!a.ratingPath.empty() && !writeOut(a.ratingPath, linesText(ratings))) return 1;
    if (hardRun) {
        // Running out of deals before --keep is reached is a notice, not an error; the shorter
        // catalogue is still written and the exit status stays 0.
        if (hardCount < a.keep) std::fprintf(stderr, "dealsim: only %ld hard deals among %zu\n", hardCount, records.size());
        if (!writeOut(a.hardPath, catalogueText(hardDeals))) return 1;
    }

    const long n = static_cast<long>(records.size());
    double meanMs = 0, meanPositions = 0;
    for (double x : ms) meanMs += x / static_cast<double>(std::max(1L, n));
    for (double x : positions) meanPositions += x / static_cast<double>(std::max(1L, n));
    // The strings built inside this call live until printf returns, so their c_str() pointers hold
    // for its duration; moving one out into a pointer variable would leave it dangling. The byte
    // budget is shifted back to megabytes for display.
    std::printf("mode %s, draw %d, %s; budget a deal: %lld positions%s (%s time), %lld MB table\n",
                std::string(sol::scoringModeName(o.mode)).c_str(), o.draw,
                cataloguePath.empty() ? ("seed " + std::to_string(o.seed)).c_str() : cataloguePath.c_str(),
                static_cast<long long>(o.budget.positions),
                o.budget.milliseconds ? (", " + std::to_string(o.budget.milliseconds) + " ms").c_str() : "",
                a.wallClock ? "wall" : "processor", static_cast<long long>(o.budget.bytes >> 20));
    std::printf("deals %ld: won %s, lost %s, unknown %s\n", n, shareText(won, n).c_str(), shareText(lost, n).c_str(),
                shareText(unknown, n).c_str());
    std::printf("time a deal: median %.1f ms, p90 %.1f ms, p99 %.1f ms, mean %.1f ms, most %.1f ms\n", quantile(ms, 0.5),
                quantile(ms, 0.9), quantile(ms, 0.99), meanMs, quantile(ms, 1.0));
    std::printf("positions a deal: median %.0f, mean %.0f, most %.0f\n", quantile(positions, 0.5), meanPositions,
                quantile(positions, 1.0));
    std::printf("hint engine won %s; won by the solver only: %ld\n", shareText(hintWon, n).c_str(), hardCount);
    std::printf("%.1f s on %d thread%s\n", seconds, o.threads, o.threads == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    sol::DealRunOptions o;
    // hardware_concurrency may return 0 when the count is not known, so at least one thread is
    // set.
    o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string out, cataloguePath, cardsPath = defaultCardsPath();
    bool stats = false, seedGiven = false, keepGiven = false, maxGiven = false;
    SolveArgs so;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Flags without a value must be dealt with before the next argument is taken as a value; a
        // new flag belongs in this test.
        if (a == "--stats" || a == "--solve" || a == "--quiet") {
            (a == "--stats" ? stats : a == "--solve" ? so.solve : so.quiet) = true;
            continue;
        }
        if (i + 1 >= argc) return fail(a + " needs a value");
        const std::string v = argv[++i];
        long long n = 0;
        // Every value is tried as a number up front, even a path or a mode name. That does no harm
        // as long as each numeric branch checks isNumber before it uses n.
        const bool isNumber = parseNumber(v, n);
        if (a == "--mode") {
            o.mode = sol::scoringModeFromName(v);
            if (o.mode == sol::ScoringMode::None) return fail("unknown mode " + v);
        } else if (a == "--draw") {
            if (!isNumber || (n != 1 && n != 3)) return fail("--draw takes 1 or 3");
            o.draw = static_cast<int>(n);
        } else if (a == "--seed") {
            // Negative numbers are refused before the cast, which would otherwise wrap them into
            // huge unsigned seeds.
            if (!isNumber || n < 0) return fail("--seed takes a whole number of 0 or more");
            o.seed = static_cast<std::uint64_t>(n);
            seedGiven = true;
        } else if (a == "--keep") {
            if (!isNumber || n < 0) return fail("--keep takes a whole number of 0 or more");
            o.keep = static_cast<long>(n);
            keepGiven = true;
        } else if (a == "--max-deals") {
            if (!isNumber || n < 1) return fail("--max-deals takes a whole number of 1 or more");
            o.maxDeals = static_cast<long>(n);
            maxGiven = true;
        } else if (a == "--budget-positions") {
            if (!isNumber || n < 0) return fail("--budget-positions takes a whole number of 0 or more");
            so.positions = n;
        } else if (a == "--budget-ms") {
            if (!isNumber || n < 0) return fail("--budget-ms takes a whole number of 0 or more");
            so.ms = n;
        } else if (a == "--memory") {
            // The shift binds tighter than the comparison, so the upper limit is 1 << 20, or
            // 1048576.
            if (!isNumber || n < 2 || n > 1 << 20) return fail("--memory takes 2 to 1048576 (MB)");
            so.memoryMb = n;
        } else if (a == "--clock") {
            if (v != "cpu" && v != "wall") return fail("--clock takes cpu or wall");
            so.wallClock = v == "wall";
            so.clockGiven = true;
        } else if (a == "--hard") {
            so.hardPath = v;
        } else if (a == "--rating") {
            so.ratingPath = v;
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
    // Checks between options wait until the whole line is read, so the order in which options are
    // given does not matter.
    if (seedGiven && !cataloguePath.empty()) return fail("--seed and --catalogue exclude each other");
    if (!so.solve && (so.quiet || so.positions >= 0 || so.ms || so.memoryMb || !so.hardPath.empty() ||
                      !so.ratingPath.empty() || so.clockGiven))
        return fail("--budget-positions, --budget-ms, --clock, --memory, --hard, --rating and --quiet go with --solve");
    if (so.solve && stats) return fail("--stats is for the hint engine's runs; --solve prints its summary");
    if (so.solve && keepGiven && so.hardPath.empty()) return fail("--keep with --solve needs --hard");
    // Without a number of wins, a number of deals or a catalogue to run out, nothing would end the
    // run.
    if (o.keep == 0 && o.maxDeals == 0 && cataloguePath.empty()) return fail("--keep 0 needs --max-deals");

    const std::optional<sol::Deck> deck = sol::readDeck(cardsPath);
    if (!deck) return fail("cannot read 52 cards from " + cardsPath);

    if (!cataloguePath.empty()) {
        auto file = readJson(cataloguePath);
        if (!file || !file->is_array()) return fail(cataloguePath + " is not a JSON array of deals");
        // The whole catalogue is checked before play starts, and one bad entry refuses the file,
        // named by its position counted from 1. Skipping it instead would shift the numbers of all
        // later deals in the reports.
        for (std::size_t i = 0; i < file->size(); ++i) {
            auto deal = sol::readDeal((*file)[i]);
            if (!deal)
                return fail(cataloguePath + ": deal " + std::to_string(i + 1) + " is not 52 distinct numbers 1-52");
            o.catalogue.push_back(std::move(*deal));
        }
        if (o.catalogue.empty()) return fail(cataloguePath + " holds no deals");
    }

    if (so.solve) {
        // The solver's default for --keep is set here rather than taken from the shared options,
        // and an absent --max-deals is passed as 0 so that solveMain can choose by the kind of
        // run.
        so.keep = keepGiven ? o.keep : 1000;
        so.maxDeals = maxGiven ? o.maxDeals : 0;
        return solveMain(*deck, o, so, cataloguePath, out);
    }

    // The won deals are gathered only when there is a file to put them in; the statistics use the
    // report's counts instead.
    o.collect = !out.empty();
    const auto start = std::chrono::steady_clock::now();
    const sol::DealRunReport r = sol::runDeals(*deck, o);
    // Taken before the file is written, so disk time does not lower the deals per second.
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
        // Lists at most ten looped deals. The first is preceded by the opening bracket and the
        // others by a comma; the line after the loop closes the bracket, with "..." when there are
        // more than ten. With no loops neither part prints and the line reads "loops: 0".
        for (std::size_t i = 0; i < r.loopedDeals.size() && i < 10; ++i)
            std::printf("%s%ld", i ? ", " : " (deals ", r.loopedDeals[i] + 1);
        std::printf("%s\n", r.loopedDeals.empty() ? "" : r.loopedDeals.size() > 10 ? ", ...)" : ")");
    }
    return 0;
}
