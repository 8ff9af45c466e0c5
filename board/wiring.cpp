/*
 * Spreads power from the sources and tests whether a board is closed, with cell i at row i /
 * columns and column i % columns. An open side at the board's edge is skipped while power spreads
 * but fails the end check. The shorter ClosedCircuit settles the power first and passes it to the
 * longer one.
 */
#include "board/wiring.h"

namespace gh {

std::vector<bool> PoweredCells(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow,
                               int maxColumn) {
  const int columns = maxColumn + 1;
  const size_t cells = masks.size();
  std::vector<bool> powered(cells, false);
  std::vector<int> stack;
  for (size_t i = 0; i < cells && i < types.size(); ++i)
    if (types[i] == kTileSource) {
      // Cells are marked as they are pushed, so none is pushed twice and loops of wire can't keep
      // the search going.
      powered[i] = true;
      stack.push_back(static_cast<int>(i));
    }
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int r = i / columns, c = i % columns;
    for (int j = 0; j < kSideCount; ++j) {
      // The edge test must come before the index: on a board 4 wide, the right neighbour of cell 3
      // would come out as 4, the start of the next row.
      if (!IsOpen(masks[static_cast<size_t>(i)], j) || LeadsOffBoard(r, c, j, maxRow, maxColumn)) continue;
      const int n = (r + kSideSteps[j].dRow) * columns + c + kSideSteps[j].dColumn;
      if (static_cast<size_t>(n) >= cells || powered[static_cast<size_t>(n)]) continue;
      if (!IsOpen(masks[static_cast<size_t>(n)], FacingSide(j))) continue;
      powered[static_cast<size_t>(n)] = true;
      stack.push_back(n);
    }
  }
  return powered;
}

bool AllEndsMeet(std::span<const SideMask> masks, int maxRow, int maxColumn) {
  const int columns = maxColumn + 1;
  const size_t cells = masks.size();
  for (size_t i = 0; i < cells; ++i) {
    const int r = static_cast<int>(i) / columns, c = static_cast<int>(i) % columns;
    for (int j = 0; j < kSideCount; ++j) {
      if (!IsOpen(masks[i], j)) continue;
      if (LeadsOffBoard(r, c, j, maxRow, maxColumn)) return false;
      const size_t n = static_cast<size_t>((r + kSideSteps[j].dRow) * columns + c + kSideSteps[j].dColumn);
      if (n >= cells || !IsOpen(masks[n], FacingSide(j))) return false;
    }
  }
  return true;
}

bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, const std::vector<bool>& powered,
                   int maxRow, int maxColumn) {
  if (masks.size() != types.size() || powered.size() != masks.size()) return false;
  if (!AllEndsMeet(masks, maxRow, maxColumn)) return false;
  for (size_t i = 0; i < masks.size(); ++i) {
    if (types[i] != kTileBlank && !powered[i]) return false;
    // PoweredCells marks a source even when it has no open side, and such a cell has no end that
    // could fail, so it needs its own test.
    if (types[i] == kTileSource && (masks[i] & 15) == 0) return false;
  }
  return true;
}

bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow, int maxColumn) {
  if (masks.size() != types.size()) return false;
  return ClosedCircuit(masks, types, PoweredCells(masks, types, maxRow, maxColumn), maxRow, maxColumn);
}

}  // namespace gh
