#pragma once
// A level's board as a plain value: its size and, for every cell, the tile's type, its wire
// pattern, the angle it is turned to, its solution angle, and its power as last computed. Level
// play keeps one in its state (board/level_state.h; the Tile components show it), and the level generator and the
// checks of the shipped levels read levels through it. The functions below are the rules of play
// on it; the wiring itself (sides, quarter turns, neighbours) is board/wiring.h's.

#include <cstdint>
#include <span>
#include <vector>

#include "board/level_data.h"
#include "board/wiring.h"

namespace gh {

struct BoardState {
  int32_t rows = 0;
  int32_t columns = 0;
  // Whether opposite edges join: the last column's wires meet the first column's and the last
  // row's the first row's (NeighbourCell in board/wiring.h). Levels of the level data never wrap.
  bool wraps = false;
  // One entry per cell, row-major: cell (r, c) is entry r * columns + c.
  std::vector<int32_t> types;
  std::vector<SideMask> patterns;
  std::vector<int32_t> angles;          // whole degrees in [0, 360); a quarter turn takes 90 off
  std::vector<int32_t> solutionAngles;  // whole degrees in [0, 360)
  std::vector<bool> computedPower;      // what the passes computed; the tiles show it on their next frame

  int32_t MaxRow() const { return rows - 1; }
  int32_t MaxColumn() const { return columns - 1; }
  size_t CellCount() const { return patterns.size(); }
  bool Contains(int32_t row, int32_t column) const { return row >= 0 && column >= 0 && row < rows && column < columns; }
  size_t Index(int32_t row, int32_t column) const { return static_cast<size_t>(row * columns + column); }
  // The cell that side j of (row, column) leads to, or -1 off the board.
  int Neighbour(int32_t row, int32_t column, int side) const {
    return NeighbourCell(row, column, side, MaxRow(), MaxColumn(), wraps);
  }

  bool operator==(const BoardState&) const = default;
};

// rows x columns blank cells at angle 0, nothing powered; wrapping when `wraps`.
BoardState MakeBoard(int32_t rows, int32_t columns, bool wraps = false);
// The board a level starts with: each tile's type, pattern, starting angle and power (sources
// are powered), and the solution angles from RightRotation (a cell without
// an entry keeps its starting angle as its solution). A cell no tile covers stays blank; of two
// tiles in one cell the later counts; a tile outside the board is left out. The board wraps when
// the level does.
BoardState BoardFromLevel(const LevelData& level);

// A tap on a cell: its pattern and its angle turn a quarter clockwise.
void TurnCell(BoardState& board, size_t cell);
// After a tap every cell but the sources loses its computed power; the passes compute it again.
void DropComputedPower(BoardState& board);

// One power pass over the board in row-major order: a cell with an open side that meets an open
// side of a neighbour with computed power gains computed power. A cell powered in the pass powers
// the cells after it in the same pass, so power runs any distance rightward or downward in one
// pass but only one cell leftward or upward. No cell loses power. Returns whether any cell gained.
bool PowerPass(BoardState& board);
// The passes after a tap: level play counts passes in `meter` and runs them while it is below
// `limit`; a pass that changes nothing has reached the fixed point, so the passes still due are
// only counted. Returns the meter after them.
int32_t PassesAfterTurn(BoardState& board, int32_t meter, int32_t limit);
// A restart of one cell: its pattern, angle and computed power as at `start` (a source stays
// powered).
void RestartCell(BoardState& board, const BoardState& start, size_t cell);

// Which power the closed-circuit test reads: the computed power, or the power that settles from
// the sources (PoweredCells).
enum class PowerView { Computed, Settled };
// Won: every open side meets an open side, every non-blank cell has power, every source has an
// open side (wiring.h's ClosedCircuit).
bool ClosedCircuit(const BoardState& board, PowerView power);

// The pattern a cell shows once turned from its angle to its solution angle.
SideMask SolutionPattern(const BoardState& board, size_t cell);
// Whether the cell lies right: its pattern is its solution's (a straight piece half a turn off,
// or a cross at any angle, is right). `angle` asks the same of another solution angle.
bool CellIsRight(const BoardState& board, size_t cell);
bool CellIsRightAt(const BoardState& board, size_t cell, int angle);
std::vector<SideMask> SolutionPatterns(const BoardState& board);
// The board with every cell turned to its solution angle (power as it was).
BoardState SolvedBoard(const BoardState& board);
// Least clockwise taps that take each placed pattern to its solved one, summed (a pattern that
// repeats under turns needs only the turns to its first repeat).
int LeastTaps(std::span<const SideMask> placed, std::span<const SideMask> solved);
int LeastTaps(const BoardState& board);

// The stars of a win: three, one less for a hint used, one less for extra time or moves taken.
int32_t WinStars(bool hintUsed, bool extraTaken);

}  // namespace gh
