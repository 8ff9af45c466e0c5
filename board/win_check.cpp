#include "board/win_check.h"

#include "board/tile.h"
#include "board/wiring.h"
#include "platform/persistent.h"
#include "progress/game_manager.h"

namespace gh {

void WinCheck::OnStarted() { gameManager = Persistent<GameManager>(); }

bool WinCheck::ClosedcCircuit(int32_t maxRow, int32_t maxColumn) const { return Closed(maxRow, maxColumn, false); }

bool WinCheck::ClosesOnNextFrame(int32_t maxRow, int32_t maxColumn) const { return Closed(maxRow, maxColumn, true); }

bool WinCheck::Closed(int32_t maxRow, int32_t maxColumn, bool computedPower) const {
  const GameManager* gm = gameManager.get();
  if (!gm) return false;
  const auto& tiles = gm->tile;
  const int32_t columns = maxColumn + 1;
  // The neighbour is looked up by its indices in the row-major list; a cell that no
  // tile carries does not fail the test.
  auto neighbourAt = [&](int32_t row, int32_t column) -> const Tile* {
    int64_t i = static_cast<int64_t>(row) * columns + column;
    if (i < 0 || i >= static_cast<int64_t>(tiles.size())) return nullptr;
    const Tile* t = tiles[static_cast<size_t>(i)];
    if (t->indexRow == row && t->indexColumn == column) return t;
    for (const Tile* other : tiles)
      if (other->indexRow == row && other->indexColumn == column) return other;
    return nullptr;
  };
  for (const Tile* t : tiles) {
    for (int side = 0; side < kSideCount; ++side) {
      if (!t->pathSide[static_cast<size_t>(side)]) continue;
      if (LeadsOffBoard(t->indexRow, t->indexColumn, side, maxRow, maxColumn)) return false;
      const Tile* n = neighbourAt(t->indexRow + kSideSteps[static_cast<size_t>(side)].dRow,
                                  t->indexColumn + kSideSteps[static_cast<size_t>(side)].dColumn);
      if (n && !n->pathSide[static_cast<size_t>(FacingSide(side))]) return false;
    }
  }
  for (const Tile* t : tiles)
    if (t->type != kTileBlank && !(computedPower ? t->tempIsNet : t->IsNet)) return false;
  for (const Tile* t : tiles)
    if (t->type == kTileSource && ToMask(t->pathSide) == 0) return false;
  return true;
}

}  // namespace gh
