/*
 * Builds a level's starting board, turns and restarts its cells, spreads power over it and tests
 * it for a win. A tap is meant to run as TurnCell, DropComputedPower, then PassesAfterTurn, which
 * repeats PowerPass; ClosedCircuit can then read the resulting power. The solution functions work
 * from each cell's current pattern and angle, so both must change together.
 */
#include "board/board_state.h"

#include <algorithm>

namespace gh {

BoardState MakeBoard(int32_t rows, int32_t columns, bool wraps) {
  BoardState board;
  board.wraps = wraps;
  // A negative size becomes 0, which gives a board without cells: Contains is then false
  // everywhere and the loops over cells do nothing.
  board.rows = std::max(rows, 0);
  board.columns = std::max(columns, 0);
  const size_t cells = static_cast<size_t>(board.rows) * static_cast<size_t>(board.columns);
  board.types.assign(cells, kTileBlank);
  board.patterns.assign(cells, 0);
  board.angles.assign(cells, 0);
  board.solutionAngles.assign(cells, 0);
  board.computedPower.assign(cells, false);
  return board;
}

BoardState BoardFromLevel(const LevelData& level) {
  BoardState board = MakeBoard(level.Rows(), level.Columns(), level.wraps);
  for (const LevelTileData& t : level.tiles) {
    if (!board.Contains(t.indexRow, t.indexColumn)) continue;
    const size_t i = board.Index(t.indexRow, t.indexColumn);
    board.types[i] = t.type;
    board.patterns[i] = ToMask(t.pathSide);
    board.angles[i] = NormalizeAngle(t.angle);
    board.computedPower[i] = t.IsNet;
  }
  // Runs after the tiles are placed, because a cell beyond the end of RightRotation falls back to
  // the starting angle set above.
  for (size_t i = 0; i < board.CellCount(); ++i)
    board.solutionAngles[i] =
        i < level.RightRotation.size() ? NormalizeAngle(static_cast<int>(level.RightRotation[i])) : board.angles[i];
  return board;
}

// Turning only one of the two would make SolutionPattern count its remaining turns from the wrong
// position.
void TurnCell(BoardState& board, size_t cell) {
  if (cell >= board.CellCount()) return;
  board.patterns[cell] = ShiftClockwise(board.patterns[cell]);
  board.angles[cell] = TurnAngle(board.angles[cell]);
}

// The sources must stay powered: PowerPass only extends power from cells that have it, so without
// them nothing would light again.
void DropComputedPower(BoardState& board) {
  for (size_t i = 0; i < board.CellCount(); ++i)
    if (board.types[i] != kTileSource) board.computedPower[i] = false;
}

// Updates in place, so the scan order matters. In an open row of four with the source at column 3,
// three passes reach column 0 and a fourth returns false.
bool PowerPass(BoardState& board) {
  const int32_t maxRow = board.MaxRow(), maxColumn = board.MaxColumn();
  bool changed = false;
  for (int32_t r = 0; r <= maxRow; ++r) {
    for (int32_t c = 0; c <= maxColumn; ++c) {
      const size_t i = board.Index(r, c);
      if (board.computedPower[i]) continue;
      const SideMask m = board.patterns[i];
      for (int side = 0; side < kSideCount; ++side) {
        if (!IsOpen(m, side)) continue;
        const int n = board.Neighbour(r, c, side);
        if (n < 0) continue;
        if (board.computedPower[static_cast<size_t>(n)] &&
            IsOpen(board.patterns[static_cast<size_t>(n)], FacingSide(side))) {
          board.computedPower[i] = true;
          changed = true;
          break;
        }
      }
    }
  }
  return changed;
}

// With meter 0 and limit 10, if the third pass gains nothing the result is 10 at once. A meter
// already at the limit runs no pass.
int32_t PassesAfterTurn(BoardState& board, int32_t meter, int32_t limit) {
  while (meter < limit) {
    ++meter;
    if (!PowerPass(board)) return limit;
  }
  return meter;
}

void RestartCell(BoardState& board, const BoardState& start, size_t cell) {
  if (cell >= board.CellCount() || cell >= start.CellCount()) return;
  board.patterns[cell] = start.patterns[cell];
  board.angles[cell] = start.angles[cell];
  board.computedPower[cell] = board.types[cell] == kTileSource || start.computedPower[cell];
}

bool ClosedCircuit(const BoardState& board, PowerView power) {
  switch (power) {
    case PowerView::Computed:
      return ClosedCircuit(board.patterns, board.types, board.computedPower, board.MaxRow(), board.MaxColumn(),
                           board.wraps);
    case PowerView::Settled: break;
  }
  return ClosedCircuit(board.patterns, board.types, board.MaxRow(), board.MaxColumn(), board.wraps);
}

SideMask SolutionPattern(const BoardState& board, size_t cell) {
  if (cell >= board.CellCount()) return 0;
  // At angle 90 with solution 0, one quarter turn is left, and it is applied to the pattern as it
  // lies now.
  return ShiftClockwise(board.patterns[cell], QuarterTurnsBetween(board.angles[cell], board.solutionAngles[cell]));
}

bool CellIsRight(const BoardState& board, size_t cell) {
  // Compares patterns, not angles, so symmetric pieces count as right at several angles.
  return cell < board.CellCount() && board.patterns[cell] == SolutionPattern(board, cell);
}

bool CellIsRightAt(const BoardState& board, size_t cell, int angle) {
  return cell < board.CellCount() &&
         board.patterns[cell] == ShiftClockwise(board.patterns[cell], QuarterTurnsBetween(board.angles[cell], angle));
}

std::vector<SideMask> SolutionPatterns(const BoardState& board) {
  std::vector<SideMask> out(board.CellCount());
  for (size_t i = 0; i < out.size(); ++i) out[i] = SolutionPattern(board, i);
  return out;
}

BoardState SolvedBoard(const BoardState& board) {
  BoardState solved = board;
  solved.patterns = SolutionPatterns(board);
  solved.angles = board.solutionAngles;
  return solved;
}

int LeastTaps(std::span<const SideMask> placed, std::span<const SideMask> solved) {
  int taps = 0;
  // A negative turn count adds nothing to the sum, and cells beyond the shorter span are ignored.
  for (size_t i = 0; i < placed.size() && i < solved.size(); ++i)
    taps += std::max(0, QuarterTurnsToPattern(placed[i], solved[i]));
  return taps;
}

int LeastTaps(const BoardState& board) { return LeastTaps(board.patterns, SolutionPatterns(board)); }

int32_t WinStars(bool hintUsed, bool extraTaken) { return 3 - (hintUsed ? 1 : 0) - (extraTaken ? 1 : 0); }

}  // namespace gh
