// The level bar's counters on their own: what they read, when they warn, when they pulse.
#include "flow/level_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace gh {
namespace {

struct CounterCase {
  bool time;  // the time counter, else the moves counter
  int32_t left;
  bool frozen;  // the level ended before the count was shown
  const char* shown;
  bool warning, pulsing;
};

// Time warns from 10 s left, moves from 3; a counter pulses while some are left and the
// level goes on; an empty or negative count reads 0.
TEST(LevelBarCounters, WarnNearTheEndAndPulseOnlyWhileSomeAreLeft) {
  const CounterCase cases[] = {
      {true, 11, false, "11", false, false}, {true, 10, false, "10", true, true},  {true, 1, false, "1", true, true},
      {true, 0, false, "0", true, false},    {true, -3, false, "0", true, false},  {true, 5, true, "5", true, false},
      {true, 30, true, "30", false, false},  {false, 4, false, "4", false, false}, {false, 3, false, "3", true, true},
      {false, 0, false, "0", true, false},   {false, -1, false, "0", true, false}, {false, 2, true, "2", true, false},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE((c.time ? "time " : "moves ") + std::to_string(c.left) + (c.frozen ? " after the end" : ""));
    LevelBar bar;
    if (c.frozen) bar.FreezeCounters();
    c.time ? bar.SetTimer(c.left) : bar.SetStep(c.left);
    EXPECT_EQ(c.time ? bar.TimeShown() : bar.MovesShown(), c.shown);
    EXPECT_EQ(c.time ? bar.TimeWarning() : bar.StepWarning(), c.warning);
    EXPECT_EQ(c.time ? bar.TimePulses() : bar.StepPulses(), c.pulsing);
    EXPECT_FALSE(c.time ? bar.StepWarning() : bar.TimeWarning()) << "the other counter is left alone";
  }
}

TEST(LevelBarCounters, AnEndedLevelsCounterKeepsItsWarningButStopsPulsing) {
  LevelBar bar;
  bar.SetTimer(8);
  bar.SetStep(2);
  ASSERT_TRUE(bar.TimePulses() && bar.StepPulses());
  bar.FreezeCounters();
  EXPECT_TRUE(bar.TimeWarning());
  EXPECT_TRUE(bar.StepWarning());
  EXPECT_FALSE(bar.TimePulses());
  EXPECT_FALSE(bar.StepPulses());
  bar.SetTimer(7);
  EXPECT_FALSE(bar.TimePulses()) << "a count shown after the end does not start it again";
}

}  // namespace
}  // namespace gh
