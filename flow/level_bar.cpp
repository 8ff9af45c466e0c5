// The level's bar: its title, the time and move counters with their warnings, and the
// hearts it shows.

#include <fmt/format.h>

#include <utility>

#include "board/player.h"
#include "flow/game_controller.h"
#include "localization/ui_localization.h"
#include "platform/animation.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

// Shows the bar for the level that just started: the counters its rules count, its title,
// the hearts and the free hints.
void GameController::ShowLevelBar() {
  if (Player* player = Player::instance.get()) levelNumber = player->LevelNumber();
  countersFrozen_ = false;
  if (TopPanel) TopPanel->SetActive(true);
  const GameType game = CurrentGameType();
  const bool showTime = game == GameType::Time || game == GameType::TimeAndStep;
  const bool showSteps = game == GameType::Step || game == GameType::TimeAndStep;
  for (auto [counter, shown] : {std::pair{timeCounter, showTime}, std::pair{stepCounter, showSteps}})
    if (counter && counter->object()->parent()) counter->object()->parent()->SetActive(shown);
  ShowLevelTitle();
  UpdateScore();
  if (freeHint && Progress().FreeHint() > 0) freeHint->text = fmt::format("{}", Progress().FreeHint());
  ShowFreeHintBadge();
}

void GameController::SetTimer(int32_t time) {
  timeCounterText = time <= 0 ? "0" : fmt::format("{}", time);
  if (timeCounter) timeCounter->text = timeCounterText;
  ShowCounterWarning(timeCounter, timeWarning_, time <= kTimeWarningSeconds, time > 0 && !countersFrozen_);
}

void GameController::SetStep(int32_t moves) {
  stepCounterText = moves <= 0 ? "0" : fmt::format("{}", moves);
  if (stepCounter) stepCounter->text = stepCounterText;
  ShowCounterWarning(stepCounter, stepWarning_, moves <= kMovesWarning, moves > 0 && !countersFrozen_);
}

void GameController::ShowCounterWarning(Text* counter, CounterWarning& state, bool shown, bool pulsing) {
  pulsing = pulsing && shown;
  if (state.shown == shown && state.pulsing == pulsing) return;
  state = {shown, pulsing};
  if (!counter) return;
  counter->color = shown ? counterWarningColor : counterTextColor;
  SceneObject* display = counter->object()->parent();
  if (!display) return;
  if (auto* pill = display->GetComponent<UiImage>()) pill->sprite = shown ? counterWarningPillSprite : counterPillSprite;
  for (SceneObject* part : display->children())
    if (auto* icon = part->GetComponent<UiImage>()) icon->color = shown ? counterWarningColor : counterIconColor;
  if (auto* pulse = display->GetComponent<AnimationController>()) pulse->SetBool("warning", pulsing);
}

void GameController::FreezeCounters() {
  countersFrozen_ = true;
  ShowCounterWarning(timeCounter, timeWarning_, timeWarning_.shown, false);
  ShowCounterWarning(stepCounter, stepWarning_, stepWarning_.shown, false);
}

void GameController::UpdateScore() {
  shownHearts_ = Progress().Hearts();
  if (heartCount) heartCount->text = fmt::format("{}", shownHearts_);
}

std::string GameController::LevelTitle() const {
  return LocalizedText("Level") + fmt::format("{}", OverallLevelNumber(CurrentSection(), levelNumber));
}

void GameController::ShowLevelTitle() {
  GameManager* gm = Persistent<GameManager>();
  if (!levelNameTextContainer || !gm) return;
  for (SceneObject* c : levelNameTextContainer->children())
    if (c->activeSelf()) c->SetActive(false);
  if (SceneObject* title = levelNameTextContainer->child(static_cast<size_t>(gm->levelType))) {
    title->SetActive(true);
    if (Text* t = title->GetComponent<Text>()) t->text = LevelTitle();
  }
}

}  // namespace gh
