// The tutorial guide: tiles struck off as they come right, the hand-over to the hint, and the
// tile a wrong tap turned away marked until it is back.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/learn_level.h"
#include "board/level_data.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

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
  EXPECT_FALSE(f.player->TipShineAllowed());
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
  EXPECT_TRUE(f.gameController->hints().Shining());
  f.gameController->hints().GetTip();  // before the first win: the hint at once, and the text goes
  EXPECT_FALSE(learn->learn2->object()->activeSelf());
  EXPECT_FALSE(f.gameController->hints().Shining());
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
  // A struck-off tile turned away again is not counted again, but marked until it is back.
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
  EXPECT_TRUE(learn->box->activeSelf());
  EXPECT_EQ(learn->boxPosition.xy(), f.TileAt(0, 1)->object()->position().xy());
  EXPECT_TRUE(learn->learnAstray->object()->activeSelf());
  EXPECT_FALSE(learn->learn1->object()->activeSelf());
  f.Tap(0, 1);  // a straight piece is right again after one more turn
  f.Frames(1);
  EXPECT_FALSE(learn->box->activeSelf());
  EXPECT_FALSE(learn->learnAstray->object()->activeSelf());
  EXPECT_TRUE(learn->learn1->object()->activeSelf());
}

TEST_F(Guide, AStraightPieceCountsAtEitherOfItsTwoAngles) {
  Start({{0, 1}});
  learn->rightRotation = {90};  // listed at 90; the tap brings it to 270
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(learn->counter, 1);
}

// The shipped tutorial level, "Building0".
class ShippedGuide : public Guide {
 protected:
  void SetUp() override {
    Loaded<LevelData> level =
        LoadLevelFile(std::filesystem::path(GRIDHAVEN_SOURCE_ASSETS) / "levels" / LevelFileName(kFirstLevel));
    ASSERT_TRUE(level) << level.error;
    f.Load(*level);
    f.Frames(1);
    learn = f.engine.FindComponent<LearnLevel>();
    ASSERT_NE(learn, nullptr);
  }
  // Where the box is headed and that it shows, as one description for a failure.
  std::string Box() const {
    if (!learn->box->activeSelf()) return "hidden";
    for (Tile* t : f.player->Tiles())
      if (t->object()->position().xy() == learn->boxPosition.xy())
        return fmt::format("{},{}", t->indexRow, t->indexColumn);
    return "between tiles";
  }
  // Which guide text shows: 1, 2, "astray" or "none".
  std::string Text() const {
    if (learn->learnAstray->object()->activeSelf()) return "astray";
    if (learn->learn1->object()->activeSelf()) return "1";
    if (learn->learn2->object()->activeSelf()) return "2";
    return "none";
  }
  void TapAndLook(int r, int c, int times = 1) {
    for (int i = 0; i < times; ++i) {
      f.Tap(r, c);
      f.Frames(1);
    }
  }
};

TEST_F(ShippedGuide, MarksEveryTileItAsksForTheRobotsLastTurnIncluded) {
  EXPECT_EQ(Box(), "1,0");
  EXPECT_EQ(Text(), "1");
  TapAndLook(1, 0);
  EXPECT_EQ(Box(), "1,1");
  TapAndLook(1, 1);
  EXPECT_EQ(Box(), "0,1");
  TapAndLook(0, 1, 2);
  // The hint's turn: its text and flashing button, and the box on the robot still to turn.
  EXPECT_EQ(Box(), "1,2");
  EXPECT_EQ(Text(), "2");
  EXPECT_TRUE(f.gameController->hints().Shining());
  f.gameController->hints().GetTip();
  f.Frames(1);
  EXPECT_EQ(Text(), "none");
  EXPECT_EQ(Box(), "hidden") << "the hint's marker stands on the robot: the box leaves it to that";
  TapAndLook(1, 2);
  EXPECT_TRUE(f.player->Won());
  f.Frames(1);
  EXPECT_EQ(Box(), "hidden");
  EXPECT_EQ(Text(), "none");
}

// Taps along the guide's road, taps off it, then where the box goes; then the taps that mend
// it, and where the box is and which text shows then.
struct Stray {
  const char* what;
  std::vector<std::array<int, 2>> before, wrong, mend;
  const char* markedAfterWrong;
  const char* markedAfterMend;
  const char* textAfterMend;
};

TEST_F(ShippedGuide, FollowsAPlayerWhoTurnedATileOutOfPlace) {
  const Stray cases[] = {
      {"a tile right from the start", {}, {{0, 2}}, {{0, 2}, {0, 2}, {0, 2}}, "0,2", "1,0", "1"},
      {"a robot right from the start", {}, {{2, 0}}, {{2, 0}, {2, 0}, {2, 0}}, "2,0", "1,0", "1"},
      {"a struck-off tile turned too far", {{1, 0}}, {{1, 0}}, {{1, 0}, {1, 0}, {1, 0}}, "1,0", "1,1", "1"},
      {"a struck-off tile turned while the robot waits",
       {{1, 0}, {1, 1}, {0, 1}, {0, 1}}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1}}, "1,1", "1,2", "2"},
  };
  for (const Stray& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (auto [r, col] : c.before) TapAndLook(r, col);
    for (auto [r, col] : c.wrong) TapAndLook(r, col);
    EXPECT_EQ(Box(), c.markedAfterWrong);
    EXPECT_EQ(Text(), "astray");
    for (auto [r, col] : c.mend) TapAndLook(r, col);
    EXPECT_EQ(Box(), c.markedAfterMend);
    EXPECT_EQ(Text(), c.textAfterMend);
  }
}

TEST_F(ShippedGuide, AWrongTapShowsTheGentleTextAndTheGuideGoesOnAfterwards) {
  TapAndLook(1, 0);
  TapAndLook(1, 1);
  TapAndLook(0, 2);  // already right: now out of place
  EXPECT_EQ(Text(), "astray");
  EXPECT_EQ(learn->learnAstray->text, LocalizedText("Learn3"));
  EXPECT_EQ(Box(), "0,2");
  // The third listed tile comes right while the other is still astray: the hand-over to the
  // hint waits behind the gentle text, and the box stays on what needs mending.
  TapAndLook(0, 1, 2);
  EXPECT_EQ(learn->counter, 3);
  EXPECT_TRUE(f.gameController->hints().Shining());
  EXPECT_EQ(Text(), "astray");
  EXPECT_EQ(Box(), "0,2");
  TapAndLook(0, 2, 3);
  EXPECT_EQ(Text(), "2");
  EXPECT_EQ(Box(), "1,2");
  TapAndLook(1, 2);
  EXPECT_TRUE(f.player->Won()) << "the tutorial stays winnable";
}

TEST_F(ShippedGuide, AHintMarksTheTileTheBoxMarks) {
  // At the start, further on, and on a tile turned away: the hint's marker lands where the
  // box stood, and the box leaves the marking to it.
  struct Moment {
    const char* what;
    std::vector<std::array<int, 2>> taps;
    const char* box;
  };
  const Moment moments[] = {
      {"the first step", {}, "1,0"},
      {"the second step", {{1, 0}}, "1,1"},
      {"a tile turned away", {{1, 0}, {1, 0}}, "1,0"},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    SetUp();
    for (auto [r, c] : m.taps) TapAndLook(r, c);
    ASSERT_EQ(Box(), m.box);
    f.gameController->hints().GetTip();
    f.Frames(1);
    const Tile* hinted = f.player->Tiles()[0];
    for (const Tile* t : f.player->Tiles())
      if (t->Cell() == f.player->MarkedCell()) hinted = t;
    EXPECT_EQ(fmt::format("{},{}", hinted->indexRow, hinted->indexColumn), m.box);
    EXPECT_EQ(Box(), "hidden");
  }
}

TEST_F(ShippedGuide, ARestartMarksTheTilesItTurnedBack) {
  TapAndLook(1, 0);
  TapAndLook(1, 1);
  EXPECT_EQ(Box(), "0,1");
  f.gameController->flow().ResetLevel();
  f.Frames(1);
  EXPECT_EQ(Box(), "1,0") << "the tiles struck off are marked again, in the guide's order";
  TapAndLook(1, 0);
  EXPECT_EQ(Box(), "1,1");
  TapAndLook(1, 1);
  EXPECT_EQ(Box(), "0,1");
}

TEST(GuideAfterTheTutorial, ThePlainLevelShowsTheCellsAndNoGuide) {
  LevelFixture f;
  testing::EditProgress([&](DataHolder& h) { h.tutorial = true; });
  f.Load(Tutorial({{0, 1}}));
  f.Frames(1);
  auto* learn = f.engine.FindComponent<LearnLevel>();
  EXPECT_TRUE(learn->cells->activeSelf());
  EXPECT_FALSE(learn->learn1->object()->activeSelf());
  EXPECT_FALSE(learn->box->activeSelf());
  EXPECT_FALSE(learn->enabled());
  EXPECT_TRUE(f.player->TipShineAllowed());
}

}  // namespace
}  // namespace gh
