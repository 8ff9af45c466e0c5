// Hints: a hint given (the TipGiven event), the tip button and its shine, the tip cube, the
// free-hint badge.

#include <fmt/format.h>

#include "board/level_events.h"
#include "board/player.h"
#include "dialogs/message.h"
#include "flow/game_controller.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "progress/data_state.h"

namespace gh {

void GameController::GetTip() {
  if (results_.WinPanelPending()) return;
  if (Progress().TutorialDone()) {
    if (messageCanvas) messageCanvas->Show(MessageType::ADsToTip);
    return;
  }
  Events<TipGiven>::Raise(engine());
  if (Player* player = Player::instance.get()) player->GetTip([] {});
  TipButtonShine(false);
}

void GameController::TipButtonShine(bool value) {
  tipShine = value;
  if (TipButton) TipButton->SetBool("fliker", value);
}

SceneObject* GameController::GetTipCube() {
  if (tipCubePrefab) return engine().Instantiate(tipCubePrefab);
  return engine().CreateObject("TipCube");
}

void GameController::UpdateFreeHint() {
  if (!freeHint) return;
  freeHint->text = fmt::format("{}", Progress().FreeHint());
  ShowFreeHintBadge();
}

void GameController::ShowFreeHintBadge() {
  // The counter's badge (its parent) is shown once it has a count to show.
  if (freeHint && freeHint->object()->parent() && !freeHint->text.empty())
    freeHint->object()->parent()->SetActive(true);
}

}  // namespace gh
