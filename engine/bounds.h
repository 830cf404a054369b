// An axis-aligned rectangle in content coordinates, apart from the display tree so that
// display-free code (the buttons' hit test) can take one.
#pragma once

namespace eng {

struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

}  // namespace eng
