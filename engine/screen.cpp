// Letterbox metrics: one uniform scale, content centred, the window's spare bands measured
// in content units so that screens can reach the real edges.
#include "engine/screen.h"

#include <cmath>

#include "engine/log.h"

namespace eng {

// Fits a content area into a window with one scale and an origin, and converts points between
// device pixels and content units with that pair. letterbox() computes the metrics, and the two
// conversions undo each other while scale is positive.
void ScreenMetrics::screenToContent(float px, float py, float& cx, float& cy) const {
    float s = scale > 0 ? scale : 1;
    cx = (px - originX) / s;
    cy = (py - originY) / s;
}

void ScreenMetrics::contentToScreen(float cx, float cy, float& px, float& py) const {
    px = originX + cx * scale;
    py = originY + cy * scale;
}

ScreenMetrics letterbox(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight) {
    ScreenMetrics m;
    // Written as !(x > 0) so that NaN is caught too. This comes first because the window check
    // below falls back on the content size.
    if (!(contentWidth > 0) || !(contentHeight > 0) || !std::isfinite(contentWidth) ||
        !std::isfinite(contentHeight)) {
        log::line("letterbox: impossible content size, using 320 x 480");
        contentWidth = 320;
        contentHeight = 480;
    }
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        log::line("letterbox: impossible window size " + std::to_string(pixelWidth) + " x " +
                  std::to_string(pixelHeight) + ", using the content size");
        pixelWidth = static_cast<int>(contentWidth);
        pixelHeight = static_cast<int>(contentHeight);
    }
    m.pixelWidth = pixelWidth;
    m.pixelHeight = pixelHeight;
    m.contentSize = {contentWidth, contentHeight};
    float sx = pixelWidth / contentWidth, sy = pixelHeight / contentHeight;
    // The smaller ratio lets both sides fit. A 640 x 1136 window gives ratios 2 and 2.37, so scale
    // 2, originY (1136 - 960) / 2 = 88 and a window height of 568 units.
    m.scale = sx < sy ? sx : sy;
    m.originX = (pixelWidth - contentWidth * m.scale) * 0.5f;
    m.originY = (pixelHeight - contentHeight * m.scale) * 0.5f;
    m.windowSize.width = pixelWidth / m.scale;
    m.windowSize.height = pixelHeight / m.scale;
    return m;
}

}  // namespace eng
