// Letterbox content scaling: the 320 × 480 content area is scaled uniformly to fit the window
// and centred; the bands outside it ("bleed") are still drawn on.
#pragma once

namespace eng {

struct Size {
    float width = 0, height = 0;
};

struct ScreenMetrics {
    int pixelWidth = 320, pixelHeight = 480;  // the window in device pixels
    Size contentSize{320, 480};
    float scale = 1;                  // device pixels per content unit
    float originX = 0, originY = 0;   // device pixel position of content (0, 0)
    Size windowSize{320, 480};        // the whole screen in content units (acw, ach); a desktop
                                      // window of another shape shows bars beside it

    void screenToContent(float px, float py, float& cx, float& cy) const;
    void contentToScreen(float cx, float cy, float& px, float& py) const;
};

ScreenMetrics letterbox(int pixelWidth, int pixelHeight, float contentWidth = 320, float contentHeight = 480);

}  // namespace eng
