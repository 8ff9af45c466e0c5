// Hints: a hint given (the TipGiven event), the tip button and its shine, the tip cube, the
// free-hint badge.

#include "flow/hints.h"

#include <fmt/format.h>

#include <utility>

#include "board/level_events.h"
#include "board/player.h"
#include "flow/level_results.h"
#include "menus/menu_events.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "progress/data_state.h"

namespace gh {

void Hints::Wire(Views views) { views_ = std::move(views); }

void Hints::GetTip() {
  if (results_.WinPanelPending()) return;
  if (Progress().TutorialDone()) {
    Events<DialogWanted>::Raise(host_.engine(), {MessageType::ADsToTip});
    return;
  }
  Events<TipGiven>::Raise(host_.engine());
  if (Player* player = Player::instance.get()) player->GetTip([] {});
  Shine(false);
}

void Hints::Shine(bool value) {
  shining_ = value;
  if (views_.button) views_.button->SetBool("fliker", value);
}

void Hints::StillForNewScene() {
  if (views_.button && views_.button->GetBool("fliker")) views_.button->SetBool("fliker", false);
}

SceneObject* Hints::MakeCube() {
  if (views_.cube) return host_.engine().Instantiate(views_.cube);
  return host_.engine().CreateObject("TipCube");
}

void Hints::ShowForLevel() {
  if (views_.freeHints && Progress().FreeHint() > 0) views_.freeHints->text = fmt::format("{}", Progress().FreeHint());
  ShowBadge();
}

void Hints::UpdateFreeHint() {
  if (!views_.freeHints) return;
  views_.freeHints->text = fmt::format("{}", Progress().FreeHint());
  ShowBadge();
}

void Hints::ShowBadge() {
  // The counter's badge (its parent) is shown once it has a count to show.
  if (views_.freeHints && views_.freeHints->object()->parent() && !views_.freeHints->text.empty())
    views_.freeHints->object()->parent()->SetActive(true);
}

}  // namespace gh
