/*
 * Turns level starts, level ends and changes of hearts, stars and used clues into calls on the
 * profile and progression services. The methods are static and keep no state, so what is needed to
 * judge a change comes in as arguments. Level events go to both services, the profile first, while
 * the counters reach the profile alone, either as absolute values or as increments on what it
 * holds.
 */
#include "progress/analytics_controller.h"

#include "platform/log.h"

namespace gh {

void AnalyticsController::StartLevelProgress(const std::string& lvlName) {
  LogInfo("analytics: level start \"{}\"", lvlName);
  ProfileService().StartProgression(lvlName);
  ProgressionService().Progression(ProgressionStatus::Start, lvlName);
}

int32_t AnalyticsController::StarsSpentOnExtraTime(int32_t usedExtraTime) {
  // With 0 used the formula alone would give -5, which the first branch prevents; 3 used give 5 *
  // 3 - 5 = 10.
  return usedExtraTime <= 1 ? 0 : 5 * usedExtraTime - 5;
}

ProgressionEndParams AnalyticsController::LevelEndParams(const LevelResultData& data) {
  ProgressionEndParams params;
  params.duration = data.duration;
  params.success = data.isWin;
  params.spent = {{"Extra Time", data.usedExtraTime},
                  {"Tips", data.usedTips},
                  {"Stars", StarsSpentOnExtraTime(data.usedExtraTime)}};
  params.earned = {{"levelStars", data.levelStars}, {"Stars", data.score}};
  return params;
}

void AnalyticsController::EndLevelProgress(const LevelResultData& data) {
  LogInfo("analytics: level end \"{}\" ({})", data.levelName, data.isWin ? "won" : "lost");
  ProgressionEndParams params = LevelEndParams(data);
  LogInfo("analytics: progression \"{}\" ended", data.levelName);
  ProfileService().EndProgression(data.levelName, params);
  // Comes after EndProgression, so the end event has been handed over before the flush runs.
  ProfileService().Flush();
  ProgressionService().Progression(data.isWin ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                   data.levelName, data.levelStars);
}

void AnalyticsController::ResetPlayerProperties() {
  ProfileService().ClearProperties();
  ProfileService().SetProperty(kUsedCluesProperty, 0);
}

void AnalyticsController::HeartsSet(int32_t value) { ProfileService().SetProperty(kHeartsProperty, value); }

void AnalyticsController::HeartsAdded(int32_t amount) { ProfileService().IncrementProperty(kHeartsProperty, amount); }

void AnalyticsController::HeartsTaken(int32_t amount, int32_t heartsBefore) {
  if (heartsBefore <= 0) return;
  // Widened before the negation, because negating INT32_MIN in 32 bits would overflow.
  ProfileService().IncrementProperty(kHeartsProperty, -static_cast<int64_t>(amount));
}

void AnalyticsController::StarsSet(int32_t value) { ProfileService().SetProperty(kStarsProperty, value); }

void AnalyticsController::StarsAdded(int32_t amount) { ProfileService().IncrementProperty(kStarsProperty, amount); }

void AnalyticsController::StarsSpent(int32_t amount, int32_t starsBefore) {
  if (starsBefore <= 0) return;
  ProfileService().IncrementProperty(kStarsProperty, -static_cast<int64_t>(amount));
}

void AnalyticsController::ClueUsed() { ProfileService().IncrementProperty(kUsedCluesProperty, 1); }

}  // namespace gh
