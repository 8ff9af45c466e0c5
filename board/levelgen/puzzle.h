#pragma once
// A board as the solver and the generator see it: each cell's pattern (in whatever turn it happens
// to be; only its shape matters to a solver) and its tile type. Cells are row-major.

#include <cstdint>
#include <string>
#include <vector>

#include "board/wiring.h"

namespace gh::levelgen {

struct Puzzle {
  int width = 0;   // columns
  int height = 0;  // rows
  bool wraps = false;  // opposite edges join (NeighbourCell in board/wiring.h)
  std::vector<SideMask> masks;
  std::vector<int32_t> types;

  int Cells() const { return width * height; }
  int MaxRow() const { return height - 1; }
  int MaxColumn() const { return width - 1; }
  // The cell side j of `cell` leads to, or -1 off the board.
  int Neighbour(int cell, int side) const {
    return NeighbourCell(cell / width, cell % width, side, MaxRow(), MaxColumn(), wraps);
  }
};

// A puzzle from rows of hex digits, one per cell (bit 0 top, 1 right, 2 bottom, 3 left), with 'S'
// after the digit of a source; every other non-blank cell with one open side is a robot, the rest
// wires by shape. Handy for tests: {"3a", "5S9"} and so on. Returns an empty puzzle on bad text.
Puzzle PuzzleFromRows(const std::vector<std::string>& rows);

// The type code a generated cell of this pattern gets when it is not the source.
inline int32_t TypeForCell(SideMask m) {
  return m == 0 ? kTileBlank : WireTypeFor(ShapeOf(m));
}

}  // namespace gh::levelgen
