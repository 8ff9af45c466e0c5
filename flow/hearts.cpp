// Hearts coming back over time, also while the game is away.

#include "flow/hearts.h"

#include <utility>

#include "platform/engine.h"
#include "platform/persistent.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

void HeartRegeneration::Start() { countdown_ = host_.StartRoutine(Regenerate()); }

Routine HeartRegeneration::Regenerate() {
  const TimeSpan step = TimeSpan::FromSeconds(1);
  int32_t counter = 0;
  for (;;) {
    DataState& progress = Progress();
    const DataState::RegenTick tick = progress.TickHeartRegen(step, MaxHeartsInForce(), HeartRegenTimeInForce());
    if (tick == DataState::RegenTick::HeartAdded) progress.SaveOrLog("after a heart came back");
    if (tick != DataState::RegenTick::Full && ++counter >= 30) {
      counter = 0;
      progress.SaveOrLog("the heart timer");
    }
    co_await WaitRealSeconds{1.0f};
  }
}

void HeartRegeneration::WentAway() {
  if (!away_) away_ = Away{Clock::Now(), host_.engine().time().unscaledTime};
}

void HeartRegeneration::CameBack() {
  if (!away_) return;
  const Away away = *std::exchange(away_, std::nullopt);
  GameManager* gm = Persistent<GameManager>();
  if (!gm) return;
  // The countdown went on for the real time the main loop still ran (a desktop window out of
  // focus keeps running); the refill is for the rest, counted from the moment up to which the
  // countdown has already counted.
  const TimeSpan counted = TimeSpan::FromSeconds(host_.engine().time().unscaledTime - away.realTime);
  const DateTime countedUntil =
      DateTime::MaxValue() - away.since > counted ? away.since + counted : DateTime::MaxValue();
  DataState& progress = Progress();
  const int32_t hearts = progress.Hearts();
  const TimeSpan timer = progress.RegenHeartsTimer();
  gm->RefillClosedTime(countedUntil);
  if (progress.Hearts() == hearts && progress.RegenHeartsTimer() == timer) return;
  progress.SaveOrLog("after the hearts that came back while the game was away");
}

}  // namespace gh
