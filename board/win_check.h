#pragma once
// The closed-circuit test that decides a win, as a view of the level's board: the rule itself is
// ClosedCircuit (board/board_state.h).

#include "platform/object.h"

namespace gh {

class Player;

class WinCheck : public Component {
 public:
  // True when every open side meets an open side, every non-blank tile shows power
  // and every source has an open side.
  bool ClosedCircuit() const;
  // The same test on the power that the last propagation computed, before the tiles show
  // it (they take it on in their next frame): whether the board is about to be won.
  bool ClosesOnNextFrame() const;

 protected:
  void OnStarted() override;

 private:
  // The level's Player on the same object, found at the start or on first use.
  const Player* Level() const;
  mutable WeakRef<Player> level_;
};

}  // namespace gh
