// Hints: the marker on the first wrong tile, the hint button's flashing, the tutorial's
// direct hint and the offer afterwards.
#include <gtest/gtest.h>

#include "board/level_events.h"
#include "platform/analytics_recorder.h"
#include "platform/events.h"
#include "progress/data_state.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// A blank first, a straight half a turn off its solution, a corner one turn off.
LevelData HintBoard() {
  return MakeLevel({{{kTileBlank, 0, 90}, {kTileStraight, T | B, 180}, {kTileCorner, T | R, 270}},
                    {{kTileSource, T}, {kTileRobot, T}, {kTileBlank, 0}}});
}

TEST(Hints, MarkTheFirstNonBlankTileNotRightAndHideOnceItIsRight) {
  LevelFixture f;
  f.Load(HintBoard());
  f.Frames(1);
  int calls = 0;
  f.player->GetTip([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.player->MarkedCell(), 2) << "not the straight: half a turn off, it already lies right";
  SceneObject* cube = f.player->TipMarker();
  ASSERT_TRUE(cube->activeSelf());
  EXPECT_EQ(cube->position().xy(), f.TileAt(0, 2)->object()->position().xy());
  f.Tap(0, 2);  // one turn: right; the marker goes before the turn has been drawn
  EXPECT_FALSE(cube->activeSelf());
  f.Tap(0, 2);
  f.Frames(2);
  EXPECT_FALSE(cube->activeSelf()) << "it does not come back when the tile is turned away again";
  EXPECT_TRUE((f.player->State().hintsUsed > 0));
  EXPECT_EQ(f.player->State().hintsUsed, 1);
}

TEST(Hints, OnABoardWithEveryTileRightNoMarkerButTheHintIsCounted) {
  LevelFixture f;
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, L}}, {{kTileRobot, R}, {kTileBlank, 0}}}));
  f.Frames(1);
  int calls = 0;
  f.player->GetTip([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(f.player->TipMarker()->activeSelf());
  EXPECT_TRUE((f.player->State().hintsUsed > 0));
}

TEST(Hints, EveryHintTheLevelGivesCountsOneUsedClueInThePlayerProfile) {
  AnalyticsRecorder analytics;
  LevelFixture f;
  f.Load(HintBoard());
  f.Frames(1);
  analytics.Clear();
  f.player->GetTip([] {});
  f.gameController->hints().GetTip();  // before the first win: the button's hint at once
  std::vector<nlohmann::json> clues;
  for (const nlohmann::json& c : analytics.Calls("profile"))
    if (c["parameters"].value("name", "") == "Used Clues") clues.push_back(c);
  ASSERT_EQ(clues.size(), 2u);
  for (const nlohmann::json& c : clues) {
    EXPECT_EQ(c["operation"], "IncrementProperty");
    EXPECT_EQ(c["parameters"]["delta"], 1);
  }
}

TEST(Hints, BeforeTheFirstWinTheButtonHintsAtOnceAfterwardsItOffersAVideo) {
  LevelFixture f;
  f.Load(HintBoard());
  f.Frames(1);
  int tips = 0;
  Subscription heard = Events<TipGiven>::Subscribe(f.engine, [&](TipGiven&) { ++tips; });
  f.gameController->hints().GetTip();
  EXPECT_EQ(tips, 1);
  EXPECT_TRUE(f.player->TipMarker()->activeSelf());
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  testing::EditProgress([&](DataHolder& h) { h.tutorial = true; });
  f.gameController->hints().GetTip();
  EXPECT_EQ(tips, 1);
  EXPECT_EQ(f.Dialog(), MessageType::ADsToTip);
}

TEST(HintButton, FlashesInTheLastTwentySecondsInEveryRuleSetAfterTheFirstWin) {
  for (GameType game : {GameType::Relax, GameType::Time}) {
    LevelFixture f(game, 60);
    testing::EditProgress([&](DataHolder& h) { h.tutorial = true; });
    f.Load(HintBoard());
    f.Frames(1);
    f.Frames(39, 1.0f);
    EXPECT_FALSE(f.gameController->hints().Shining()) << GameTypeName(game);
    f.Frames(1, 1.0f);
    EXPECT_TRUE(f.gameController->hints().Shining()) << GameTypeName(game);
    // Opening the offer while it flashes keeps it still until time is added.
    f.player->TipChecked();
    f.gameController->hints().Shine(false);
    f.Frames(3, 1.0f);
    EXPECT_FALSE(f.gameController->hints().Shining());
    f.player->AddMoreTime(1);  // still within the last twenty seconds
    f.Frames(1, 1.0f);
    EXPECT_TRUE(f.gameController->hints().Shining());
  }
}

TEST(HintButton, NeverFlashesBeforeTheFirstWin) {
  LevelFixture f(GameType::Time, 30);
  f.Load(HintBoard());
  f.Frames(40, 1.0f);
  EXPECT_FALSE(f.gameController->hints().Shining());
}

}  // namespace
}  // namespace gh
