// The tutorial guide: tiles struck off as they come right, the hand-over to the hint.
#include <gtest/gtest.h>

#include "board/learn_level.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// Source, two corners and a straight in a row of listed tiles; each needs turning.
LevelData Tutorial(std::vector<std::array<int32_t, 2>> listed) {
  LevelData level = MakeLevel({
      {{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileCorner, T | R, 180}},
      {{kTileBlank, 0}, {kTileRobot, R, 0}, {kTileStraight, L | R, 0}},
      {{kTileBlank, 0}, {kTileBlank, 0}, {kTileRobot, L, 0}},
  });
  LearnLevelData learn;
  for (auto cell : listed) {
    learn.tiles.push_back(cell);
    learn.rightRotation.push_back(level.RightRotation[static_cast<size_t>(cell[0] * 3 + cell[1])]);
  }
  level.learnLevel = learn;
  return level;
}

class Guide : public ::testing::Test {
 protected:
  void Start(std::vector<std::array<int32_t, 2>> listed) {
    f.Load(Tutorial(std::move(listed)));
    f.Frames(1);
    learn = f.engine.FindComponent<LearnLevel>();
    ASSERT_NE(learn, nullptr);
  }
  LevelFixture f;
  LearnLevel* learn = nullptr;
};

TEST_F(Guide, WalksTheListedTilesAndHandsOverToTheHintButton) {
  Start({{0, 1}, {0, 2}, {1, 2}});
  EXPECT_EQ(learn->learn1->text, LocalizedText("Learn1"));
  EXPECT_TRUE(learn->learn1->object()->activeSelf());
  EXPECT_FALSE(f.player->AllowChangeTipShine);
  f.Tap(0, 1);  // straight: right
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
  EXPECT_EQ(learn->boxPosition.xy(), f.TileAt(0, 2)->object()->position().xy());
  f.Tap(0, 2);
  f.Tap(0, 2);  // corner: 0 -> 270 -> 180
  f.Frames(1);
  f.Tap(1, 2);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 3);
  EXPECT_FALSE(learn->learn1->object()->activeSelf());
  EXPECT_TRUE(learn->learn2->object()->activeSelf());
  EXPECT_FALSE(learn->box->activeSelf());
  EXPECT_TRUE(f.gameController->tipShine);
  f.gameController->GetTip();  // before the first win: the hint at once, and the text goes
  EXPECT_FALSE(learn->learn2->object()->activeSelf());
  EXPECT_FALSE(f.gameController->tipShine);
}

TEST_F(Guide, TwoTilesRightInOneMoveAreStruckOffOneMoveApart) {
  // The robot at (1, 1) is right from the start: listed second, it waits for the next move.
  LevelData level = Tutorial({});
  f.Load(level);
  f.Frames(1);
  learn = f.engine.FindComponent<LearnLevel>();
  learn->_tiles = {f.TileAt(0, 1), f.TileAt(1, 1)};
  learn->rightRotation = {270, 270};  // the robot at (1, 1) already stands at its angle
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
  EXPECT_EQ(learn->_tiles.size(), 1u);
  f.Tap(2, 0);  // a blank: no move, no look
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
  f.Tap(0, 2);  // any move
  f.Frames(1);
  EXPECT_EQ(learn->counter, 2);
}

TEST_F(Guide, WithFewerThanThreeTilesTheBoxHidesAndTheFirstTextStays) {
  Start({{0, 1}});
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_FALSE(learn->box->activeSelf());
  EXPECT_TRUE(learn->learn1->object()->activeSelf());
  EXPECT_FALSE(learn->learn2->object()->activeSelf());
  // A struck-off tile turned away again changes nothing.
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
}

TEST_F(Guide, AStraightPieceCountsAtEitherOfItsTwoAngles) {
  Start({{0, 1}});
  learn->rightRotation = {90};  // listed at 90; the tap brings it to 270
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
}

TEST(GuideAfterTheTutorial, ThePlainLevelShowsTheCellsAndNoGuide) {
  LevelFixture f;
  DataState::tutorial = true;
  f.Load(Tutorial({{0, 1}}));
  f.Frames(1);
  auto* learn = f.engine.FindComponent<LearnLevel>();
  EXPECT_TRUE(learn->cells->activeSelf());
  EXPECT_FALSE(learn->learn1->object()->activeSelf());
  EXPECT_FALSE(learn->box->activeSelf());
  EXPECT_FALSE(learn->enabled());
  EXPECT_TRUE(f.player->AllowChangeTipShine);
}

}  // namespace
}  // namespace gh
