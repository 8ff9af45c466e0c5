// Hearts coming back over time.


#include "flow/game_controller.h"
#include "platform/persistent.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

Routine GameController::RegenerateHearts() {
  const TimeSpan step = TimeSpan::FromSeconds(1);
  int32_t counter = 0;
  for (;;) {
    GameManager* gm = Persistent<GameManager>();
    const int32_t maxHearts = gm ? gm->maxHearts : 5;
    const int32_t minutes = gm ? gm->regenHeartTime : 30;
    DataState& progress = Progress();
    const DataState::RegenTick tick = progress.TickHeartRegen(step, maxHearts, TimeSpan::FromMinutes(minutes));
    if (tick == DataState::RegenTick::HeartAdded) progress.SaveOrLog("after a heart came back");
    if (tick != DataState::RegenTick::Full && ++counter >= 30) {
      counter = 0;
      progress.SaveOrLog("the heart timer");
    }
    co_await WaitRealSeconds{1.0f};
  }
}

}  // namespace gh
