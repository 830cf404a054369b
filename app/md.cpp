// The shared-state table and the screen metrics every screen places its rows from.
#include "app/md.h"

#include "app/config.h"

namespace sol {

namespace {
Md& instance() {
    static Md m;
    return m;
}
}  // namespace

Md& md() { return instance(); }

void resetMd() { instance() = Md{}; }

float sizingRatioFor(float r) {
    // A screen of exactly 3 : 2 or 8 : 5 must not fall the other side of its band through
    // float rounding in the letterbox division, hence the small tolerance.
    constexpr float eps = 1e-4f;
    // Tested in this order: the band just above 1.5 first, then everything squatter.
    if (r > 1.5f + eps && r <= 1.6f + eps) return 0.9f;
    if (r <= 1.5f + eps) return 0.75f;
    return 1.0f;
}

void fillScreenFields(Md& m, float windowWidth, float windowHeight, float statusBarHeight) {
    m.cw = config::contentWidth;
    m.ch = config::contentHeight;
    m.cwc = m.cw * 0.5f;
    m.chc = m.ch * 0.5f;
    m.acw = windowWidth;
    m.ach = windowHeight;
    m.statusBarHeight = statusBarHeight;
    m.bleedHeight = m.ach - m.ch;
    m.bleedHeightHalf = m.bleedHeight * 0.5f;
    m.bleedWidth = m.acw - m.cw;
    m.bleedWidthHalf = m.bleedWidth * 0.5f;
    m.navBarHeight = 0;
    m.widthToHeightRatio = m.acw > 0 ? m.ach / m.acw : 1.5f;
    m.sizingRatio = sizingRatioFor(m.widthToHeightRatio);
}

}  // namespace sol
