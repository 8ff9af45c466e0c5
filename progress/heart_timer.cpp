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
  if (DataState::Hearts() < maxHearts)
    return fmt::format("{0}:{1:02d}", DataState::regenHeartsTimer.Minutes(), DataState::regenHeartsTimer.Seconds());
  return LocalizedText("Filled");
}

}  // namespace gh
