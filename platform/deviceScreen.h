// The phone's screen inside a desktop window of any size. The game lays itself out once, for the
// screen shape the window had when it opened; when the window is resized, maximised or made full
// screen, that screen keeps its shape, is scaled to fit the window and centred, and the window
// shows black bars beside it. Nothing of the game is ever cut off.
//
// Invariants: windowSize (the screen in content units) is the same for every window size, so the
// game's layout stays right; pixelWidth × pixelHeight is the whole window, so window points still
// map to pixels by one ratio; for a window of the screen's own shape the result is letterbox().
#pragma once
#include "engine/screen.h"

namespace plat {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Metrics for a screen of shape screenWidth × screenHeight (any unit) shown in a window of
// windowPixelWidth × windowPixelHeight device pixels, the content letterboxed inside the screen.
eng::ScreenMetrics fitScreen(int windowPixelWidth, int windowPixelHeight, float screenWidth, float screenHeight,
                             float contentWidth = 320, float contentHeight = 480);

// Where the screen lies in the window, in whole device pixels (the bars are the rest).
PixelRect screenRect(const eng::ScreenMetrics& m);

// The smallest sensible window for a screen first opened at screenWidth × screenHeight points:
// the same shape, with the content area no smaller than three quarters of its own size in points.
eng::Size minimumWindow(float screenWidth, float screenHeight, float contentWidth = 320, float contentHeight = 480);

}  // namespace plat
