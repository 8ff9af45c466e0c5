#pragma once
// Level starts and ends, and the player's hearts, stars and used hints, as the game
// reports them to the analytics services in force (platform/analytics.h).

#include <cstdint>
#include <string>

#include "board/level_result.h"
#include "platform/analytics.h"

namespace gh {

// Names of the player properties kept by the profile service.
inline constexpr const char* kHeartsProperty = "Hearts";
inline constexpr const char* kStarsProperty = "Stars";
inline constexpr const char* kUsedCluesProperty = "Used Clues";

class AnalyticsController {
 public:
  // `lvlName` in the form "<section> <number from 1>", see LevelResultName.
  static void StartLevelProgress(const std::string& lvlName);
  static void EndLevelProgress(const LevelResultData& data);

  // Stars the player paid for extra time: the first grant is free (a video), every
  // later one costs 5.
  static int32_t StarsSpentOnExtraTime(int32_t usedExtraTime);
  // The parameters of the level end event.
  static ProgressionEndParams LevelEndParams(const LevelResultData& data);

  // Player properties. The decreases take the count held before the change and send
  // nothing while it is 0 or less, so the service never sees less than the game holds.
  static void ResetPlayerProperties();  // first start: clear all, "Used Clues" = 0
  static void HeartsSet(int32_t value);
  static void HeartsAdded(int32_t amount);
  static void HeartsTaken(int32_t amount, int32_t heartsBefore);
  static void StarsSet(int32_t value);
  static void StarsAdded(int32_t amount);
  static void StarsSpent(int32_t amount, int32_t starsBefore);
  static void ClueUsed();
};

}  // namespace gh
