#pragma once
// The wiring rules of the board, in one place: which side is which, how a quarter turn moves a
// tile's pattern and its angle, which cell a side leads to, and when two tiles are connected.
// The rules of play on a board (board/board_state.h), the tiles, the level scene and the level
// generator's solver all call these, so a rule changed here changes everywhere at once.
// Everything is plain data: a pattern is either 4 booleans indexed by side or a 4-bit mask with
// bit j set when side j is open (the mask is what the hot loops use).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace gh {

// Sides of a tile, in the order of a pattern's entries.
inline constexpr int kSideTop = 0;
inline constexpr int kSideRight = 1;
inline constexpr int kSideBottom = 2;
inline constexpr int kSideLeft = 3;
inline constexpr int kSideCount = 4;

// Tile type codes of the level data. Codes 0, 1, 5 and 6 have fixed roles in play; 2, 3 and 4
// are ordinary wire pieces, named by their shape so that level data can be checked against it.
inline constexpr int32_t kTileBlank = 0;     // no open side
inline constexpr int32_t kTileStraight = 1;  // two opposite sides
inline constexpr int32_t kTileCorner = 2;    // two neighbouring sides
inline constexpr int32_t kTileTee = 3;       // three sides
inline constexpr int32_t kTileCross = 4;     // all four sides
inline constexpr int32_t kTileSource = 5;    // power source, any non-empty pattern
inline constexpr int32_t kTileRobot = 6;     // consumer, exactly one open side

using PathSide = std::array<bool, 4>;
using SideMask = uint8_t;  // bit j set: side j open

// The side of the neighbour that faces side j of a tile.
constexpr int FacingSide(int side) { return (side + 2) & 3; }

// Row and column steps of the cell that side j leads to.
struct SideStep {
  int dRow;
  int dColumn;
};
inline constexpr std::array<SideStep, 4> kSideSteps = {{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}};

// Whether side j of the cell (row, column) leads off a board whose largest row index is maxRow
// and largest column index is maxColumn (indices, not counts).
constexpr bool LeadsOffBoard(int row, int column, int side, int maxRow, int maxColumn) {
  switch (side & 3) {
    case kSideTop: return row <= 0;
    case kSideRight: return column >= maxColumn;
    case kSideBottom: return row >= maxRow;
    default: return column <= 0;
  }
}

// The cell that side j of the cell (row, column) leads to, as a row-major index on a board of
// (maxRow + 1) x (maxColumn + 1) cells, or -1 when the side leads off the board. On a wrapping
// board no side leads off: the last column's right sides meet the first column's left sides, and
// the last row's bottom sides the first row's top sides.
constexpr int NeighbourCell(int row, int column, int side, int maxRow, int maxColumn, bool wraps = false) {
  if (!wraps && LeadsOffBoard(row, column, side, maxRow, maxColumn)) return -1;
  const int rows = maxRow + 1, columns = maxColumn + 1;
  const SideStep step = kSideSteps[static_cast<size_t>(side & 3)];
  const int r = (row + step.dRow + rows) % rows, c = (column + step.dColumn + columns) % columns;
  return r * columns + c;
}

constexpr SideMask ToMask(const PathSide& p) {
  return static_cast<SideMask>((p[0] ? 1 : 0) | (p[1] ? 2 : 0) | (p[2] ? 4 : 0) | (p[3] ? 8 : 0));
}
constexpr PathSide FromMask(SideMask m) {
  return PathSide{(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0};
}
constexpr bool IsOpen(SideMask m, int side) { return ((m >> (side & 3)) & 1) != 0; }
constexpr int OpenSideCount(SideMask m) { return (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1) + ((m >> 3) & 1); }

// k clockwise quarter turns of a pattern: new entry j = old entry j - k. One turn moves the top
// end to the right, the right end to the bottom, the bottom end to the left, the left end to the
// top. Any k, negative included, is taken modulo 4.
constexpr SideMask ShiftClockwise(SideMask m, int k = 1) {
  const int s = k & 3;
  m &= 15;
  return static_cast<SideMask>(((m << s) | (m >> (4 - s))) & 15);
}
constexpr PathSide ShiftClockwise(const PathSide& p, int k = 1) {
  return FromMask(ShiftClockwise(ToMask(p), k));
}

// Two neighbouring tiles are connected through side j of the first when that side is open and
// the second tile's facing side is open too.
constexpr bool Connected(SideMask a, int side, SideMask b) {
  return IsOpen(a, side) && IsOpen(b, FacingSide(side));
}
constexpr bool Connected(const PathSide& a, int side, const PathSide& b) {
  return Connected(ToMask(a), side, ToMask(b));
}

// Angles are whole degrees in [0, 360). k clockwise quarter turns take angle a to (a - 90k) mod 360.
constexpr int NormalizeAngle(int degrees) { return ((degrees % 360) + 360) % 360; }
constexpr int TurnAngle(int angle, int k = 1) { return NormalizeAngle(angle - 90 * (k % 4)); }
constexpr bool IsQuarterAngle(int angle) { return angle >= 0 && angle < 360 && angle % 90 == 0; }
// The least number of clockwise quarter turns (0..3) that take angle `from` to angle `to`; both
// must be multiples of 90.
constexpr int QuarterTurnsBetween(int from, int to) { return (NormalizeAngle(from - to) / 90) & 3; }

// How many different patterns a pattern shows over its four turns: 1 for a blank or a cross,
// 2 for a straight piece, 4 for everything else.
constexpr int DistinctRotations(SideMask m) {
  m &= 15;
  if (ShiftClockwise(m, 1) == m) return 1;
  if (ShiftClockwise(m, 2) == m) return 2;
  return 4;
}
constexpr bool SameUpToRotation(SideMask a, SideMask b) {
  for (int k = 0; k < 4; ++k)
    if (ShiftClockwise(a, k) == (b & 15)) return true;
  return false;
}
// The least number of clockwise quarter turns (0..3) that turn pattern `from` into pattern `to`,
// or -1 when no number of turns does.
constexpr int QuarterTurnsToPattern(SideMask from, SideMask to) {
  for (int k = 0; k < 4; ++k)
    if (ShiftClockwise(from, k) == (to & 15)) return k;
  return -1;
}

// The shapes a pattern can have, and the pattern each shows at angle 0. A tile of shape s at angle a
// shows CanonicalMask(s) turned clockwise until its angle is a (PatternAtAngle), so a sprite drawn
// for angle 0 and rotated by the tile's angle always matches its pattern.
enum class WireShape : uint8_t { None, End, Straight, Corner, Tee, Cross };

constexpr WireShape ShapeOf(SideMask m) {
  switch (OpenSideCount(m)) {
    case 0: return WireShape::None;
    case 1: return WireShape::End;
    case 2: return (m & 15) == 5 || (m & 15) == 10 ? WireShape::Straight : WireShape::Corner;
    case 3: return WireShape::Tee;
    default: return WireShape::Cross;
  }
}
constexpr SideMask CanonicalMask(WireShape s) {
  constexpr std::array<SideMask, 6> masks = {0b0000, 0b0001, 0b0101, 0b0011, 0b0111, 0b1111};
  return masks[static_cast<size_t>(s)];
}
// Clockwise quarter turns from angle 0 to angle a.
constexpr int TurnsFromZero(int angle) { return QuarterTurnsBetween(0, angle); }
constexpr SideMask PatternAtAngle(WireShape s, int angle) {
  return ShiftClockwise(CanonicalMask(s), TurnsFromZero(angle));
}
// The angle at which a tile of this pattern's shape shows exactly this pattern; the smallest such
// angle for patterns that repeat.
constexpr int AngleOfPattern(SideMask m) {
  const WireShape s = ShapeOf(m);
  for (int angle = 0; angle < 360; angle += 90)
    if (PatternAtAngle(s, angle) == (m & 15)) return angle;
  return 0;
}

// The wire type code a non-source, non-robot tile of this pattern's shape has.
constexpr int32_t WireTypeFor(WireShape s) {
  switch (s) {
    case WireShape::None: return kTileBlank;
    case WireShape::Straight: return kTileStraight;
    case WireShape::Corner: return kTileCorner;
    case WireShape::Tee: return kTileTee;
    case WireShape::Cross: return kTileCross;
    case WireShape::End: return kTileRobot;
  }
  return kTileBlank;
}
// Whether a pattern has exactly the shape its type code demands.
constexpr bool PatternFitsType(int32_t type, SideMask m) {
  const WireShape s = ShapeOf(m);
  switch (type) {
    case kTileBlank: return s == WireShape::None;
    case kTileStraight: return s == WireShape::Straight;
    case kTileCorner: return s == WireShape::Corner;
    case kTileTee: return s == WireShape::Tee;
    case kTileCross: return s == WireShape::Cross;
    case kTileSource: return s != WireShape::None;
    case kTileRobot: return s == WireShape::End;
    default: return false;
  }
}

// Whole-board checks on plain data: `masks` and `types` hold one entry per cell in row-major order
// on a board of (maxRow + 1) x (maxColumn + 1) cells; `wraps` joins its opposite edges (NeighbourCell).

// Powered cells: every cell joined to a source by a chain of connected sides (sources always are).
std::vector<bool> PoweredCells(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow,
                               int maxColumn, bool wraps = false);
// No open side leads off the board or meets a closed side.
bool AllEndsMeet(std::span<const SideMask> masks, int maxRow, int maxColumn, bool wraps = false);
// The closed-circuit rule, which decides a win: all ends meet, every non-blank cell has power,
// every source has an open side. `powered` holds one entry per cell: the power that level play
// shows or has computed (board/board_state.h), or PoweredCells' settled power.
bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, const std::vector<bool>& powered,
                   int maxRow, int maxColumn, bool wraps = false);
// The rule on the power that settles from the sources: a closed loop that does not touch a source
// is unpowered and so fails.
bool ClosedCircuit(std::span<const SideMask> masks, std::span<const int32_t> types, int maxRow, int maxColumn,
                   bool wraps = false);

}  // namespace gh
