// A level's end: the result scored and saved, the win panel shown after its pause, the
// lose panel, the retry.

#include "audio/sound_manager.h"
#include "flow/game_controller.h"
#include "flow/result_panels.h"
#include "menus/map.h"
#include "platform/animation.h"
#include "platform/persistent.h"
#include "progress/analytics_controller.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "services/ads_manager.h"

namespace gh {

void GameController::Win(LevelResultData result) {
  TipButtonShine(false);
  win = true;
  FreezeCounters();
  const LevelId level = CurrentLevel();
  DataState& progress = Progress();
  const DataState::WinOutcome outcome = progress.RecordWin(level.section, level.number, result.levelStars);
  result.score = outcome.awarded;
  AnalyticsController::EndLevelProgress(result);
  StoryButtonAnim(MapUpgradeAvailable());
  progress.SaveOrLog("the level result");
  StopRoutine(winPanelCo_);
  winPanelCo_ = StartRoutine(ShowWinPanel(result.levelStars));
}

Routine GameController::ShowWinPanel(int32_t stars) {
  co_await WaitSeconds{2.0f};
  if (GameOverUIController* panels = Persistent<GameOverUIController>()) panels->Win(stars);
}

void GameController::Lose() {
  TipButtonShine(false);
  FreezeCounters();
  if (GameOverUIController* panels = Persistent<GameOverUIController>()) panels->Lose();
}

bool GameController::MapUpgradeAvailable() const {
  const Map* map = Persistent<Map>();
  return map && map->UpgradeAvailable();
}

void GameController::StoryButtonAnim(bool value) {
  mapUpdate = value;
  if (storyStartButton) storyStartButton->SetBool("mapUpdate", value);
}

void GameController::Repeat() {
  StopRoutine(winPanelCo_);
  SoundManager::Play(SoundType::Reload, 0.2f);
  engine().LoadScene(engine().activeSceneName());
}

void GameController::RetryLevelForADs() {
  if (ADSManager* ads = Persistent<ADSManager>()) ads->ShowRewardedVideo(Rewards::RetryLevel, [] {});
}

}  // namespace gh
