// Tiles in a real level scene: turning, fades, the robot's show of power, reset.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// A source feeding a robot that starts facing up; three clockwise taps face it left.
LevelData SourceAndRobot() {
  return MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}});
}

TEST(TileRobot, PlaysRobotOnOnceWhenPoweredInPlayAndResetIsSilent) {
  LevelFixture f;
  f.Load(SourceAndRobot());
  f.Frames(2);
  Tile* robot = f.TileAt(0, 1);
  for (int i = 0; i < 3; ++i) f.Tap(0, 1);
  EXPECT_EQ(robot->Sides(), FromMask(L));
  f.Frames(30);
  EXPECT_TRUE(robot->ShownPower());
  EXPECT_EQ(f.Plays(SoundType::RobotOn), 1u);
  EXPECT_TRUE(robot->LitIndicator()->activeSelf());
  EXPECT_TRUE(f.gameController->results().Won());

  // Reset changes the shown power back without a sound, but the figure and the light follow.
  const size_t offBefore = f.Plays(SoundType::RobotOff);
  f.player->ResetBoard();
  EXPECT_FALSE(robot->ShownPower());
  EXPECT_FALSE(robot->LitIndicator()->activeSelf());
  EXPECT_TRUE(robot->RobotFigure()->IsTriggerSet("off"));
  EXPECT_FALSE(robot->RobotFigure()->IsTriggerSet("on"));
  f.Frames(1);
  EXPECT_EQ(robot->RobotFigure()->currentState(), "off");
  EXPECT_EQ(f.Plays(SoundType::RobotOff), offBefore);
  EXPECT_EQ(f.Plays(SoundType::Reload), 1u) << "one cue for the whole board";
}

TEST(TileRender, UnchangedPowerStartsNoFadeAndSourcesNeverChange) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B}, {kTileRobot, L}}}));
  f.Frames(3);
  Tile* wire = f.TileAt(0, 1);
  Tile* source = f.TileAt(0, 0);
  EXPECT_FALSE(wire->ShownPower());
  EXPECT_EQ(wire->RunningRoutineCount(), 0u);
  EXPECT_EQ(wire->GlowOverlay()->color.a, 0.0f);
  EditLevel(f.player, [](LevelState& s) { s.board.computedPower[s.board.Index(0, 0)] = false; });
  f.Frames(2);
  EXPECT_TRUE(source->ShownPower());
  f.player->ResetBoard();
  EXPECT_TRUE(source->ShownPower());
  EXPECT_TRUE(source->ComputedPower());
}

class TileFade : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second row's robot faces a blank, so the level is never won while we watch.
    f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, L}},
                      {{kTileRobot, R}, {kTileBlank, 0}, {kTileBlank, 0}}}));
    f.Frames(2);
    wire = f.TileAt(0, 1);
    glow = wire->GlowOverlay();
  }
  LevelFixture f;
  Tile* wire = nullptr;
  SpriteRenderer* glow = nullptr;
};

TEST_F(TileFade, FadeInFromZeroTakesThirteenFramesAndStopsAtAbout104) {
  f.Tap(0, 1);  // now left-right: powered by the passes of the tap
  ASSERT_TRUE(wire->ComputedPower());
  EXPECT_EQ(wire->RunningRoutineCount(), 0u) << "the tile shows it on its own next frame";
  f.Frames(1);
  int frames = 1;
  while (wire->RunningRoutineCount() > 0 && frames < 100) {
    f.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 13);
  EXPECT_NEAR(glow->color.a, 1.04f, 1e-5);
  EXPECT_EQ(glow->color.r, 1.0f);
}

TEST_F(TileFade, FadeOutStartedMidFadeInContinuesFromTheCurrentOpacity) {
  f.Tap(0, 1);
  f.Frames(5);
  const float midway = glow->color.a;
  ASSERT_GT(midway, 0.2f);
  ASSERT_LT(midway, 0.9f);
  f.Tap(0, 1);  // back to up-down: power is cut; the fade-in still rises this frame
  f.Frames(1);   // the fade-out takes over: two steps down from there
  EXPECT_NEAR(glow->color.a, midway + 0.08f - 0.16f, 1e-4) << "went on downward, not from 1";
  f.Frames(30);
  EXPECT_LE(glow->color.a, 0.0f);
  EXPECT_GT(glow->color.a, -0.08f);
}

TEST(TileTurns, FourQuarterTurnsRestorePatternAndAngle) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileCorner, T | R}, {kTileRobot, T}}}));
  f.Frames(1);
  Tile* corner = f.TileAt(0, 1);
  const PathSide start = corner->Sides();
  const float angle = corner->rotationTile.AngleZ();
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    f.Tap(0, 1);
    seen.push_back(corner->rotationTile.AngleZ());
  }
  EXPECT_EQ(corner->Sides(), start);
  EXPECT_EQ(corner->rotationTile.AngleZ(), angle);
  EXPECT_EQ(seen, (std::vector<float>{270, 180, 90, 0}));
  EXPECT_EQ(f.player->State().moves, 4);
}

TEST(TileReset, RestoresThePatternAtOnceAndTurnsBackOverLaterFrames) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileCorner, T | R}, {kTileRobot, T}}}));
  f.Frames(1);
  Tile* corner = f.TileAt(0, 1);
  const PathSide start = corner->Sides();
  f.Tap(0, 1);
  f.Tap(0, 1);
  f.Frames(60);  // the turn animation has landed (within the equality threshold)
  const Quat landed = corner->object()->rotation();
  ASSERT_GT(Quat::Dot(landed, corner->rotationTile), 0.999999f);
  f.player->ResetBoard();
  EXPECT_EQ(corner->Sides(), start);
  EXPECT_EQ(corner->rotationTile.AngleZ(), 0.0f);
  EXPECT_EQ(corner->object()->rotation(), landed) << "the shown orientation has not moved yet";
  f.Frames(1);
  // Half a turn away either way round is as short; it must have left 180 and not arrived.
  float between = corner->object()->rotation().AngleZ();
  EXPECT_GT(std::fabs(between - 180.0f), 1.0f);
  EXPECT_GT(between, 1.0f);
  EXPECT_LT(between, 359.0f);
  f.Frames(60);
  EXPECT_GT(Quat::Dot(corner->object()->rotation(), corner->rotationTile), 0.999999f);
}

TEST(TileWin, EveryTileShowsTheWonStateAndKeepsAnimating) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, L}},
                    {{kTileBlank, 0}, {kTileBlank, 0}, {kTileBlank, 0}}}));
  f.Frames(1);
  f.Tap(0, 1);
  f.Frames(30);
  ASSERT_TRUE(f.gameController->results().Won());
  EXPECT_TRUE(f.TileAt(0, 2)->WinDecoration()->activeSelf());
  EXPECT_EQ(f.TileAt(0, 1)->GlowOverlay()->color, (Color{1, 1, 1, 1}));
  EXPECT_TRUE(f.TileAt(0, 0)->GlowOverlay()->object()->activeSelf());
  // An empty cell stays dark: it has no wire to light.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(f.TileAt(1, c)->GlowOverlay()->color.a, 0.0f) << c;
  // Animating goes on after the win: a tile turned now still turns on screen.
  Tile* wire = f.TileAt(0, 1);
  wire->rotationTile = wire->rotationTile * Quat::AboutZ(-90);
  Quat before = wire->object()->rotation();
  f.Frames(1);
  EXPECT_NE(wire->object()->rotation(), before);
}

}  // namespace
}  // namespace gh
