/*
 * Pins down the wiring rules as plain function calls on masks, angles and cell indices, with no
 * engine or scene behind them. The early cases fix the small rules: which sides face each other,
 * where a step leads, and how a clockwise turn moves ends and angle together. Later ones judge
 * whole boards, given as row-major lists of masks and tile types, for where power runs and whether
 * the circuit is closed. A mask holds top, right, bottom and left from its lowest bit up. The
 * tests share no state, so their order does not matter.
 */
#include "board/wiring.h"

#include <gtest/gtest.h>

#include <vector>

namespace gh {
namespace {

TEST(WiringTest, SidesFaceAndStepAsTheNeighbourTableSays) {
  struct Case {
    int side, facing, dRow, dColumn;
  };
  // Rows grow downward, so the step through the top is -1. The side value is also the index into
  // kSideSteps, so renumbering the sides means reordering that table.
  const Case cases[] = {{kSideTop, kSideBottom, -1, 0},
                        {kSideRight, kSideLeft, 0, 1},
                        {kSideBottom, kSideTop, 1, 0},
                        {kSideLeft, kSideRight, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    EXPECT_EQ(FacingSide(c.side), c.facing);
    EXPECT_EQ(kSideSteps[static_cast<size_t>(c.side)].dRow, c.dRow);
    EXPECT_EQ(kSideSteps[static_cast<size_t>(c.side)].dColumn, c.dColumn);
  }
}

TEST(WiringTest, LeadsOffBoardUsesLargestIndicesNotCounts) {
  // A board of 3 rows and 4 columns: maxRow 2, maxColumn 3.
  struct Case {
    int row, column, side;
    bool off;
  };
  // Row 2 with its bottom side is the telling case: 2 equals maxRow, so the step leaves the board,
  // while a comparison with the row count 3 would call it inside. The last entry sits in a corner
  // but asks about the top, which still has a neighbour.
  const Case cases[] = {
      {0, 1, kSideTop, true},     {1, 1, kSideTop, false},    {2, 1, kSideBottom, true},
      {1, 1, kSideBottom, false}, {1, 0, kSideLeft, true},    {1, 1, kSideLeft, false},
      {1, 3, kSideRight, true},   {1, 2, kSideRight, false},  {2, 3, kSideTop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " side " << c.side);
    EXPECT_EQ(LeadsOffBoard(c.row, c.column, c.side, 2, 3), c.off);
  }
}

TEST(WiringTest, QuarterTurnMovesEachEndOnePlaceClockwise) {
  // top -> right -> bottom -> left -> top
  EXPECT_EQ(ShiftClockwise(PathSide{true, false, false, false}), (PathSide{false, true, false, false}));
  EXPECT_EQ(ShiftClockwise(PathSide{false, false, false, true}), (PathSide{true, false, false, false}));
  EXPECT_EQ(ShiftClockwise(PathSide{true, true, false, false}), (PathSide{false, true, true, false}));
  // Two places on: top goes to bottom, right to left, and bottom wraps round to top, which leaves
  // right closed.
  EXPECT_EQ(ShiftClockwise(PathSide{true, true, true, false}, 2), (PathSide{true, false, true, true}));
  // Goes through all 16 patterns, because the mask and PathSide forms of the turn are separate
  // overloads and must agree on each of them.
  for (int m = 0; m < 16; ++m) {
    const SideMask mask = static_cast<SideMask>(m);
    const PathSide p = FromMask(mask);
    EXPECT_EQ(ToMask(p), mask);
    PathSide once = ShiftClockwise(p);
    // new[k] = old[k - 1], new[0] = old[3]
    EXPECT_EQ(once[0], p[3]);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(once[static_cast<size_t>(k)], p[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(ShiftClockwise(mask, 4), mask);
    // A negative count turns the other way: one step back equals three steps forward.
    EXPECT_EQ(ShiftClockwise(mask, -1), ShiftClockwise(mask, 3));
    EXPECT_EQ(ShiftClockwise(ShiftClockwise(mask, 1), 2), ShiftClockwise(mask, 3));
    EXPECT_EQ(ToMask(ShiftClockwise(p, 3)), ShiftClockwise(mask, 3));
  }
}

TEST(WiringTest, AnglesFallByNinetyPerTurnAndComeBackAfterFour) {
  EXPECT_EQ(TurnAngle(0), 270);
  EXPECT_EQ(TurnAngle(270), 180);
  EXPECT_EQ(TurnAngle(180), 90);
  EXPECT_EQ(TurnAngle(90), 0);
  EXPECT_EQ(TurnAngle(90, 4), 90);
  // Seven turns are one full round and three more: 0, 270, 180, 90.
  EXPECT_EQ(TurnAngle(0, 7), 90);
  EXPECT_EQ(NormalizeAngle(-90), 270);
  EXPECT_EQ(NormalizeAngle(450), 90);
  // QuarterTurnsBetween has to undo TurnAngle: from 90, two turns give 270, and the count between
  // 90 and 270 is 2 again.
  for (int from = 0; from < 360; from += 90)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(QuarterTurnsBetween(from, TurnAngle(from, k)), k);
  EXPECT_TRUE(IsQuarterAngle(270));
  // An angle must already be normalized to pass: 360 and -90 are multiples of ninety but lie
  // outside 0 to 270.
  EXPECT_FALSE(IsQuarterAngle(45));
  EXPECT_FALSE(IsQuarterAngle(360));
  EXPECT_FALSE(IsQuarterAngle(-90));
}

// The angle rule and the pattern rule describe the same turn: a tile shown at its angle and turned
// k times shows the pattern of the turned angle.
TEST(WiringTest, PatternAtAngleFollowsTheTurnOfTheAngle) {
  for (WireShape s : {WireShape::End, WireShape::Straight, WireShape::Corner, WireShape::Tee, WireShape::Cross})
    for (int angle = 0; angle < 360; angle += 90)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ShiftClockwise(PatternAtAngle(s, angle), k), PatternAtAngle(s, TurnAngle(angle, k)));
  // At 270 (one clockwise turn from 0) a robot's end points right.
  EXPECT_EQ(PatternAtAngle(WireShape::End, 270), 0b0010);
  // Shape and angle together must rebuild the mask they were taken from. The count starts at 1, so
  // the pattern without ends is left out.
  for (int m = 1; m < 16; ++m)
    EXPECT_EQ(PatternAtAngle(ShapeOf(static_cast<SideMask>(m)), AngleOfPattern(static_cast<SideMask>(m))), m);
  EXPECT_EQ(AngleOfPattern(0b1010), 90);  // a level straight piece: the smaller of 90 and 270
}

TEST(WiringTest, ShapesRotationsAndTypes) {
  struct Case {
    SideMask mask;
    WireShape shape;
    int distinct;
    int32_t wireType;
  };
  // The distinct count is the number of different masks met over four turns: 0b1010 becomes 0b0101
  // and then itself again, so 2, while a cross never changes, so 1.
  const Case cases[] = {
      {0b0000, WireShape::None, 1, kTileBlank},     {0b0100, WireShape::End, 4, kTileRobot},
      {0b1010, WireShape::Straight, 2, kTileStraight}, {0b1100, WireShape::Corner, 4, kTileCorner},
      {0b1011, WireShape::Tee, 4, kTileTee},         {0b1111, WireShape::Cross, 1, kTileCross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    EXPECT_EQ(ShapeOf(c.mask), c.shape);
    EXPECT_EQ(DistinctRotations(c.mask), c.distinct);
    EXPECT_EQ(WireTypeFor(c.shape), c.wireType);
    EXPECT_TRUE(PatternFitsType(c.wireType, c.mask));
    // A source takes any shape as long as it has at least one end, unlike the wire types, which
    // are tied to one shape.
    EXPECT_EQ(PatternFitsType(kTileSource, c.mask), c.mask != 0);
  }
  EXPECT_FALSE(PatternFitsType(kTileStraight, 0b0011));
  EXPECT_FALSE(PatternFitsType(kTileRobot, 0b0101));
  EXPECT_FALSE(PatternFitsType(9, 0b0101));
  EXPECT_TRUE(SameUpToRotation(0b0011, 0b1001));
  EXPECT_FALSE(SameUpToRotation(0b0011, 0b0101));
  // Counted clockwise: 0b0001, 0b0010, 0b0100, 0b1000 makes three turns, although one turn the
  // other way would do.
  EXPECT_EQ(QuarterTurnsToPattern(0b0001, 0b1000), 3);
  EXPECT_EQ(QuarterTurnsToPattern(0b0101, 0b0101), 0);
  EXPECT_EQ(QuarterTurnsToPattern(0b0101, 0b1010), 1);
  // A corner cannot be turned into a straight piece, and -1 says so; 0 already means that no turn
  // is needed.
  EXPECT_EQ(QuarterTurnsToPattern(0b0011, 0b0101), -1);
}

TEST(WiringTest, ConnectedNeedsBothFacingSidesOpen) {
  EXPECT_TRUE(Connected(PathSide{false, true, false, false}, kSideRight, PathSide{false, false, false, true}));
  // Here the neighbour is open on its right, not on the left side that faces the first cell. The
  // next case closes the first cell's own side instead.
  EXPECT_FALSE(Connected(PathSide{false, true, false, false}, kSideRight, PathSide{false, true, false, false}));
  EXPECT_FALSE(Connected(PathSide{true, false, false, false}, kSideRight, PathSide{false, false, false, true}));
  EXPECT_TRUE(Connected(SideMask{0b0100}, kSideBottom, SideMask{0b0001}));
}

// Boards of 2 rows x 3 columns, row-major. S = source (5), R = robot (6), W = wire, B = blank.
struct CircuitCase {
  const char* name;
  // Masks and types run in parallel, with cell index row * 3 + column.
  std::vector<SideMask> masks;
  std::vector<int32_t> types;
  bool closed;
};

TEST(WiringTest, ClosedCircuitRule) {
  const int32_t S = kTileSource, R = kTileRobot, B = kTileBlank, C = kTileCorner, I = kTileStraight;
  // A closed circuit needs two things: each open end meets an open end, and each wired cell gets
  // power. The unpowered loop meets the first and fails the second, since cells 0, 1, 3 and 4 join
  // up among themselves. With all masks zero the types decide: a source without ends fails, while
  // blanks alone leave nothing to fail.
  const CircuitCase cases[] = {
      // R(>) S(<,>,v) R(<) / B R(^) B
      {"solved tree", {0b0010, 0b1110, 0b1000, 0, 0b0001, 0}, {R, S, R, B, R, B}, true},
      {"end leading off the top", {0b0011, 0b1110, 0b1000, 0, 0b0001, 0}, {C, S, R, B, R, B}, false},
      {"end leading off the right", {0b0010, 0b1110, 0b1010, 0, 0b0001, 0}, {R, S, I, B, R, B}, false},
      {"end facing a blank cell", {0b0010, 0b1110, 0b1100, 0, 0b0001, 0}, {R, S, C, B, R, B}, false},
      {"end facing a closed side", {0b0010, 0b0110, 0b1000, 0, 0b0001, 0}, {R, S, R, B, R, B}, false},
      // A loop of four corners that no source touches, beside a source and robot that meet.
      {"unpowered closed loop", {0b0110, 0b1100, 0b0100, 0b0011, 0b1001, 0b0001}, {C, C, S, C, C, R}, false},
      {"powered loop", {0b0110, 0b1100, 0, 0b0011, 0b1001, 0}, {S, C, B, C, C, B}, true},
      {"source with no open side", {0, 0, 0, 0, 0, 0}, {S, B, B, B, B, B}, false},
      {"nothing but blank cells", {0, 0, 0, 0, 0, 0}, {B, B, B, B, B, B}, true},
  };
  for (const CircuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 1 and 2 are the largest row and column index of the 2 x 3 board.
    EXPECT_EQ(ClosedCircuit(c.masks, c.types, 1, 2), c.closed);
  }
}

TEST(WiringTest, PowerRunsOnlyThroughSidesThatMeet) {
  // S(>) I(<>) C(<v) / B B R(<): the corner's bottom end meets the robot's closed top.
  const std::vector<SideMask> masks = {0b0010, 0b1010, 0b1100, 0, 0, 0b1000};
  const std::vector<int32_t> types = {kTileSource, kTileStraight, kTileCorner, kTileBlank, kTileBlank, kTileRobot};
  // The corner is lit even though its lower end meets nothing: a loose end spoils the closed
  // circuit but does not stop power from reaching the cell.
  EXPECT_EQ(PoweredCells(masks, types, 1, 2), (std::vector<bool>{true, true, true, false, false, false}));
  EXPECT_FALSE(AllEndsMeet(masks, 1, 2));
  EXPECT_FALSE(ClosedCircuit(masks, types, 1, 2));
}

TEST(WiringTest, NeighbourCellWrapsOnlyOnWrappingBoards) {
  // A board of 3 rows x 4 columns (largest indices 2 and 3).
  struct Case {
    int row, column, side;
    int flat, wrapped;
  };
  // The cell index is row * 4 + column, and -1 means no neighbour. Going up from (0,2) wraps to
  // row 2, so 2 * 4 + 2 = 10. Going right from (1,3) stays in its row and gives 4, not the next
  // index 8.
  const Case cases[] = {
      {1, 1, kSideTop, 1, 1},   {1, 1, kSideRight, 6, 6},   {1, 1, kSideBottom, 9, 9}, {1, 1, kSideLeft, 4, 4},
      {0, 2, kSideTop, -1, 10}, {2, 2, kSideBottom, -1, 2}, {1, 3, kSideRight, -1, 4}, {1, 0, kSideLeft, -1, 7},
      {0, 0, kSideTop, -1, 8},  {0, 0, kSideLeft, -1, 3},   {2, 3, kSideRight, -1, 8}, {2, 3, kSideBottom, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " side " << c.side);
    EXPECT_EQ(NeighbourCell(c.row, c.column, c.side, 2, 3), c.flat);
    EXPECT_EQ(NeighbourCell(c.row, c.column, c.side, 2, 3, true), c.wrapped);
  }
}

// Boards of 2 rows x 3 columns again; each case is judged on a flat and on a wrapping board.
TEST(WiringTest, ClosedCircuitAcrossTheEdges) {
  const int32_t S = kTileSource, R = kTileRobot, B = kTileBlank, I = kTileStraight, C = kTileCorner;
  struct Case {
    const char* name;
    std::vector<SideMask> masks;
    std::vector<int32_t> types;
    bool flat, wrapped;
  };
  // In the first case cell 0 opens left and cell 2 opens right, so they meet once column 0 borders
  // column 2. Wrapping does not excuse a loose end: the blank-cell case still fails, because the
  // end leaving cell 0 arrives at the empty cell 2.
  const Case cases[] = {
      {"joined across the left and right edges", {0b1000, 0, 0b0010, 0, 0, 0}, {R, B, S, B, B, B}, false, true},
      {"joined across the top and bottom edges", {0b0001, 0, 0, 0b0100, 0, 0}, {S, B, B, R, B, B}, false, true},
      {"ring through the side edges", {0b1010, 0b1010, 0b1010, 0, 0, 0}, {S, I, I, B, B, B}, false, true},
      {"end across the edge meets a blank cell", {0b1000, 0b0010, 0, 0, 0, 0}, {S, R, B, B, B, B}, false, false},
      {"end across the edge meets a closed side", {0b0001, 0, 0, 0b0010, 0b1000, 0}, {S, B, B, C, R, B}, false, false},
      {"solved without crossing an edge", {0b0010, 0b1110, 0b1000, 0, 0b0001, 0}, {R, S, R, B, R, B}, true, true},
      // Every end meets, but the ring through the top and bottom edges holds no source.
      {"unpowered ring across the edge", {0b0101, 0b0010, 0b1000, 0b0101, 0, 0}, {I, S, R, I, B, B}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClosedCircuit(c.masks, c.types, 1, 2), c.flat);
    EXPECT_EQ(ClosedCircuit(c.masks, c.types, 1, 2, true), c.wrapped);
  }
  // Power crosses the edge only on a wrapping board: S(<) B R(>) / blanks.
  const std::vector<SideMask> masks = {0b1000, 0, 0b0010, 0, 0, 0};
  const std::vector<int32_t> types = {S, B, R, B, B, B};
  EXPECT_EQ(PoweredCells(masks, types, 1, 2), (std::vector<bool>{true, false, false, false, false, false}));
  // Power jumps from cell 0 straight to cell 2 over the edge, so the blank cell 1 between them
  // stays dark.
  EXPECT_EQ(PoweredCells(masks, types, 1, 2, true), (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_TRUE(AllEndsMeet(masks, 1, 2, true));
  EXPECT_FALSE(AllEndsMeet(masks, 1, 2));
}

}  // namespace
}  // namespace gh
