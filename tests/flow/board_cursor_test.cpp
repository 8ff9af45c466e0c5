// The keyboard's cursor over the board: shown by the first key, moved by the arrows,
// turning the tile under it, hidden by a pointer press and by a dialog over the level.
#include "flow/board_cursor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

class BoardCursorTest : public ::testing::Test {
 protected:
  BoardCursorTest() {
    f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, L | R}, {kTileRobot, L}},
                      {{kTileCorner, T | R}, {kTileStraight, T | B}, {kTileCorner, B | L}}}));
    f.Frames(2);
    cursor = f.engine.FindComponents<BoardCursor>().front();
  }
  void Keys(std::initializer_list<Key> keys) {
    for (Key k : keys) {
      f.engine.input().PressKey(k);
      f.Frames(1);
    }
  }
  std::pair<int, int> At() const { return {cursor->row(), cursor->column()}; }
  std::optional<UiRect> Ring() { return EventSystem::Get(f.engine).KeyHighlight(); }

  LevelFixture f;
  BoardCursor* cursor = nullptr;
};

TEST_F(BoardCursorTest, TheFirstKeyShowsItTheArrowsMoveItAndSpaceTurnsTheTileUnderIt) {
  EXPECT_FALSE(cursor->shown());
  EXPECT_FALSE(Ring());
  Keys({Key::Right});
  EXPECT_TRUE(cursor->shown());
  EXPECT_EQ(At(), std::make_pair(0, 0)) << "shown where it was, not moved";

  const std::pair<Key, std::pair<int, int>> path[] = {{Key::Right, {0, 1}}, {Key::Right, {0, 2}}, {Key::Right, {0, 2}},
                                                      {Key::Down, {1, 2}},  {Key::Down, {1, 2}},  {Key::Left, {1, 1}}};
  for (const auto& [key, at] : path) {
    Keys({key});
    EXPECT_EQ(At(), at);
  }

  // The ring is the cell under the cursor, square, around the tile's centre.
  auto ring = Ring();
  ASSERT_TRUE(ring);
  Tile* t = f.TileAt(1, 1);
  const Vec2 centre =
      Camera::Main()->WorldToScreen(t->object()->position(), f.device.screenWidth, f.device.screenHeight);
  EXPECT_NEAR(ring->center().x, centre.x, 1.0f);
  EXPECT_NEAR(ring->center().y, centre.y, 1.0f);
  EXPECT_NEAR(ring->width(), ring->height(), 1.0f);
  EXPECT_GT(ring->width(), 20.0f);

  const float before = t->rotationTile.AngleZ(), other = f.TileAt(0, 1)->rotationTile.AngleZ();
  Keys({Key::Activate});
  EXPECT_EQ(f.player->State().moves, 1);
  EXPECT_GT(std::fabs(t->rotationTile.AngleZ() - before), 45.0f) << "the tile under the cursor turned";
  EXPECT_EQ(f.TileAt(0, 1)->rotationTile.AngleZ(), other);

  // A pointer press hides it; the next key shows it again where it was.
  f.Tap(0, 0);
  f.Frames(1);
  EXPECT_FALSE(cursor->shown());
  EXPECT_FALSE(Ring());
  Keys({Key::Activate});
  EXPECT_TRUE(cursor->shown());
  EXPECT_EQ(At(), std::make_pair(1, 1));
  EXPECT_EQ(f.player->State().moves, 2) << "the tap counted; showing the cursor turned nothing";
}

TEST_F(BoardCursorTest, WithADialogOverTheLevelTheKeysLeaveTheBoardAlone) {
  Keys({Key::Down});
  ASSERT_TRUE(cursor->shown());
  f.gameController->flow().Dialog()->Show(MessageType::RestartLevel);
  f.Frames(1);
  EXPECT_FALSE(cursor->shown()) << "hidden under the dialog";
  EXPECT_FALSE(Ring());
  Keys({Key::Down, Key::Activate});
  EXPECT_EQ(At(), std::make_pair(0, 0));
  EXPECT_EQ(f.player->State().moves, 0);

  f.gameController->flow().Dialog()->HideAll();
  Keys({Key::Down, Key::Down, Key::Activate});
  EXPECT_EQ(At(), std::make_pair(1, 0));
  EXPECT_EQ(f.player->State().moves, 1);
}

}  // namespace
}  // namespace gh
