// Boards made from puzzle codes, played in a real level scene by the solution's taps: won, and on
// a wrapping board only because the wires across the edges connect.
#include <gtest/gtest.h>

#include "board/board_state.h"
#include "board/puzzle_level.h"
#include "scenes/script_support.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// Plays the solution's taps on `level` and reports whether the level scene declares a win.
bool WonBySolutionTaps(const LevelData& level) {
  LevelFixture f;
  f.Load(level);
  f.Frames(1);
  EXPECT_FALSE(f.gameController->results().Won()) << "starts solved";
  int taps = 0;
  while (auto next = NextSolutionTap()) {
    f.Tap(next->first, next->second);
    if (++taps > 1000) break;
  }
  f.Frames(3);
  return f.gameController->results().Won();
}

TEST(PuzzlePlay, WonAcrossTheEdgesOfAWrappingBoardOnly) {
  int crossing = 0;
  for (const PuzzleSpec& spec : {PuzzleSpec{5, 5, true, 1}, PuzzleSpec{7, 7, true, 2}, PuzzleSpec{9, 9, true, 3},
                                 PuzzleSpec{8, 12, true, 4}, PuzzleSpec{5, 5, false, 5}}) {
    SCOPED_TRACE(*EncodePuzzleCode(spec));
    const std::optional<LevelData> level = PuzzleLevel(spec);
    ASSERT_TRUE(level.has_value());
    EXPECT_TRUE(WonBySolutionTaps(*level));
    if (!spec.wraps) continue;
    // The same tiles and solution on a flat board: a wire of the solution that crosses an edge
    // is an open end there, so the same taps do not win.
    LevelData flat = *level;
    flat.wraps = false;
    const BoardState solved = SolvedBoard(BoardFromLevel(flat));
    if (ClosedCircuit(solved, PowerView::Settled)) continue;  // this solution crosses no edge
    ++crossing;
    EXPECT_FALSE(WonBySolutionTaps(flat));
  }
  EXPECT_GE(crossing, 3);
}

}  // namespace
}  // namespace gh
