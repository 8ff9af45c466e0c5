// A level scene of the shipped game through the SDL backend (offscreen): on screens of
// several portrait shapes the board spans the width and its tiles are drawn exactly
// where the camera fit puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "board/tile.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_game.h"
#include "progress/game_manager.h"
#include "scenes/game_scenes.h"
#include "scenes/script_support.h"

namespace gh::sdl {
namespace {

int Difference(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(SdlLevelScene, TheBoardSpansTheWidthWhereTheCameraPutsIt) {
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{540, 960}, Shape{600, 1300}, Shape{768, 1024}}) {
    SCOPED_TRACE(fmt::format("{} x {}", shape.w, shape.h));
    SdlGame game;
    SdlGameOptions options;
    options.headless = true;
    options.width = shape.w;
    options.height = shape.h;
    ASSERT_TRUE(game.Open(options)) << game.error();
    game.buildDrawList = [](Engine& e, int w, int h, DrawList& l) { BuildDrawList(e, w, h, l); };
    Engine engine;
    RegisterGameScenes(engine);
    engine.LoadSceneNow("StartScene");
    for (int i = 0; i < 10; ++i) game.Frame(engine, 1 / 60.0f, true);
    engine.LoadScene("Building5");
    for (int i = 0; i < 90; ++i) game.Frame(engine, 1 / 60.0f, true);
    ASSERT_EQ(engine.activeSceneName(), "Building5");
    Image with = game.Screenshot();
    ASSERT_EQ(with.width, shape.w);
    ASSERT_EQ(with.height, shape.h);

    // Every tile's centre, from the camera.
    std::vector<Vec2> centres;
    int columns = 0;
    for (int r = 0;; ++r) {
      auto first = TileScreenPoint(r, 0, shape.w, shape.h);
      if (!first) break;
      int c = 0;
      for (; auto p = TileScreenPoint(r, c, shape.w, shape.h); ++c) centres.push_back(*p);
      columns = c;
    }
    ASSERT_GE(columns, 2);
    ASSERT_GE(centres.size(), 4u);
    const float cell = centres[1].x - centres[0].x;
    const float left = centres[0].x - cell / 2, right = centres[columns - 1].x + cell / 2;
    EXPECT_GE(left, 0);
    EXPECT_LE(right, shape.w);
    EXPECT_GT((right - left) / static_cast<float>(shape.w), 0.9f) << "the board does not fill the width";
    for (Vec2 p : centres) {
      EXPECT_GT(p.y, 0);
      EXPECT_LT(p.y, shape.h);
    }

    // Without the tiles, the picture changes at the centre of every tile that has wires
    // (a blank cell is only its background, which is not part of the tile).
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    std::vector<Vec2> wired;
    for (Tile* t : gm->tile)
      if (t->type != kTileBlank) wired.push_back(*TileScreenPoint(t->indexRow, t->indexColumn, shape.w, shape.h));
    ASSERT_GE(wired.size(), 3u);
    for (SceneObject* t : engine.FindObjectsWithTag("Tile")) t->SetActive(false);
    game.Frame(engine, 1 / 60.0f, true);
    Image without = game.Screenshot();
    for (Vec2 p : wired) {
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      EXPECT_GT(Difference(with.at(x, y), without.at(x, y)), 12) << "no tile drawn at " << x << ", " << y;
    }
    // Beside the board, nothing changed.
    const int outside = static_cast<int>(left / 2);
    if (outside > 1) {
      const int y = static_cast<int>(centres[0].y);
      EXPECT_EQ(Difference(with.at(outside, y), without.at(outside, y)), 0);
    }
  }
}

}  // namespace
}  // namespace gh::sdl
