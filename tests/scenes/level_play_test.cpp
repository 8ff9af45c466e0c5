// Every shipped level, played in a real level scene by the least taps, is won.
#include <gtest/gtest.h>

#include "board/level_data.h"
#include "platform/assets.h"
#include "scenes/script_support.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

TEST(ShippedLevels, EachIsWonByTheLeastTapsThroughRealTaps) {
  Loaded<Catalogue> catalogue = LoadCatalogueFile(AssetsDir() / "levels" / "catalogue.json");
  ASSERT_TRUE(catalogue) << catalogue.error;
  int played = 0;
  for (const LevelController& section : catalogue->sections) {
    for (int32_t n = 0; n < section.maxLevel; ++n) {
      Loaded<LevelData> level = LoadLevelFile(AssetsDir() / "levels" / LevelFileName({section.levelType, n}));
      ASSERT_TRUE(level) << level.error;
      LevelFixture f;
      f.Load(*level);
      f.Frames(1);
      // A level that starts won would pass the last check without a single tap, so that case is
      // ruled out first.
      ASSERT_FALSE(f.gameController->results().Won()) << LevelSceneName({section.levelType, n}) << " starts solved";
      int taps = 0;
      while (auto next = NextSolutionTap()) {
        f.Tap(next->first, next->second);
        // The 400th tap fails the test, which also ends the loop if the solution never runs out of
        // taps.
        ASSERT_LT(++taps, 400) << LevelSceneName({section.levelType, n});
      }
      f.Frames(3);
      EXPECT_TRUE(f.gameController->results().Won())
          << LevelSceneName({section.levelType, n}) << " after " << taps << " taps";
      ++played;
    }
  }
  // The total catches an empty or shortened catalogue, for which the loops above would run less
  // often and still pass.
  EXPECT_EQ(played, 200);
}

}  // namespace
}  // namespace gh
