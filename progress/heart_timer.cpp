#include "progress/heart_timer.h"

#include <fmt/format.h>

#include "localization/ui_localization.h"
#include "platform/persistent.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

std::string HeartTimerText() {
  GameManager* gm = Persistent<GameManager>();
  const int32_t maxHearts = gm ? gm->maxHearts : 5;
  const DataState& progress = Progress();
  if (progress.Hearts() < maxHearts) {
    const TimeSpan left = progress.RegenHeartsTimer();
    return fmt::format("{0}:{1:02d}", left.Minutes(), left.Seconds());
  }
  return LocalizedText("Filled");
}

}  // namespace gh
