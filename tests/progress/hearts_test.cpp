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
  f.gameController->bar().Wire({.hearts = count});
  Progress().SetHearts(3, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromSeconds(2); });
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 90}}}));
  f.Frames(1);
  EXPECT_EQ(count->text, "3");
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

// Away from the game (a phone's other application, a hidden page, a paused game, a desktop
// window out of focus), the hearts come back as for a game closed as long, once back.
TEST(HeartsWhileAway, TheTimeAwayIsCreditedOnReturnAsAtStartUp) {
  enum class Way { Focus, Pause, HiddenPage };
  struct Case {
    const char* name;
    Way way;
    TimeSpan away;    // the wall clock while away (negative: set back)
    int loopSeconds;  // seconds the main loop still ran meanwhile
    int32_t hearts;   // back, with 2 hearts and 10 minutes on the timer when leaving
    TimeSpan timer;
  };
  auto minutes = [](double n) { return TimeSpan::FromMinutes(n); };
  const Case cases[] = {
      {"25 minutes out of focus", Way::Focus, minutes(25), 0, 3, minutes(15)},
      {"25 minutes paused", Way::Pause, minutes(25), 0, 3, minutes(15)},
      {"25 minutes hidden: focus and pause both, counted once", Way::HiddenPage, minutes(25), 0, 3, minutes(15)},
      {"70 minutes: full, and no more than full", Way::Pause, minutes(70), 0, 5, minutes(30)},
      {"a day: the same cap", Way::HiddenPage, minutes(60 * 24), 0, 5, minutes(30)},
      {"the clock set back an hour: nothing", Way::Pause, minutes(-60), 0, 2, minutes(10)},
      {"out of focus while the loop ran on: the countdown's own seconds only", Way::Focus, TimeSpan::FromSeconds(90),
       90, 2, minutes(10) - TimeSpan::FromSeconds(90)},
      {"25 minutes, of which the loop ran one: the rest is credited", Way::Focus, minutes(25), 60, 3, minutes(15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFrozenClock clock{DateTime(2026, 6, 1, 9, 0, 0, DateTimeKind::Utc)};
    LevelFixture f;
    f.Frames(1);  // the countdown's first step is taken
    Progress().SetHearts(2, false);
    testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromMinutes(10); });
    const bool focus = c.way != Way::Pause, pause = c.way != Way::Focus;
    if (focus) f.engine.SetFocus(false);
    if (pause) f.engine.SetApplicationPaused(true);
    for (int i = 0; i < c.loopSeconds; ++i) {
      Clock::Advance(TimeSpan::FromSeconds(1));
      f.engine.Step(1.0f);
    }
    Clock::Advance(c.away - TimeSpan::FromSeconds(c.loopSeconds));
    if (pause) f.engine.SetApplicationPaused(false);
    if (focus) f.engine.SetFocus(true);
    EXPECT_EQ(Progress().Hearts(), c.hearts);
    EXPECT_EQ(Progress().RegenHeartsTimer(), c.timer);
    if (c.hearts != 2) {
      auto saved = LoadSaveFile();
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->holder.hearts, c.hearts) << "saved as it came back";
    }
    // A second return without going away again credits nothing more.
    Clock::Advance(minutes(30));
    f.engine.SetFocus(true);
    f.engine.SetApplicationPaused(false);
    EXPECT_EQ(Progress().Hearts(), c.hearts);
  }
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
