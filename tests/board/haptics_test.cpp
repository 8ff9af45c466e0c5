// The short vibrations of play: one on each turn of a tile (not of a blank cell), a longer
// one on the win, none at all once the player turned vibration off.
#include "audio/haptics.h"

#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

LevelData OneTurnFromTheWin() {
  return MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, L}},
                    {{kTileBlank, 0}, {kTileBlank, 0}, {kTileBlank, 0}}});
}

TEST(Haptics, ATurnBuzzesBrieflyAndTheWinLonger) {
  LevelFixture f;
  f.Load(OneTurnFromTheWin());
  f.Frames(2);
  EXPECT_TRUE(VibrationOn()) << "on when the preference is missing";
  f.Tap(1, 1);
  f.Frames(30);
  EXPECT_TRUE(f.device.vibrations.empty()) << "a blank cell turns without a buzz";
  f.Tap(0, 1);
  f.Frames(60);
  ASSERT_TRUE(f.gameController->results().Won());
  EXPECT_EQ(f.device.vibrations, (std::vector<int>{kTurnVibrationMs, kWinVibrationMs}));
}

TEST(Haptics, TurnedOffNothingBuzzesAndTheChoiceIsKept) {
  LevelFixture f;
  SetVibrationOn(false);
  EXPECT_EQ(PreferenceStore::Current().GetInt(kVibrationPreference, -1), 0);
  f.Load(OneTurnFromTheWin());
  f.Frames(2);
  f.Tap(0, 1);
  f.Frames(60);
  ASSERT_TRUE(f.gameController->results().Won());
  EXPECT_TRUE(f.device.vibrations.empty());
  SetVibrationOn(true);
  EXPECT_EQ(PreferenceStore::Current().GetInt(kVibrationPreference, -1), 1);
}

}  // namespace
}  // namespace gh
