#pragma once
// The closed-circuit test that decides a win, as a view of the level's board: the rule itself is
// ClosedCircuit (board/board_state.h), and the level's frame step applies it (board/level_state.h).

#include "platform/object.h"

namespace gh {

class Player;

class WinCheck final : public Component {
 public:
  // True when every open side meets an open side, every non-blank tile has power and every
  // source has an open side, on the power the level computed last.
  bool ClosedCircuit() const;

 protected:
  void OnStarted() override;

 private:
  // The level's Player on the same object, found at the start or on first use.
  const Player* Level() const;
  mutable WeakRef<Player> level_;
};

}  // namespace gh
