// The largest file of each kind the game reads. Each is far above anything shipped or anything
// a player can make by playing (the README lists them beside the measured sizes); a larger file
// is refused with a log line, so a damaged or planted file can neither stall the start nor
// fill the memory.
#pragma once
#include <cstddef>
#include <string>

namespace sol::limits {

constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;

constexpr std::size_t kConfigBytes = 256 * kKiB;      // "config.json" and its backup: ~1.3 KB
constexpr std::size_t kGameStateBytes = 1 * kMiB;     // "gameState.json": ~10 KB
constexpr std::size_t kHistoryBytes = 32 * kMiB;      // "history.json": ~0.3 KB a move, 100,000 moves
constexpr std::size_t kCardListBytes = 256 * kKiB;    // "cards.json": ~6 KB
constexpr std::size_t kCatalogueBytes = 16 * kMiB;    // a deal catalogue: ~150 KB for 1000 deals
constexpr std::size_t kOtherBytes = 16 * kMiB;        // any other file read through the storage

// The largest count a stored number may hold (a preference, a saved game's moves or seconds):
// far beyond any play, and far enough inside int that the game's own arithmetic on a value read
// (one more move, a deal's stake, one more hint) cannot overflow.
constexpr int kMaxCount = 1'000'000'000;

// The limit of a file by its name ("shuffles/deckShuffleVegas1.json" is a catalogue).
std::size_t maxBytes(const std::string& fileName);

}  // namespace sol::limits
