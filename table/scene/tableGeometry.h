// Where everything of the table lies: card size, the fan step, the places of the seven
// columns, four foundations, the stock and the waste, the HUD rows. A pure value computed
// from the screen fields of md and the layout side; all positions are centres in the
// coordinates of tableGroup (piles) or content coordinates (HUD rows).
// Invariants: dir is +1 for the "left" layout and -1 for "right"; column 1 lies on the layout's
// side; foundation i stands above column i + 3, the stock above column 1, the waste above 2.
#pragma once
#include <array>

namespace sol {

struct Md;

enum class TableSide { Left, Right };

struct TableGeometry {
    // tableArea: the invisible rectangle the piles are laid out in.
    float areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0, areaTop = 0;
    float cardWidth = 0, cardHeight = 0, fanOffset = 0, slotWidth = 0;
    float dir = 1;
    std::array<float, 7> columnX{};
    std::array<float, 4> foundationX{};
    float stockX = 0, wasteX = 0, topRowY = 0, columnY = 0;
    float tableShiftY = 0;  // tableGroup lies this much lower than the content area
    // The HUD: its top line T and the bottom row of buttons, content coordinates.
    float hudTop = 0, bottomRowY = 0;

    static TableGeometry compute(const Md& m, TableSide side);

    float columnXOf(int columnId) const;          // 1..7, clamped
    float foundationXOf(int foundationId) const;  // 1..4, clamped
    // The centre of waste fan slot 0..3 (3 is the top card's), opening away from the stock.
    float wasteFanX(int slot) const;
};

}  // namespace sol
