// The level bar's counters on their own: what they read, when they warn, when they pulse.
#include "flow/level_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace gh {
namespace {

struct CounterCase {
  int32_t left;
  bool frozen;  // the level ended before the count was shown
  const char* shown;
  bool warning, pulsing;
};

// Time warns from 10 s left, moves from 3; a counter pulses while some are left and the
// level goes on; an empty or negative count reads 0.
TEST(LevelBarCounters, WarnNearTheEndAndPulseOnlyWhileSomeAreLeft) {
  const CounterCase time[] = {
      {11, false, "11", false, false}, {10, false, "10", true, true}, {1, false, "1", true, true},
      {0, false, "0", true, false},    {-3, false, "0", true, false}, {5, true, "5", true, false},
      {30, true, "30", false, false},
  };
  const CounterCase moves[] = {
      {4, false, "4", false, false}, {3, false, "3", true, true}, {0, false, "0", true, false},
      {-1, false, "0", true, false}, {2, true, "2", true, false},
  };
  for (const CounterCase& c : time) {
    SCOPED_TRACE("time " + std::to_string(c.left));
    LevelBar bar;
    if (c.frozen) bar.FreezeCounters();
    bar.SetTimer(c.left);
    EXPECT_EQ(bar.TimeShown(), c.shown);
    EXPECT_EQ(bar.TimeWarning(), c.warning);
    EXPECT_EQ(bar.TimePulses(), c.pulsing);
    EXPECT_FALSE(bar.StepWarning()) << "the other counter is left alone";
  }
  for (const CounterCase& c : moves) {
    SCOPED_TRACE("moves " + std::to_string(c.left));
    LevelBar bar;
    if (c.frozen) bar.FreezeCounters();
    bar.SetStep(c.left);
    EXPECT_EQ(bar.MovesShown(), c.shown);
    EXPECT_EQ(bar.StepWarning(), c.warning);
    EXPECT_EQ(bar.StepPulses(), c.pulsing);
    EXPECT_FALSE(bar.TimeWarning()) << "the other counter is left alone";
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
