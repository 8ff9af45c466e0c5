// The level a puzzle code names: a fair puzzle of the code's size with exactly one solution, on a
// board that wraps when the code says so, and the same bytes from the same code on every machine.
#include "board/puzzle_level.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_state.h"
#include "board/levelgen/generator.h"
#include "tools/levelgen/counter.h"
#include "tools/levelgen/levels.h"

namespace gh {
namespace {

// The level's board as `levelgen --puzzle` prints it: the patterns as placed, then the source.
std::string Line(const LevelData& level) {
  static const char hex[] = "0123456789abcdef";
  std::string line = std::to_string(level.Columns()) + "x" + std::to_string(level.Rows()) + (level.wraps ? "w:" : ":");
  int source = -1;
  for (const LevelTileData& t : level.tiles) {
    line += hex[ToMask(t.pathSide)];
    if (t.IsNet) source = t.indexRow * level.Columns() + t.indexColumn;
  }
  return line + ":" + std::to_string(source) + "\n";
}

// Whether the solution uses a side that crosses an edge of the board.
bool CrossesAnEdge(const BoardState& solved) {
  for (int32_t r = 0; r < solved.rows; ++r)
    if (IsOpen(solved.patterns[solved.Index(r, 0)], kSideLeft)) return true;
  for (int32_t c = 0; c < solved.columns; ++c)
    if (IsOpen(solved.patterns[solved.Index(0, c)], kSideTop)) return true;
  return false;
}

TEST(PuzzleLevel, EverySizeGivesAFairPuzzleWithOneSolution) {
  const PuzzleSpec specs[] = {
      {5, 5, true, 1},  {7, 7, true, 2},   {9, 9, true, 3},           {8, 12, true, 4},   {10, 14, true, 5},
      {5, 5, false, 1}, {9, 9, false, 3},  {10, 14, false, 5},        {4, 4, true, 6},    {16, 16, true, 7},
      {4, 16, true, 8}, {16, 4, false, 9}, {13, 6, true, 28'000'000}, {11, 15, true, 10}, {6, 9, false, 11},
  };
  int crossing = 0;
  for (const PuzzleSpec& spec : specs) {
    SCOPED_TRACE(*EncodePuzzleCode(spec));
    const std::optional<LevelData> level = PuzzleLevel(spec);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(ValidateLevel(*level), std::nullopt);
    EXPECT_EQ(level->Columns(), spec.columns);
    EXPECT_EQ(level->Rows(), spec.rows);
    EXPECT_EQ(level->wraps, spec.wraps);
    EXPECT_EQ(level->stepForLevel, 0);
    const BoardState start = BoardFromLevel(*level);
    EXPECT_EQ(start.wraps, spec.wraps);
    for (int32_t type : start.types) EXPECT_NE(type, kTileBlank);
    EXPECT_FALSE(ClosedCircuit(start, PowerView::Settled)) << "solved at the start";
    const BoardState solved = SolvedBoard(start);
    EXPECT_TRUE(ClosedCircuit(solved, PowerView::Settled));
    // Exactly one solution, counted over every turn of every tile with the edges joined.
    const levelgen::CountResult count = levelgen::CountSolutions(levelgen::PuzzleOf(*level), 2);
    EXPECT_TRUE(count.complete);
    EXPECT_EQ(count.solutions, 1);
    if (spec.wraps && CrossesAnEdge(solved)) {
      ++crossing;
      BoardState flat = solved;
      flat.wraps = false;
      EXPECT_FALSE(ClosedCircuit(flat, PowerView::Settled))
          << "the wires across the edge are open ends on a flat board";
    }
  }
  EXPECT_GE(crossing, 8);
}

// The board a code names must never change: players pass codes on, and the web page makes its
// boards with the same code. These lines were made once and are kept; `levelgen --puzzle` prints
// the same.
TEST(PuzzleLevel, ACodeAlwaysNamesTheSameBoard) {
  const struct {
    PuzzleSpec spec;
    const char* line;
  } cases[] = {
      {{5, 5, true, 1}, "5x5w:234152771144fd8d6cd71b255:24\n"},
      {{9, 9, true, 3'160'700},
       "9x9w:e511a4828c7f7eb7c1dab686a8961feef814dbf6a616da221b599ea92cf95423d84222c5cda13a824:12\n"},
      {{8, 12, false, 42},
       "8x12:465e7a115b12986cd78caa76baab81117daa57c158c19a53e57851687b75ebe1a56a13e2a7ad7d5ca16ba76112982164:69\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*EncodePuzzleCode(c.spec));
    const std::optional<LevelData> level = PuzzleLevel(c.spec);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(Line(*level), c.line);
    const levelgen::PlacedBoard board =
        levelgen::BoardForPuzzle(c.spec.columns, c.spec.rows, c.spec.wraps, c.spec.seed);
    EXPECT_EQ(levelgen::BoardLine(board.net, board.placed), c.line);
    EXPECT_EQ(LevelToJson(*PuzzleLevel(c.spec)), LevelToJson(*level));
  }
  EXPECT_NE(LevelToJson(*PuzzleLevel({9, 9, true, 1})), LevelToJson(*PuzzleLevel({9, 9, true, 2})));
  EXPECT_NE(LevelToJson(*PuzzleLevel({9, 9, true, 1})), LevelToJson(*PuzzleLevel({9, 9, false, 1})));
}

TEST(PuzzleLevel, NoLevelForASpecWithoutACode) {
  for (const PuzzleSpec& spec : {PuzzleSpec{3, 9, true, 1}, PuzzleSpec{9, 17, false, 1}, PuzzleSpec{0, 0, false, 0},
                                 PuzzleSpec{9, 9, true, kPuzzleSeedCount}}) {
    EXPECT_FALSE(PuzzleLevel(spec).has_value()) << spec.columns << "x" << spec.rows << " seed " << spec.seed;
  }
}

}  // namespace
}  // namespace gh
