// The phone's screen fitted into a desktop window: one scale for the screen, bars outside it.
#include "platform/deviceScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace plat {

namespace {
constexpr float kMinContentScale = 0.75f;  // content points per content unit, at the smallest window
}

eng::ScreenMetrics fitScreen(int windowPixelWidth, int windowPixelHeight, float screenWidth, float screenHeight,
                             float contentWidth, float contentHeight) {
    if (!(screenWidth > 0) || !(screenHeight > 0) || !std::isfinite(screenWidth) || !std::isfinite(screenHeight)) {
        eng::log::line("fitScreen: impossible screen shape; the screen takes the whole window");
        return eng::letterbox(windowPixelWidth, windowPixelHeight, contentWidth, contentHeight);
    }
    // letterbox() checks the window and content sizes (and logs impossible ones).
    eng::ScreenMetrics m = eng::letterbox(windowPixelWidth, windowPixelHeight, contentWidth, contentHeight);
    const float cw = m.contentSize.width, ch = m.contentSize.height;
    const float pw = static_cast<float>(m.pixelWidth), ph = static_cast<float>(m.pixelHeight);
    // The screen in content units, as the game laid itself out for it; then one scale for it all.
    const float own = std::min(screenWidth / cw, screenHeight / ch);
    m.windowSize = {screenWidth / own, screenHeight / own};
    m.scale = own * std::min(pw / screenWidth, ph / screenHeight);
    m.originX = (pw - cw * m.scale) * 0.5f;
    m.originY = (ph - ch * m.scale) * 0.5f;
    return m;
}

PixelRect screenRect(const eng::ScreenMetrics& m) {
    const float x0 = m.originX - (m.windowSize.width - m.contentSize.width) * 0.5f * m.scale;
    const float y0 = m.originY - (m.windowSize.height - m.contentSize.height) * 0.5f * m.scale;
    const float x1 = x0 + m.windowSize.width * m.scale, y1 = y0 + m.windowSize.height * m.scale;
    auto px = [](float v, int hi) { return std::clamp(static_cast<int>(std::lround(v)), 0, hi); };
    PixelRect r;
    r.x = px(x0, m.pixelWidth);
    r.y = px(y0, m.pixelHeight);
    r.w = px(x1, m.pixelWidth) - r.x;
    r.h = px(y1, m.pixelHeight) - r.y;
    return r;
}

eng::Size minimumWindow(float screenWidth, float screenHeight, float contentWidth, float contentHeight) {
    if (!(screenWidth > 0) || !(screenHeight > 0)) return {contentWidth * kMinContentScale, contentHeight * kMinContentScale};
    const float contentScale = std::min(screenWidth / contentWidth, screenHeight / contentHeight);
    return {std::ceil(screenWidth * kMinContentScale / contentScale), std::ceil(screenHeight * kMinContentScale / contentScale)};
}

}  // namespace plat
