#pragma once
// The closed-circuit test that decides a win.

#include <cstdint>

#include "platform/object.h"

namespace gh {

class GameManager;

class WinCheck : public Component {
 public:
  WeakRef<GameManager> gameManager;

  // True when every open side meets an open side, every non-blank tile shows power
  // and every source has an open side.
  bool ClosedcCircuit(int32_t maxRow, int32_t maxColumn) const;
  // The same test on the power that the last propagation computed, before the tiles show
  // it (they take it on in their next frame): whether the board is about to be won.
  bool ClosesOnNextFrame(int32_t maxRow, int32_t maxColumn) const;

 private:
  bool Closed(int32_t maxRow, int32_t maxColumn, bool computedPower) const;

 protected:
  void OnStarted() override;
};

}  // namespace gh
