#pragma once
// One finished level, as the level hands it to scoring and analytics.

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "board/types.h"

namespace gh {

// What a level ran out of, which is what its loss is put down to.
enum class RunOutOf { Nothing, Time, Moves };

struct LevelResultData {
  bool isWin = false;
  // "<section> <number>", the number counted from 1 ("Garden 4" is the fourth Garden level).
  std::string levelName;
  // Stars added to the player's total by this result; 0 unless the win logic sets it.
  int32_t score = 0;
  // Elapsed playing time in whole seconds (the timer truncated).
  int32_t duration = 0;
  int32_t usedTips = 0;
  int32_t levelStars = 0;
  int32_t usedExtraTime = 0;
};

// The name a level goes by in results and analytics: level 0 of Garden is "Garden 1".
inline std::string LevelResultName(LevelId level) {
  return fmt::format("{} {}", LevelTypeName(level.section), level.number + 1);
}

}  // namespace gh
