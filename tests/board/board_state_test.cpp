// The board model's rules on small boards: turns, power passes, the closed circuit on each kind of
// power, least taps, the restart of a cell and the stars of a win.
#include "board/board_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gh {
namespace {

constexpr SideMask T = 1, R = 2, B = 4, L = 8;
constexpr int32_t S = kTileSource, O = kTileRobot, I = kTileStraight, C = kTileCorner, X = kTileBlank;

struct Cell {
  int32_t type;
  SideMask mask;
  int solutionAngle = -1;  // the angle the mask shows when left out
};

// A board from rows of cells, each at the angle its pattern shows; sources are powered.
BoardState Board(const std::vector<std::vector<Cell>>& rows) {
  BoardState b = MakeBoard(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      const size_t i = b.Index(static_cast<int32_t>(r), static_cast<int32_t>(c));
      b.types[i] = cell.type;
      b.patterns[i] = cell.mask;
      b.angles[i] = AngleOfPattern(cell.mask);
      b.solutionAngles[i] = cell.solutionAngle >= 0 ? cell.solutionAngle : b.angles[i];
      b.computedPower[i] = cell.type == S;
    }
  return b;
}

std::string Powered(const std::vector<bool>& power) {
  std::string s;
  for (bool p : power) s += p ? '1' : '0';
  return s;
}

TEST(BoardStateTurn, AQuarterClockwiseOfPatternAndAngleFourTimesRound) {
  BoardState b = Board({{{C, T | R}, {X, 0}}});
  const std::vector<SideMask> patterns = {R | B, B | L, L | T, T | R};
  const std::vector<int32_t> angles = {270, 180, 90, 0};
  for (size_t k = 0; k < 4; ++k) {
    TurnCell(b, 0);
    TurnCell(b, 1);
    EXPECT_EQ(b.patterns[0], patterns[k]) << k;
    EXPECT_EQ(b.angles[0], angles[k]) << k;
    EXPECT_EQ(b.patterns[1], 0) << "a blank turns but stays closed";
  }
  TurnCell(b, 2);  // off the board: nothing happens
  EXPECT_EQ(b, Board({{{C, T | R}, {X, 0}}}));
}

TEST(BoardStateTurn, DroppingComputedPowerSparesTheSources) {
  BoardState b = Board({{{S, R}, {I, L | R}, {O, L}}});
  b.computedPower = {true, true, true};
  DropComputedPower(b);
  EXPECT_EQ(Powered(b.computedPower), "100");
}

struct PassCase {
  const char* name;
  std::vector<std::vector<Cell>> rows;
  int passes;
  const char* computed;  // row-major, after the passes
};

class PowerPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(PowerPasses, SweepRowMajorAndNeverTakePowerAway) {
  BoardState b = Board(GetParam().rows);
  for (int i = 0; i < GetParam().passes; ++i) PowerPass(b);
  EXPECT_EQ(Powered(b.computedPower), GetParam().computed);
}

const Cell kLR{I, L | R};
INSTANTIATE_TEST_SUITE_P(Boards, PowerPasses,
                         ::testing::Values(
                             // Rightward and downward, power runs the whole way in one pass.
                             PassCase{"rightInOnePass", {{{S, R}, kLR, kLR, {O, L}}}, 1, "1111"},
                             PassCase{"downInOnePass", {{{S, B}}, {{I, T | B}}, {{O, T}}}, 1, "111"},
                             // Leftward and upward, one cell a pass.
                             PassCase{"leftOneCellAPass", {{{O, R}, kLR, kLR, {S, L}}}, 1, "0011"},
                             PassCase{"leftAfterThreePasses", {{{O, R}, kLR, kLR, {S, L}}}, 3, "1111"},
                             PassCase{"upOneCellAPass", {{{O, B}}, {{I, T | B}}, {{S, T}}}, 1, "011"},
                             // Both sides must be open; a blank never carries power.
                             PassCase{"facingSideClosed", {{{S, R}, {I, T | B}, {O, L}}}, 3, "100"},
                             PassCase{"blankBetween", {{{S, R}, {X, 0}, {O, L}}}, 3, "100"},
                             PassCase{"sourceOpenOffTheBoard", {{{S, L}, {O, L}}}, 2, "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PowerPasses, PowerOnceComputedStaysUntilDropped) {
  BoardState b = Board({{{S, R}, kLR, {O, L}}});
  EXPECT_TRUE(PowerPass(b));
  EXPECT_FALSE(PowerPass(b)) << "a pass that adds nothing reports no change";
  TurnCell(b, 1);  // cut: the wire stands up-down
  EXPECT_FALSE(PowerPass(b));
  EXPECT_EQ(Powered(b.computedPower), "111");
  DropComputedPower(b);
  PowerPass(b);
  EXPECT_EQ(Powered(b.computedPower), "100");
}

TEST(PowerPasses, AfterATurnTheMeterCountsPassesUpToTheLimit) {
  // A row of 6 fed from the right: each pass adds one cell leftward.
  const std::vector<std::vector<Cell>> row = {{{O, R}, kLR, kLR, kLR, kLR, {S, L}}};
  BoardState b = Board(row);
  EXPECT_EQ(PassesAfterTurn(b, 0, 2), 2);
  EXPECT_EQ(Powered(b.computedPower), "000111") << "two passes, two cells";
  EXPECT_EQ(PassesAfterTurn(b, 2, 2), 2);
  EXPECT_EQ(Powered(b.computedPower), "000111") << "no pass once the meter is at the limit";
  EXPECT_EQ(PassesAfterTurn(b, 5, 2), 5);
  // The fixed point ends the run early, with the meter at the limit as the remaining passes leave it.
  BoardState short_ = Board(row);
  EXPECT_EQ(PassesAfterTurn(short_, 0, 40), 40);
  EXPECT_EQ(Powered(short_.computedPower), "111111");
}

// On a wrapping board the passes carry power across the edges, by the same row-major sweep: a
// step across the right or bottom edge lands on a cell the pass has already gone by, so it waits
// for the next pass, while the left and top edges lead to cells still to come.
TEST(PowerPasses, AcrossTheEdgesOfAWrappingBoard) {
  struct Case {
    const char* name;
    std::vector<std::vector<Cell>> rows;
    int passes;
    const char* flat;
    const char* wrapped;
  };
  const Case cases[] = {
      {"leftward across the edge in one pass", {{{S, L}, {X, 0}, {O, R}}}, 1, "100", "101"},
      {"rightward across the edge waits a pass", {{{O, L}, {X, 0}, {S, R}, kLR}}, 1, "0011", "0011"},
      {"rightward across the edge after two passes", {{{O, L}, {X, 0}, {S, R}, kLR}}, 2, "0011", "1011"},
      {"upward across the edge in one pass", {{{S, T}}, {{X, 0}}, {{O, B}}}, 1, "100", "101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardState flat = Board(c.rows);
    BoardState wrapped = flat;
    wrapped.wraps = true;
    EXPECT_NE(flat, wrapped) << "the flag is part of the board's value";
    for (int i = 0; i < c.passes; ++i) {
      PowerPass(flat);
      PowerPass(wrapped);
    }
    EXPECT_EQ(Powered(flat.computedPower), c.flat);
    EXPECT_EQ(Powered(wrapped.computedPower), c.wrapped);
  }
}

TEST(BoardClosedCircuitWrapping, WonOnlyWhenTheEdgesJoin) {
  // S(<) blank O(>): the source and the robot meet across the edge, so the row closes on a
  // wrapping board alone.
  BoardState b = MakeBoard(1, 3, true);
  EXPECT_TRUE(b.wraps);
  b.types = {S, X, O};
  b.patterns = {L, 0, R};
  b.computedPower = {true, false, false};
  EXPECT_TRUE(ClosedCircuit(b, PowerView::Settled));
  EXPECT_FALSE(ClosedCircuit(b, PowerView::Computed)) << "no pass has carried the power yet";
  EXPECT_EQ(PassesAfterTurn(b, 0, 5), 5);
  EXPECT_TRUE(ClosedCircuit(b, PowerView::Computed));
  BoardState flat = b;
  flat.wraps = false;
  EXPECT_FALSE(ClosedCircuit(flat, PowerView::Settled));
  EXPECT_FALSE(ClosedCircuit(flat, PowerView::Computed)) << "the ends lead off a flat board";
  // A solved board that crosses no edge is won either way.
  BoardState inner = Board({{{S, R}, kLR, {O, L}}});
  inner.wraps = true;
  EXPECT_TRUE(ClosedCircuit(inner, PowerView::Settled));
}

struct CircuitCase {
  const char* name;
  std::vector<std::vector<Cell>> rows;
  int computePasses;  // power passes run before the test
  bool computed, settled;
};

class BoardClosedCircuit : public ::testing::TestWithParam<CircuitCase> {};

TEST_P(BoardClosedCircuit, OnEachKindOfPower) {
  const CircuitCase& c = GetParam();
  BoardState b = Board(c.rows);
  for (int i = 0; i < c.computePasses; ++i) PowerPass(b);
  EXPECT_EQ(ClosedCircuit(b, PowerView::Computed), c.computed);
  EXPECT_EQ(ClosedCircuit(b, PowerView::Settled), c.settled);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardClosedCircuit,
    ::testing::Values(
        CircuitCase{"joinedButNotYetComputed", {{{S, R}, kLR, {O, L}}}, 0, false, true},
        CircuitCase{"joinedAndComputed", {{{S, R}, kLR, {O, L}}}, 1, true, true},
        CircuitCase{"joinedLeftwardHalfComputed", {{{O, R}, kLR, {S, L}}}, 1, false, true},
        CircuitCase{"endOffTheBoard", {{{S, R}, kLR, kLR}}, 3, false, false},
        CircuitCase{"endFacingAClosedSide", {{{S, R}, {C, L | B}}, {{X, 0}, {O, L}}}, 3, false, false},
        CircuitCase{"sourceWithNoOpenSide", {{{S, R}, {O, L}}, {{S, 0}, {X, 0}}}, 3, false, false},
        CircuitCase{"loopAwayFromTheSource",
                    {{{S, R}, {O, L}, {X, 0}}, {{C, R | B}, {C, L | B}, {X, 0}}, {{C, T | R}, {C, T | L}, {X, 0}}},
                    5,
                    false,
                    false},
        CircuitCase{"blanksNeedNoPower", {{{S, B}, {X, 0}}, {{O, T}, {X, 0}}}, 1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardLeastTaps, ClockwiseTapsToEachSolutionSummed) {
  struct Case {
    SideMask placed, solved;
    int taps;
  };
  // A corner one turn past solved needs three more taps, one short of it one; a straight piece
  // never needs more than one, a cross and a blank none.
  const Case cases[] = {
      {ShiftClockwise(SideMask{T | R}, 1), T | R, 3},
      {ShiftClockwise(SideMask{T | R}, -1), T | R, 1},
      {L | R, T | B, 1},
      {T | B, T | B, 0},
      {T | R | B | L, T | R | B | L, 0},
      {0, 0, 0},
  };
  int total = 0;
  std::vector<SideMask> placed, solved;
  for (const Case& c : cases) {
    EXPECT_EQ(LeastTaps(std::vector<SideMask>{c.placed}, std::vector<SideMask>{c.solved}), c.taps)
        << int(c.placed) << " -> " << int(c.solved);
    placed.push_back(c.placed);
    solved.push_back(c.solved);
    total += c.taps;
  }
  EXPECT_EQ(LeastTaps(placed, solved), total);
}

TEST(BoardLeastTaps, FromTheAnglesOfABoard) {
  // Corner at 0 to solve at 90: three taps (a tap takes 90 off); straight at 0 to 90: one, as its
  // pattern repeats at 270; robot at 90 (facing left) to 0: one; the source stays as it is.
  BoardState b = Board({{{S, R}, {C, T | R, 90}, {I, T | B, 90}, {O, L, 0}}});
  EXPECT_EQ(b.angles, (std::vector<int32_t>{270, 0, 0, 90}));
  EXPECT_EQ(SolutionPatterns(b), (std::vector<SideMask>{R, L | T, L | R, T}));
  EXPECT_EQ(LeastTaps(b), 3 + 1 + 1);
  const BoardState solved = SolvedBoard(b);
  EXPECT_EQ(solved.angles, b.solutionAngles);
  EXPECT_EQ(LeastTaps(solved), 0);
  // Turning the way the least taps say reaches the solution.
  for (int k = 0; k < 3; ++k) TurnCell(b, 1);
  TurnCell(b, 2);
  TurnCell(b, 3);
  EXPECT_EQ(b.patterns, solved.patterns);
}

TEST(BoardFromLevelData, TilesInTheirCellsAndTheLaterOfTwoCounts) {
  LevelData level;
  level.maxRow = 0;
  level.maxColumn = 2;
  level.RightRotation = {0, 270, 0};
  auto tile = [](int32_t column, int32_t type, SideMask m, int32_t angle) {
    LevelTileData t;
    t.indexColumn = column;
    t.type = type;
    t.pathSide = FromMask(m);
    t.angle = angle;
    t.IsNet = type == S;
    return t;
  };
  level.tiles = {tile(0, S, R, 0), tile(1, I, L | R, 90), tile(1, C, T | R, 0), tile(5, O, T, 0)};
  const BoardState b = BoardFromLevel(level);
  EXPECT_EQ(b.rows, 1);
  EXPECT_EQ(b.columns, 3);
  EXPECT_EQ(b.types, (std::vector<int32_t>{S, C, X}));
  EXPECT_EQ(b.patterns, (std::vector<SideMask>{R, T | R, 0}));
  EXPECT_EQ(b.solutionAngles, (std::vector<int32_t>{0, 270, 0}));
  EXPECT_EQ(Powered(b.computedPower), "100");
}

TEST(BoardRestart, ACellGoesBackToItsStart) {
  const BoardState start = Board({{{S, R}, kLR, {O, L}}});
  BoardState b = start;
  TurnCell(b, 0);
  TurnCell(b, 1);
  b.computedPower = {false, true, true};
  for (size_t i = 0; i < 3; ++i) RestartCell(b, start, i);
  EXPECT_EQ(b.patterns, start.patterns);
  EXPECT_EQ(b.angles, start.angles);
  EXPECT_EQ(Powered(b.computedPower), "100") << "a source stays lit";
}

TEST(BoardStars, ThreeLessOneForAHintAndOneForExtraTimeOrMoves) {
  EXPECT_EQ(WinStars(false, false), 3);
  EXPECT_EQ(WinStars(true, false), 2);
  EXPECT_EQ(WinStars(false, true), 2);
  EXPECT_EQ(WinStars(true, true), 1);
}

}  // namespace
}  // namespace gh
