// Letterbox content scaling: the 320 × 480 content area is scaled uniformly to fit the window
// and centred; the bands outside it ("bleed") are still drawn on.
#pragma once

namespace eng {

struct ScreenMetrics {
    int pixelWidth = 320, pixelHeight = 480;  // the window in device pixels
    float contentWidth = 320, contentHeight = 480;
    float scale = 1;                  // device pixels per content unit
    float originX = 0, originY = 0;   // device pixel position of content (0, 0)
    float actualContentWidth = 320;   // the whole window in content units (acw)
    float actualContentHeight = 480;  // (ach)

    void screenToContent(float px, float py, float& cx, float& cy) const;
    void contentToScreen(float cx, float cy, float& px, float& py) const;
};

ScreenMetrics letterbox(int pixelWidth, int pixelHeight, float contentWidth = 320, float contentHeight = 480);

}  // namespace eng
