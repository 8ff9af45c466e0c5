// Heart regeneration while the game runs, and the countdown text.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/heart_timer.h"
#include "progress/save_file.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// These tests run the real heart routine in simulated time and check hearts, countdown, level bar
// text and the save file on disk. Seconds moves the frozen clock and the engine forward together,
// so the countdown and the save timestamps share one timeline. The clock member comes before the
// level fixture, so time is already frozen when the engine starts. Each case sets a heart count
// and a short or long timer, then steps and reads the result.
class Regeneration : public ::testing::Test {
 protected:
  // One step of the routine per real second.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      Clock::Advance(TimeSpan::FromSeconds(1));
      f.engine.Step(1.0f);
    }
  }
  // Reads the file, not the progress in memory. With no loadable save it returns a default
  // DateTime, so a first save also shows up as a change.
  DateTime LastSave() {
    auto saved = LoadSaveFile();
    return saved ? saved->holder.lastSaveTime : DateTime();
  }
  ScopedFrozenClock clock{DateTime(2026, 6, 1, 9, 0, 0, DateTimeKind::Utc)};
  LevelFixture f;
};

TEST_F(Regeneration, TheLastSecondAddsAHeartRestartsTheTimerAndSaves) {
  Progress().SetHearts(4, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromSeconds(3); });
  // Timer 3 s: two steps leave 1 s and still 4 hearts; the third gives heart five and restarts the
  // timer at 30 minutes.
  Seconds(2);
  EXPECT_EQ(Progress().RegenHeartsTimer(), TimeSpan::FromSeconds(1));
  EXPECT_EQ(Progress().Hearts(), 4);
  Seconds(1);
  EXPECT_EQ(Progress().Hearts(), 5);
  EXPECT_EQ(Progress().RegenHeartsTimer(), TimeSpan::FromMinutes(30));
  EXPECT_EQ(LastSave(), Clock::Now());
  Seconds(10);
  EXPECT_EQ(Progress().Hearts(), 5);
  EXPECT_EQ(Progress().RegenHeartsTimer(), TimeSpan::FromMinutes(30)) << "full: the timer stands still";
}

TEST_F(Regeneration, TheLevelBarShowsAHeartThatCameBackDuringTheLevel) {
  Text* count = f.engine.CreateObject("HeartCount", f.gameController->object())->AddComponent<Text>();
  f.gameController->heartCount = count;
  Progress().SetHearts(3, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromSeconds(2); });
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 90}}}));
  f.Frames(1);
  EXPECT_EQ(count->text, "3");
  // One step more than the 2-second timer needs; the restarted timer is far from a second heart,
  // so the count is exactly 4.
  Seconds(3);
  ASSERT_EQ(Progress().Hearts(), 4);
  EXPECT_EQ(count->text, "4");
  // And one spent elsewhere (the last heart of a restart) shows at once too.
  Progress().DecreaseHearts(4);
  f.Frames(1);
  EXPECT_EQ(count->text, "0");
}

TEST_F(Regeneration, SavesEveryThirtyStepsWhileHeartsAreMissing) {
  Progress().SetHearts(3, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromMinutes(10); });
  // The routine took its first step when the controller started; count from there.
  const TimeSpan start = Progress().RegenHeartsTimer();
  std::vector<DateTime> saves;
  DateTime last = LastSave();
  // Any 90 consecutive steps hold three saves 30 steps apart, so only the gaps are checked, not
  // when the first falls. The timer goes from about 10 minutes to 8:30 and never reaches zero, so
  // no returning heart adds a save.
  for (int i = 0; i < 90; ++i) {
    Seconds(1);
    if (LastSave() != last) {
      last = LastSave();
      saves.push_back(last);
    }
  }
  EXPECT_EQ(Progress().RegenHeartsTimer(), start - TimeSpan::FromSeconds(90));
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[1] - saves[0], TimeSpan::FromSeconds(30));
  EXPECT_EQ(saves[2] - saves[1], TimeSpan::FromSeconds(30));
}

TEST_F(Regeneration, AboveTheMaximumNothingCountsAndTheTextSaysFilled) {
  Progress().SetHearts(8, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromMinutes(12); });
  Seconds(5);
  EXPECT_EQ(Progress().Hearts(), 8);
  EXPECT_EQ(Progress().RegenHeartsTimer(), TimeSpan::FromMinutes(12));
  EXPECT_EQ(HeartTimerText(), LocalizedText("Filled"));
}

TEST(HeartTimerText, MinutesAndTwoDigitSeconds) {
  LevelFixture f;
  // Two hearts is below full; at or above it the text would not be a countdown.
  Progress().SetHearts(2, false);
  struct Case {
    TimeSpan timer;
    const char* text;
  };
  // Minutes are not padded but seconds are: 7 * 60 + 5 = 425 s gives "7:05".
  const Case cases[] = {{TimeSpan::FromSeconds(9), "0:09"},
                        {TimeSpan::FromMinutes(30), "30:00"},
                        {TimeSpan::FromSeconds(7 * 60 + 5), "7:05"}};
  for (const Case& c : cases) {
    testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = c.timer; });
    EXPECT_EQ(HeartTimerText(), c.text);
  }
}

}  // namespace
}  // namespace gh
