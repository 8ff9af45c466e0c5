// The level's bar: its title, the time and move counters with their warnings, and the
// hearts it shows.

#include "flow/level_bar.h"

#include <fmt/format.h>

#include <utility>

#include "board/game_numbers.h"
#include "localization/ui_localization.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

void LevelBar::Wire(Views views) { views_ = std::move(views); }

void LevelBar::Show() {
  // A level that ended left its counters frozen. Without this reset SetTimer and SetStep could no
  // longer make them pulse in the new level.
  countersFrozen_ = false;
  if (views_.panel) views_.panel->SetActive(true);
  const GameType game = CurrentGameType();
  const bool showTime = CountsTime(game);
  const bool showSteps = CountsMoves(game);
  // The parent is switched, not the number itself, so a counter that these rules don't count goes
  // away together with its pill and icons.
  for (auto [counter, shown] : {std::pair{views_.time, showTime}, std::pair{views_.moves, showSteps}})
    if (counter && counter->object()->parent()) counter->object()->parent()->SetActive(shown);
  ShowTitle();
  ShowHearts();
}

void LevelBar::Hide() {
  if (views_.panel) views_.panel->SetActive(false);
}

void LevelBar::SetTimer(int32_t time) {
  timeText_ = time <= 0 ? "0" : fmt::format("{}", time);
  if (views_.time) views_.time->text = timeText_;
  // At zero the warning stays but the pulse stops: time 0 is within the warning range, yet `time >
  // 0` fails. After FreezeCounters a late change can still alter the number and colour, but never
  // starts a pulse.
  ShowCounterWarning(views_.time, timeWarning_, time <= kTimeWarningSeconds, time > 0 && !countersFrozen_);
}

void LevelBar::SetStep(int32_t moves) {
  movesText_ = moves <= 0 ? "0" : fmt::format("{}", moves);
  if (views_.moves) views_.moves->text = movesText_;
  ShowCounterWarning(views_.moves, stepWarning_, moves <= kMovesWarning, moves > 0 && !countersFrozen_);
}

void LevelBar::ShowCounterWarning(Text* counter, CounterWarning& state, bool shown, bool pulsing) {
  pulsing = pulsing && shown;
  // The counters report often, so the views are touched only when the warning or the pulse
  // changes. The state is recorded even without a counter, which keeps TimeWarning and StepWarning
  // right when no views are wired.
  if (state.shown == shown && state.pulsing == pulsing) return;
  state = {shown, pulsing};
  if (!counter) return;
  counter->color = shown ? views_.warningColor : views_.textColor;
  SceneObject* display = counter->object()->parent();
  if (!display) return;
  if (auto* pill = display->GetComponent<UiImage>())
    pill->sprite = shown ? views_.warningPillSprite : views_.pillSprite;
  for (SceneObject* part : display->children())
    if (auto* icon = part->GetComponent<UiImage>()) icon->color = shown ? views_.warningColor : views_.iconColor;
  if (auto* pulse = display->GetComponent<AnimationController>()) pulse->SetBool("warning", pulsing);
}

void LevelBar::FreezeCounters() {
  countersFrozen_ = true;
  // Passing the present `shown` back in keeps the colour as it is and drops only the pulse.
  ShowCounterWarning(views_.time, timeWarning_, timeWarning_.shown, false);
  ShowCounterWarning(views_.moves, stepWarning_, stepWarning_.shown, false);
}

void LevelBar::ShowHearts() {
  if (views_.hearts) views_.hearts->text = fmt::format("{}", Progress().Hearts());
}

std::string LevelTitle() { return LocalizedText("Level") + fmt::format("{}", OverallLevelNumber(CurrentLevel())); }

void LevelBar::ShowTitle() {
  GameManager* gm = Persistent<GameManager>();
  if (!views_.titles || !gm) return;
  for (SceneObject* c : views_.titles->children())
    if (c->activeSelf()) c->SetActive(false);
  // The section's value is the index of its title, so the children of `titles` must stay in the
  // order of the sections. The other titles were hidden just above, which leaves one at most.
  if (SceneObject* title = views_.titles->child(static_cast<size_t>(gm->level.section))) {
    title->SetActive(true);
    if (Text* t = title->GetComponent<Text>()) t->text = LevelTitle();
  }
}

SceneObject* LevelBar::CounterDisplay(bool time) const {
  Text* shown = time ? views_.time : views_.moves;
  return shown ? shown->object()->parent() : nullptr;
}

}  // namespace gh
