// Where the desktop window was: its size and position, kept from one start to the next in the
// shell's own small file in the caches folder ("window.json"), not among the game's preferences.
// Invariants: a file that cannot be read, is damaged or holds an impossible place gives nothing
// (and one log line): the window then opens at its default. Only the shell writes it.
#pragma once
#include <optional>
#include <string>

namespace plat {

struct WindowPlace {
    int x = 0, y = 0;           // the top-left corner, desktop points
    int width = 0, height = 0;  // points
};

inline constexpr const char* kWindowFile = "window.json";

// The place stored at path, or nothing (a missing file is the first start: no log line).
std::optional<WindowPlace> readWindowPlace(const std::string& path);
// Written to a temporary beside it and renamed over it; false (and a log line) when it failed.
bool writeWindowPlace(const std::string& path, const WindowPlace& p);

}  // namespace plat
