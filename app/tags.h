// The one tag of the table's tweens and timers: everything that must pause under an overlay,
// resume after it and be cancelled when the table is left carries it.
#pragma once

namespace sol {

inline constexpr const char* kGameTag = "game";

}  // namespace sol
