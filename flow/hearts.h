#pragma once
// Hearts coming back over time: the countdown's tick each real second, and the refill on
// the return for the time the game was away (out of focus, paused, a hidden page), through
// the start-up's refill. A part of the flow controller (flow/game_controller.h).

#include <optional>

#include "platform/datetime.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class HeartRegeneration {
 public:
  // `host` runs the countdown. The hearts that come back are the progress's to announce
  // (HeartsChanged).
  explicit HeartRegeneration(Component& host) : host_(host) {}
  // Starts the countdown (once, as the controller first becomes active).
  void Start();
  // The game went away, or came back: back, the hearts are refilled for the wall-clock time
  // away that the countdown did not count, as at start-up. A hidden page and a paused
  // application lose the focus and pause both, in either order: the first goes away and
  // the first back comes back.
  void WentAway();
  void CameBack();

 private:
  Routine Regenerate();

  Component& host_;
  struct Away {
    DateTime since;       // the clock as the game went away
    double realTime = 0;  // the engine's real seconds then
  };
  std::optional<Away> away_;
  RoutineHandle countdown_;
};

}  // namespace gh
