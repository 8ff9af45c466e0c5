/*
 * Applies the shared closed-circuit rule to the sibling Player's current board.
 */
#include "board/win_check.h"

#include "board/board_state.h"
#include "board/player.h"

namespace gh {

void WinCheck::OnStarted() { level_ = GetComponent<Player>(); }

const Player* WinCheck::Level() const {
  // Covers calls made before OnStarted, or after the reference emptied.
  if (!level_) level_ = GetComponent<Player>();
  return level_.get();
}

bool WinCheck::ClosedCircuit() const {
  const Player* level = Level();
  return level && gh::ClosedCircuit(level->State().board, PowerView::Computed);
}

}  // namespace gh
