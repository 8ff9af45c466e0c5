#pragma once
// What opens a locked thing, told to the player who taps it: the refusal sound and a short
// notice over the screen ("Win 8 more levels of Town to rebuild the next part").

#include <cstdint>
#include <string>

#include "board/types.h"

namespace gh {

// A locked section of the carousel: the section before it is still to be won or rebuilt.
std::string LockedSectionReason(LevelType section);
// A locked level of a section's level select: the newest open level comes first.
std::string LockedLevelReason(LevelType section);
// The world map's upgrade while it cannot be bought in `section`, the newest open one, with
// `bought` of its `steps` upgrades bought and `levelCount` levels; empty when nothing locks
// it (it can be bought, or the whole game is rebuilt).
std::string LockedUpgradeReason(LevelType section, int32_t bought, int32_t steps, int32_t levelCount);

// The refusal sound and `reason` in the notice over the screen (nothing shown when empty).
void TellWhatOpensIt(const std::string& reason);

}  // namespace gh
