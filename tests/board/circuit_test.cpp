// Power propagation and the closed-circuit test on real level scenes.
#include <gtest/gtest.h>

#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

struct CircuitCase {
  const char* name;
  std::vector<std::vector<Cell>> rows;
  bool closed;
};

class ClosedCircuit : public ::testing::TestWithParam<CircuitCase> {};

TEST_P(ClosedCircuit, AfterPowerHasSettled) {
  LevelFixture f;
  f.Load(MakeLevel(GetParam().rows));
  // Settle without letting a win disable level play: the test is read directly.
  f.Frames(10);
  EXPECT_EQ(f.player->GetComponent<WinCheck>()->ClosedCircuit(), GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ClosedCircuit,
    ::testing::Values(
        CircuitCase{"connected", {{{kTileSource, R}, {kTileStraight, L | R}, {kTileRobot, L}}}, true},
        CircuitCase{"endOffTheTop", {{{kTileSource, R | T}, {kTileStraight, L | R}, {kTileRobot, L}}}, false},
        CircuitCase{"branchingTee", {{{kTileSource, R}, {kTileTee, L | R | B}, {kTileRobot, L}}, {{kTileBlank, 0}, {kTileRobot, T}, {kTileBlank, 0}}}, true},
        CircuitCase{"endOffTheRight", {{{kTileSource, R}, {kTileStraight, L | R}, {kTileStraight, L | R}}}, false},
        CircuitCase{"endOffTheBottom", {{{kTileSource, R}, {kTileStraight, L | R}, {kTileCorner, L | B}}}, false},
        CircuitCase{"endOffTheLeft", {{{kTileCorner, L | R}, {kTileSource, L | R}, {kTileRobot, L}}}, false},
        CircuitCase{"endFacingABlank", {{{kTileSource, R}, {kTileBlank, 0}, {kTileRobot, L}}}, false},
        CircuitCase{"sourceWithNoOpenSide",
                    {{{kTileSource, R}, {kTileRobot, L}}, {{kTileSource, 0}, {kTileBlank, 0}}}, false},
        CircuitCase{"loopWithoutSourceIsNeverPowered",
                    {{{kTileSource, R}, {kTileRobot, L}, {kTileBlank, 0}},
                     {{kTileCorner, R | B}, {kTileCorner, L | B}, {kTileBlank, 0}},
                     {{kTileCorner, T | R}, {kTileCorner, T | L}, {kTileBlank, 0}}},
                    false},
        CircuitCase{"blanksNeedNoPower", {{{kTileSource, B}, {kTileBlank, 0}}, {{kTileRobot, T}, {kTileBlank, 0}}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosedCircuitTiming, PassesOnlyOnAFrameAfterTheTilesShowTheirPower) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, L}}}));
  f.Frames(2);
  f.Tap(0, 1);
  // The tap's passes powered everything, but the tiles have not shown it yet.
  EXPECT_TRUE(f.TileAt(0, 2)->ComputedPower());
  EXPECT_FALSE(f.TileAt(0, 2)->ShownPower());
  EXPECT_TRUE(f.player->GetComponent<WinCheck>()->ClosedCircuit()) << "the level's power closes it";
  EXPECT_FALSE(f.player->Won()) << "the win waits for the frame that shows it";
  EXPECT_FALSE(f.gameController->results().Won());
  f.Frames(1);
  EXPECT_TRUE(f.gameController->results().Won());
}

TEST(Propagation, CutBeyondATurnedTileLosesPowerForGood) {
  LevelFixture f;
  // The robot at (1, 0) faces a blank, so the level is not won and taps keep working.
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, L | R}, {kTileStraight, L | R}, {kTileCorner, L | B}},
                    {{kTileRobot, R}, {kTileBlank, 0}, {kTileBlank, 0}, {kTileRobot, T}}}));
  f.Frames(2);
  ASSERT_TRUE(f.TileAt(1, 3)->ComputedPower());
  f.Tap(0, 1);  // the first wire turns up-down: everything beyond it is cut
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_FALSE(f.TileAt(0, 1)->ComputedPower());
    EXPECT_FALSE(f.TileAt(0, 2)->ComputedPower());
    EXPECT_FALSE(f.TileAt(0, 3)->ComputedPower());
    EXPECT_FALSE(f.TileAt(1, 3)->ComputedPower());
    f.Frames(1);
  }
  EXPECT_FALSE(f.TileAt(1, 3)->ShownPower());
  EXPECT_TRUE(f.TileAt(0, 0)->ComputedPower());
  EXPECT_EQ(f.player->State().meter, 0) << "reset after the frame's pass";
}

// A snake from the bottom-right source that runs left, right, then left again along
// the top: power runs only one cell leftward or upward per pass, so the passes after
// the tap cannot reach the robot at the far end; the frame passes finish the job.
LevelData Snake() {
  const Cell straight{kTileStraight, L | R};
  return MakeLevel({
      {{kTileRobot, R}, straight, straight, straight, straight, {kTileCorner, B | L}},
      {{kTileCorner, B | R}, straight, straight, straight, straight, {kTileCorner, L | T}},
      {{kTileCorner, T | R}, straight, straight, straight, straight, {kTileSource, R, 90}},
  });
}

TEST(Propagation, LongUpAndLeftPathCompletesOverLaterFrames) {
  LevelFixture f;
  f.Load(Snake());
  f.Frames(3);
  Tile* robot = f.TileAt(0, 0);
  ASSERT_FALSE(robot->ComputedPower());
  f.Tap(2, 5);  // the source: right -> down (still off the board)
  f.Tap(2, 5);  // down -> left: the snake is joined
  // 18 tiles: 9 passes after the tap plus the frame's own pass reach (0, 2) but not further.
  EXPECT_TRUE(f.TileAt(0, 2)->ComputedPower());
  EXPECT_FALSE(f.TileAt(0, 1)->ComputedPower());
  EXPECT_FALSE(robot->ComputedPower());
  EXPECT_EQ(f.player->State().meter, 0);
  f.Frames(1);
  EXPECT_TRUE(f.TileAt(0, 1)->ComputedPower());
  EXPECT_FALSE(robot->ComputedPower());
  f.Frames(1);
  EXPECT_TRUE(robot->ComputedPower());
  f.Frames(2);
  EXPECT_TRUE(f.gameController->results().Won());
}

TEST(LevelTiles, BuildsTheRowMajorListWhateverTheSceneOrder) {
  LevelFixture f;
  LevelData level = MakeLevel({{{kTileSource, R}, {kTileRobot, L}}, {{kTileBlank, 0}, {kTileBlank, 0}}});
  std::reverse(level.tiles.begin(), level.tiles.end());  // the scene search finds them backwards
  f.Load(level);
  f.Frames(1);  // the board is built when level play starts
  ASSERT_EQ(f.player->Tiles().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.player->Tiles()[i]->indexRow, static_cast<int>(i / 2));
    EXPECT_EQ(f.player->Tiles()[i]->indexColumn, static_cast<int>(i % 2));
  }
  EXPECT_EQ(f.gameManager->level, (LevelId{LevelType::Building, 1}));
}

}  // namespace
}  // namespace gh
