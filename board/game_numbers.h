#pragma once
// The game's numbers in one table: what things cost, what they give, the limits and the waits.
// Every reader (the level, the progress, the map, the shop, the dialog, the video manager)
// takes them from here.

#include <cstdint>

namespace gh {

// The more-time offer and the more-time-or-moves video: seconds in a Time level, moves in a
// Step level.
inline constexpr int32_t kExtraTimeSeconds = 30;
inline constexpr int32_t kExtraMoves = 20;

}  // namespace gh
