// Hints: the tip event, the tip button and its shine, the tip cube, the free-hint badge.

#include <fmt/format.h>

#include "board/player.h"
#include "dialogs/message.h"
#include "flow/game_controller.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "progress/data_state.h"

namespace gh {

namespace {

struct TipHandlers {
  GameController::TipHandlerId next = 1;
  std::vector<std::pair<GameController::TipHandlerId, std::function<void()>>> list{{0, [] {}}};
};
TipHandlers& Tips(Engine& engine) { return engine.Local<TipHandlers>(); }

}  // namespace

// ---- the Tip event ----

GameController::TipHandlerId GameController::SubscribeTip(std::function<void()> handler) {
  return SubscribeTip(Engine::Current(), std::move(handler));
}

GameController::TipHandlerId GameController::SubscribeTip(Engine& engine, std::function<void()> handler) {
  TipHandlers& tips = Tips(engine);
  TipHandlerId id = tips.next++;
  tips.list.emplace_back(id, std::move(handler));
  return id;
}

void GameController::UnsubscribeTip(TipHandlerId id) { UnsubscribeTip(Engine::Current(), id); }

void GameController::UnsubscribeTip(Engine& engine, TipHandlerId id) {
  if (id == 0) return;  // the empty handler stays
  std::erase_if(Tips(engine).list, [id](const auto& h) { return h.first == id; });
}

void GameController::RaiseTip(Engine& engine) {
  auto handlers = Tips(engine).list;  // a handler may unsubscribe while the event runs
  for (auto& h : handlers)
    if (h.second) h.second();
}

// ---- the tip button ----

void GameController::GetTip() {
  if (WinPanelPending()) return;
  if (Progress().TutorialDone()) {
    if (messageCanvas) messageCanvas->Show(MessageType::ADsToTip);
    return;
  }
  RaiseTip(engine());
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
