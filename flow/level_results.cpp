// A level's end: the result scored and saved, the win panel shown after its pause, the
// lose panel, the retry.

#include "flow/level_results.h"

#include "audio/sound_manager.h"
#include "flow/result_panels.h"
#include "menus/map.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/persistent.h"
#include "progress/analytics_controller.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "services/ads_manager.h"

namespace gh {

void LevelResults::Win(LevelResultData result) {
  won_ = true;
  const LevelId level = CurrentLevel();
  DataState& progress = Progress();
  const DataState::WinOutcome outcome = progress.RecordWin(level.section, level.number, result.levelStars);
  // The score that came with the result is replaced by what the progress awarded, so RecordWin has
  // to run before analytics are told.
  result.score = outcome.awarded;
  AnalyticsController::EndLevelProgress(result);
  // Asked only after the win is recorded, since the stars just won may be what makes an upgrade
  // affordable.
  ShowMapUpgrade(MapUpgradeAvailable());
  progress.SaveOrLog("the level result");
  // A wait left from an earlier win is dropped first, so at most one win panel is on its way.
  host_.StopRoutine(winPanel_);
  winPanel_ = host_.StartRoutine(ShowWinPanel(result.levelStars));
}

Routine LevelResults::ShowWinPanel(int32_t stars) {
  co_await WaitSeconds{2.0f};
  if (GameOverUIController* panels = Persistent<GameOverUIController>()) panels->Win(stars);
}

void LevelResults::Lose() {
  if (GameOverUIController* panels = Persistent<GameOverUIController>()) panels->Lose();
}

bool MapUpgradeAvailable() {
  const Map* map = Persistent<Map>();
  return map && map->UpgradeAvailable();
}

void LevelResults::ShowMapUpgrade(bool offered) {
  // Kept even when no button is wired, so MapUpgradeShown still answers.
  mapUpgradeShown_ = offered;
  if (views_.mapButton) views_.mapButton->SetBool("mapUpdate", offered);
}

void LevelResults::Repeat() {
  // The wait runs on the persistent controller, not on the scene. Left running, it would show the
  // win panel over the level that has just been started again.
  CancelWinPanel();
  SoundManager::Play(SoundType::Reload, 0.2f);
  host_.engine().LoadScene(host_.engine().activeSceneName());
}

void LevelResults::RetryLevelForADs() {
  if (ADSManager* ads = Persistent<ADSManager>()) ads->ShowRewardedVideo(Rewards::RetryLevel, [] {});
}

}  // namespace gh
