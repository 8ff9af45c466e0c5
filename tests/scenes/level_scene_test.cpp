// How a level scene shows the board: drawing only, the rules are the board's.
#include <gtest/gtest.h>

#include <cmath>

#include "art/palette.h"
#include "board/tile.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// A wire that a tap turns into the power shows its glow as it lands, not while it still
// stands across: the power itself (and the glow's own fade) follow the rules at once.
TEST(LevelScene, ATurnedWiresGlowArrivesAsItLands) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}}}));
  f.Frames(2);
  Tile* wire = f.TileAt(0, 1);
  SpriteRenderer* glow = wire->GlowOverlay();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->fade, 1.0f) << "at rest";
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_TRUE(wire->ShownPower()) << "the power follows the tap at once";
  EXPECT_GT(glow->color.a, 0.0f) << "the glow's fade has begun";
  EXPECT_LT(glow->fade, 0.5f) << "but the wire is still turning";
  float last = glow->fade;
  for (int i = 0; i < 40; ++i) {
    f.Frames(1);
    EXPECT_GE(glow->fade, last) << "frame " << i;
    last = glow->fade;
  }
  EXPECT_EQ(glow->fade, 1.0f) << "landed";
  EXPECT_GE(glow->color.a, 1.0f);
}

// A won board bounces its robots while it glows, then rests: the win panel comes over it,
// and a bounce that never ended would keep the board redrawn under the panel for good.
TEST(LevelScene, TheWonRobotsBounceThenRest) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}}}));
  f.Frames(2);
  f.Tap(0, 1);
  for (int i = 0; i < 3; ++i) {
    f.Frames(20);
    f.Tap(0, 2);
  }
  f.Frames(3);
  ASSERT_TRUE(f.gameController->results().Won());
  SceneObject* figure = f.TileAt(0, 2)->RobotFigure()->object();
  bool bounced = false;
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    bounced = bounced || figure->transform().localScale.x != 1.0f;
  }
  EXPECT_TRUE(bounced);
  f.Frames(120);
  const Vec3 rest = figure->transform().localScale;
  f.Frames(30);
  EXPECT_FLOAT_EQ(rest.x, 1.0f);
  EXPECT_EQ(figure->transform().localScale.x, rest.x) << "still moving";
}

// A wrapping board has a strip round its edge that repeats, faintly, the near edge of the tiles
// at the opposite edge, turning and lighting with them; a flat board has none.
TEST(LevelScene, AWrappingBoardsStripShowsTheOppositeEdgeAndFollowsItsTiles) {
  LevelFixture f;
  LevelData level = MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}}});
  f.Load(level);
  f.Frames(1);
  EXPECT_EQ(f.engine.FindObject("WrapStrip"), nullptr);

  level.wraps = true;
  f.Load(level);
  f.Frames(2);
  SceneObject* strip = f.engine.FindObject("WrapStrip");
  ASSERT_NE(strip, nullptr);
  // The robot at the right end is seen again one cell left of the source; the straight piece
  // in the middle, whose top and bottom lead off the board, above and below itself.
  SceneObject* robotCopy = strip->FindChild("WrapCopy_0_-1");
  SceneObject* below = strip->FindChild("WrapCopy_1_1");
  ASSERT_NE(robotCopy, nullptr);
  ASSERT_NE(below, nullptr);
  EXPECT_NE(strip->FindChild("WrapCopy_-1_1"), nullptr);
  EXPECT_NE(strip->FindChild("WrapCopy_0_3"), nullptr) << "the source, right of the robot";
  EXPECT_EQ(strip->FindChild("WrapCopy_0_2"), nullptr) << "no copy over the board itself";
  const Vec3 source = f.TileAt(0, 0)->object()->position(), wire = f.TileAt(0, 1)->object()->position();
  const float cell = wire.x - source.x;
  EXPECT_NEAR(robotCopy->position().x, source.x - cell, 1e-4f);
  EXPECT_NEAR(robotCopy->position().y, source.y, 1e-4f);
  EXPECT_NEAR(below->position().x, wire.x, 1e-4f);
  EXPECT_NEAR(below->position().y, wire.y - cell, 1e-4f);

  // Turned into the power, the wire's copy turns with it and its glow lights, fainter.
  Tile* tile = f.TileAt(0, 1);
  const Quat before = below->transform().localRotation;
  f.Tap(0, 1);
  f.Frames(60);
  ASSERT_TRUE(tile->ShownPower());
  EXPECT_GT(std::fabs(Quat::Dot(below->transform().localRotation, tile->object()->transform().localRotation)), 0.9999f);
  EXPECT_LT(std::fabs(Quat::Dot(below->transform().localRotation, before)), 0.9f) << "it turned";
  SpriteRenderer* glow = tile->GlowOverlay();
  auto* glowCopy = below->child(0) ? below->child(0)->GetComponent<SpriteRenderer>() : nullptr;
  ASSERT_NE(glowCopy, nullptr);
  EXPECT_EQ(glowCopy->sprite, glow->sprite);
  EXPECT_EQ(glowCopy->color.a, glow->color.a);
  EXPECT_GT(glowCopy->color.a, 0.0f);
  EXPECT_GT(glowCopy->fade, 0.0f);
  EXPECT_LT(glowCopy->fade, glow->fade);
}

// The system's bars take the colour of the level's section while it is played.
TEST(LevelScene, TheThemeColourIsTheSections) {
  LevelFixture f;
  LevelData level = MakeLevel({{{kTileSource, R}, {kTileRobot, L}}});
  for (LevelType section : {LevelType::Garden, LevelType::Science}) {
    level.levelType = section;
    f.Load(level);
    f.Frames(1);
    const Color want = PaletteFor(section).backgroundTop, got = f.device.ThemeColor();
    EXPECT_EQ(got, want) << LevelTypeName(section);
  }
  EXPECT_NE(PaletteFor(LevelType::Garden).backgroundTop, PaletteFor(LevelType::Science).backgroundTop);
}

}  // namespace
}  // namespace gh
