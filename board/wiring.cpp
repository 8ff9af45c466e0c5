/*
 * Floods power from the sources through matching open sides, and tests whether a board is won.
 * Both walks treat cells as row-major indices and ask NeighbourCell what lies beyond a side, so
 * wrapping is settled there. The shorter ClosedCircuit floods first, then hands the result to the
 * one that takes power from its caller.
 */
#include "board/wiring.h"

namespace gh {

std::vector<bool> PoweredCells(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow,
                               int maxColumn, bool wraps) {
  const int columns = maxColumn + 1;
  const size_t cells = masks.size();
  std::vector<bool> powered(cells, false);
  std::vector<int> stack;
  for (size_t i = 0; i < cells && i < types.size(); ++i)
    if (types[i] == kTileSource) {
      // Cells are marked when pushed, not when popped, so each enters the stack at most once and
      // loops end.
      powered[i] = true;
      stack.push_back(static_cast<int>(i));
    }
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int r = i / columns, c = i % columns;
    for (int j = 0; j < kSideCount; ++j) {
      if (!IsOpen(masks[static_cast<size_t>(i)], j)) continue;
      const int n = NeighbourCell(r, c, j, maxRow, maxColumn, wraps);
      if (n < 0 || static_cast<size_t>(n) >= cells || powered[static_cast<size_t>(n)]) continue;
      // With 3 columns, cell 1's right side (j = 1) leads to cell 2, whose left side (3) must be
      // open.
      if (!IsOpen(masks[static_cast<size_t>(n)], FacingSide(j))) continue;
      powered[static_cast<size_t>(n)] = true;
      stack.push_back(n);
    }
  }
  return powered;
}

bool AllEndsMeet(std::span<const SideMask> masks, int maxRow, int maxColumn, bool wraps) {
  const int columns = maxColumn + 1;
  const size_t cells = masks.size();
  for (size_t i = 0; i < cells; ++i) {
    const int r = static_cast<int>(i) / columns, c = static_cast<int>(i) % columns;
    for (int j = 0; j < kSideCount; ++j) {
      if (!IsOpen(masks[i], j)) continue;
      const int n = NeighbourCell(r, c, j, maxRow, maxColumn, wraps);
      if (n < 0 || static_cast<size_t>(n) >= cells || !IsOpen(masks[static_cast<size_t>(n)], FacingSide(j)))
        return false;
    }
  }
  return true;
}

bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, const std::vector<bool>& powered,
                   int maxRow, int maxColumn, bool wraps) {
  // Mismatched lengths fail here, before the loop indexes all three by i.
  if (masks.size() != types.size() || powered.size() != masks.size()) return false;
  if (!AllEndsMeet(masks, maxRow, maxColumn, wraps)) return false;
  for (size_t i = 0; i < masks.size(); ++i) {
    if (types[i] != kTileBlank && !powered[i]) return false;
    // PoweredCells marks every source, so the power test alone would pass one with no open side.
    if (types[i] == kTileSource && (masks[i] & 15) == 0) return false;
  }
  return true;
}

bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow, int maxColumn,
                   bool wraps) {
  if (masks.size() != types.size()) return false;
  return ClosedCircuit(masks, types, PoweredCells(masks, types, maxRow, maxColumn, wraps), maxRow, maxColumn, wraps);
}

}  // namespace gh
