// Free play and the puzzle of the day in a real puzzle scene: the board a code names, turns both
// ways, a solve that costs and pays nothing but counts in the statistics, the day's puzzle kept as
// played and opened again as it was left, and the day's puzzle chosen by the date alone.
#include "flow/puzzle_play.h"

#include <gtest/gtest.h>

#include <set>

#include "board/board_state.h"
#include "board/levelgen/generator.h"
#include "board/puzzle_level.h"
#include "scenes/puzzle_scene.h"
#include "scenes/script_support.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

class PuzzlePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetCurrentStats();
    f_.engine.RegisterScene(kPuzzleSceneName, BuildPuzzleScene);
  }
  void TearDown() override {
    SetToday(std::nullopt);
    ForgetCurrentStats();
  }
  void Open(const PuzzleSession& session) {
    OpenPuzzle(f_.engine, session);
    f_.Frames(2);
    f_.player = Player::instance.get();
  }
  // Taps the tile as the other kind of press (Shift held).
  void TapBack(int r, int c) { f_.Tap(r, c, /*shift=*/true); }
  void Solve() {
    for (int taps = 0; auto next = NextSolutionTap(); ++taps) {
      ASSERT_LT(taps, 500);
      f_.Tap(next->first, next->second);
    }
    f_.Frames(3);
  }
  PuzzlePlay* Play() const {
    auto found = f_.engine.FindComponents<PuzzlePlay>();
    return found.empty() ? nullptr : found.front();
  }

  LevelFixture f_;
};

TEST_F(PuzzlePlayTest, FreePlayPlaysTheCodesBoardTurnsBothWaysAndCostsNothing) {
  const PuzzleSpec spec{5, 5, true, 1234};
  const int32_t hearts = Progress().Hearts();
  Open({PuzzleMode::FreePlay, spec, std::nullopt});
  ASSERT_TRUE(f_.player);
  EXPECT_TRUE(f_.player->FreePlay());
  const BoardState expected = BoardFromLevel(*PuzzleLevel(spec));
  EXPECT_TRUE(f_.player->State().board.wraps);
  EXPECT_EQ(f_.player->State().board.patterns, expected.patterns);
  EXPECT_EQ(f_.player->State().board.angles, expected.angles);
  EXPECT_EQ(f_.player->State().board.types, expected.types);
  // The generator's line of the code, and the board in play in the same form: the same cells but
  // the source, which a level always starts at angle 0.
  const std::string text = PuzzleBoardText();
  const size_t split = text.find('\n');
  ASSERT_NE(split, std::string::npos) << text;
  const levelgen::PlacedBoard made = levelgen::BoardForPuzzle(5, 5, true, 1234);
  const std::string generated = text.substr(0, split + 1), inPlay = text.substr(split + 1);
  EXPECT_EQ(generated, levelgen::BoardLine(made.net, made.placed));
  ASSERT_EQ(inPlay.size(), generated.size());
  EXPECT_EQ(inPlay.substr(inPlay.rfind(':')), generated.substr(generated.rfind(':')));
  const size_t source = static_cast<size_t>(made.net.source), head = generated.find(':') + 1;
  for (size_t i = 0; i < 25; ++i)
    if (i != source) EXPECT_EQ(inPlay[head + i], generated[head + i]) << "cell " << i;

  // Turned back, then forward again: the angle and the pattern return, each press a turn.
  const size_t cell = f_.player->State().board.Index(1, 1);
  const int32_t angle = f_.player->State().board.angles[cell];
  const SideMask pattern = f_.player->State().board.patterns[cell];
  TapBack(1, 1);
  EXPECT_EQ(f_.player->State().board.angles[cell], NormalizeAngle(angle + 90));
  EXPECT_EQ(f_.player->State().board.patterns[cell], ShiftClockwise(pattern, 3));
  f_.Tap(1, 1);
  EXPECT_EQ(f_.player->State().board.angles[cell], angle);
  EXPECT_EQ(f_.player->State().moves, 2);

  Solve();
  ASSERT_TRUE(Play());
  EXPECT_TRUE(Play()->solved());
  EXPECT_FALSE(f_.gameController->results().Won()) << "a puzzle is no level: nothing is scored";
  EXPECT_EQ(Progress().Hearts(), hearts);
  EXPECT_EQ(Progress().Score(), 0);
  ForgetCurrentStats();  // what the file holds
  EXPECT_EQ(CurrentStats().freePlay["5x5w"].solved, 1);
}

TEST_F(PuzzlePlayTest, ARightClickTurnsBackWhileLockAndUndoWorkAsInALevel) {
  Open({PuzzleMode::FreePlay, PuzzleSpec{5, 5, false, 99}, std::nullopt});
  ASSERT_TRUE(f_.player);
  const size_t cell = f_.player->State().board.Index(1, 1);
  ASSERT_NE(f_.player->State().board.types[cell], kTileBlank);
  const int32_t angle = f_.player->State().board.angles[cell];
  Tile* tile = f_.TileAt(1, 1);
  const float shown = tile->rotationTile.AngleZ();
  f_.RightClick(1, 1);
  EXPECT_EQ(f_.player->State().board.angles[cell], NormalizeAngle(angle + 90));
  EXPECT_FALSE(f_.player->IsLocked(static_cast<int64_t>(cell))) << "in free play a right click is no lock";
  EXPECT_EQ(f_.player->State().moves, 1);
  ASSERT_TRUE(f_.player->Undo());
  EXPECT_EQ(f_.player->State().board.angles[cell], angle);
  EXPECT_NEAR(tile->rotationTile.AngleZ(), shown, 0.01f) << "the tile turns back the way it came";
  EXPECT_EQ(f_.player->State().moves, 1) << "an undo gives no turn back";
  f_.player->ToggleLock(*tile);
  f_.Tap(1, 1);
  TapBack(1, 1);
  f_.RightClick(1, 1);
  EXPECT_EQ(f_.player->State().board.angles[cell], angle) << "a locked tile takes no turn either way";
  EXPECT_TRUE(f_.player->IsLocked(static_cast<int64_t>(cell)));
}

TEST_F(PuzzlePlayTest, TheDaysPuzzleIsKeptAsPlayedAndOpensAsItWasLeft) {
  const CalendarDate today = *CalendarDate::Parse("2027-01-06");
  SetToday(today);
  OpenDailyPuzzle(f_.engine);
  f_.Frames(2);
  f_.player = Player::instance.get();
  ASSERT_TRUE(f_.player);
  EXPECT_EQ(CurrentPuzzle().spec, DailySpec(today));
  const std::vector<int32_t> start = f_.player->State().board.angles;
  f_.Tap(0, 0);
  f_.Frames(1);
  TapBack(2, 3);
  f_.Frames(1);
  const std::vector<int32_t> left = f_.player->State().board.angles;
  ASSERT_NE(left, start);

  // The game closed and opened again the same day: the file holds the board as it was left.
  ForgetCurrentStats();
  ASSERT_TRUE(CurrentStats().dailyInProgress);
  EXPECT_EQ(CurrentStats().dailyInProgress->angles, left);
  EXPECT_EQ(CurrentStats().dailyInProgress->turns, 2);
  OpenDailyPuzzle(f_.engine);
  f_.Frames(2);
  f_.player = Player::instance.get();
  EXPECT_EQ(f_.player->State().board.angles, left);
  EXPECT_EQ(f_.player->State().moves, 2);

  // Another day opens its own puzzle from its start.
  SetToday(today.Next());
  OpenDailyPuzzle(f_.engine);
  f_.Frames(2);
  f_.player = Player::instance.get();
  EXPECT_EQ(f_.player->State().board.angles, BoardFromLevel(*PuzzleLevel(DailySpec(today.Next()))).angles);
  EXPECT_EQ(f_.player->State().moves, 0);

  // The day's puzzle restarted: from its start, what was kept dropped.
  SetToday(today);
  OpenDailyPuzzle(f_.engine);
  f_.Frames(2);
  ASSERT_TRUE(Play());
  Play()->Restart();
  f_.Frames(2);
  f_.player = Player::instance.get();
  EXPECT_EQ(f_.player->State().board.angles, start);
  EXPECT_FALSE(CurrentStats().dailyInProgress);

  Solve();
  EXPECT_TRUE(CurrentStats().DailySolved(today));
  EXPECT_EQ(CurrentStats().Streak(today), 1);
  Play()->Share();
  EXPECT_FALSE(f_.device.SharedText().empty());
}

TEST(DailySpecTest, OneBoardPerDateNineByNineWrappingOnSundays) {
  const CalendarDate first = *CalendarDate::Parse("2027-01-01");
  std::set<uint32_t> seeds;
  for (int d = 0; d < 60; ++d) {
    const CalendarDate day = first.Next(d);
    const PuzzleSpec spec = DailySpec(day);
    EXPECT_EQ(spec, DailySpec(day));
    EXPECT_EQ(spec.columns, 9);
    EXPECT_EQ(spec.rows, 9);
    EXPECT_EQ(spec.wraps, day.Weekday() == 0) << day.ToString();
    EXPECT_LT(spec.seed, kPuzzleSeedCount);
    seeds.insert(spec.seed);
  }
  EXPECT_EQ(seeds.size(), 60u);
  EXPECT_TRUE(DailySpec(*CalendarDate::Parse("2027-01-03")).wraps);  // a Sunday
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST(StatsTextTest, ShowsEverySizePlayedWithItsTimesAndTheDailyCounts) {
  Stats s;
  for (int32_t seconds : {200, 100, 150}) s.RecordFreePlay("9x9", seconds);
  s.RecordFreePlay("5x5w", 42);
  s.RecordFreePlay("10x14", 300);
  s.RecordFreePlay("5x5", 30);
  s.RecordDaily(*CalendarDate::Parse("2027-01-01"), 90);
  s.RecordDaily(*CalendarDate::Parse("2027-01-02"), 80);
  const std::string text = StatsText(s, Progress(), *CalendarDate::Parse("2027-01-03"));
  // Without a text resource the keys stand for their texts.
  EXPECT_NE(text.find("9 x 9: 3 StatsSolved, StatsBest 1:40, StatsMedian 2:30"), std::string::npos) << text;
  EXPECT_NE(text.find("5 x 5, FreePlayWrapShort: 1 StatsSolved, StatsBest 0:42"), std::string::npos) << text;
  EXPECT_NE(text.find("DailyStreak 2, StatsLongest 2, StatsDays 2, StatsBest 1:20"), std::string::npos) << text;
  EXPECT_EQ(text.find("StatsNoneYet"), std::string::npos) << text;
  // Smaller boards first, a flat board before its wrapping one.
  const size_t small = text.find("5 x 5:"), wrapped = text.find("5 x 5, FreePlayWrapShort"), nine = text.find("9 x 9:"),
               large = text.find("10 x 14:");
  ASSERT_NE(large, std::string::npos) << text;
  EXPECT_LT(small, wrapped) << text;
  EXPECT_LT(wrapped, nine) << text;
  EXPECT_LT(nine, large) << text;
  EXPECT_NE(StatsText(Stats{}, Progress(), *CalendarDate::Parse("2027-01-03")).find("StatsNoneYet"), std::string::npos);
}

}  // namespace
}  // namespace gh
