// Hearts coming back over time.

#include "flow/game_controller.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

// Loops without end, one tick per real second; limits are read anew each time.
Routine GameController::RegenerateHearts() {
  const TimeSpan step = TimeSpan::FromSeconds(1);
  int32_t counter = 0;
  for (;;) {
    DataState& progress = Progress();
    const DataState::RegenTick tick = progress.TickHeartRegen(step, MaxHeartsInForce(), HeartRegenTimeInForce());
    if (tick == DataState::RegenTick::HeartAdded) progress.SaveOrLog("after a heart came back");
    // A returned heart is saved at once, the running timer only on every 30th tick that is not
    // Full.
    if (tick != DataState::RegenTick::Full && ++counter >= 30) {
      counter = 0;
      progress.SaveOrLog("the heart timer");
    }
    co_await WaitRealSeconds{1.0f};
  }
}

}  // namespace gh
