// The table's geometry from the screen fields of md.
#include "table/scene/tableGeometry.h"

#include <algorithm>

#include "app/md.h"

namespace sol {

// Everything follows from the area's width, so later lines depend on earlier ones: card and slot
// sizes first, then columnX, then the piles that borrow a column's x.
TableGeometry TableGeometry::compute(const Md& m, TableSide side) {
    TableGeometry g;
    const float S = m.sizingRatio;
    g.hudTop = m.statusBarHeight - m.bleedHeightHalf;
    g.bottomRowY = 0.9f * (m.ch + m.bleedHeightHalf);

    g.areaWidth = m.cw * 0.98f * S;
    g.areaHeight = m.ch * S;
    g.areaTop = g.hudTop + m.ach * 0.08f;
    g.areaX = m.cwc;
    g.areaY = g.areaTop + g.areaHeight * 0.5f;

    // Dividing by 7.2 rather than 7 leaves a gap between columns: an area 720 wide gives cards 100
    // wide in slots of about 102.9, and cards 130 high.
    g.cardWidth = g.areaWidth / 7.2f;
    g.cardHeight = g.cardWidth * 1.3f;
    g.fanOffset = g.cardHeight * 0.33f;
    g.slotWidth = g.areaWidth / 7.f;
    g.dir = side == TableSide::Right ? -1.f : 1.f;
    g.topRowY = g.areaTop + g.cardHeight * 0.5f;
    // A column's first card has its top edge at 1.25 card heights, a quarter card below the top
    // row.
    g.columnY = g.areaTop + g.cardHeight * 1.75f;

    const float left = m.cwc - g.areaWidth * 0.5f, right = m.cwc + g.areaWidth * 0.5f;
    for (int i = 0; i < 7; ++i) {
        const float off = g.slotWidth * static_cast<float>(i) + g.slotWidth * 0.5f;
        g.columnX[static_cast<std::size_t>(i)] = g.dir > 0 ? left + off : right - off;
    }
    for (int i = 0; i < 4; ++i) g.foundationX[static_cast<std::size_t>(i)] = g.columnX[static_cast<std::size_t>(i + 3)];
    g.stockX = g.columnX[0];
    g.wasteX = g.columnX[1];
    g.tableShiftY = g.areaHeight * 0.05f;
    return g;
}

float TableGeometry::columnXOf(int columnId) const {
    // Ids outside the range take the nearest end: 0 gives column 1 and 9 gives column 7.
    return columnX[static_cast<std::size_t>(std::clamp(columnId, 1, 7) - 1)];
}

float TableGeometry::foundationXOf(int foundationId) const {
    return foundationX[static_cast<std::size_t>(std::clamp(foundationId, 1, 4) - 1)];
}

float TableGeometry::wasteFanX(int slot) const {
    // Slots 0 and 1 share the pile's own place. With cards 100 wide, slot 2 lies 40 and slot 3
    // lies 80 from it, to the left when dir is -1.
    const float shift = slot == 3 ? 0.8f : slot == 2 ? 0.4f : 0.f;
    return wasteX + cardWidth * shift * dir;
}

}  // namespace sol
