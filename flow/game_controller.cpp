// The flow controller's life: made once with the start scene and kept across scenes; its
// parts do the work (flow/game_controller.h).

#include "flow/game_controller.h"

#include "platform/persistent.h"

namespace gh {

WeakRef<GameController> GameController::instance;

void GameController::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
  Listen();
  flow_.SetCamera();
}

// A controller that is gone answers nothing (nor does the copy that gave way to the first).
void GameController::OnDestroyed() { listening_.clear(); }

void GameController::OnEnabled() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  results_.ShowMapUpgrade(MapUpgradeAvailable());
  hearts_.Start();
}

// A hidden page and a paused application lose the focus and pause both, in either order;
// the first goes away and the first back comes back.
void GameController::OnFocusChanged(bool hasFocus) { hasFocus ? hearts_.CameBack() : hearts_.WentAway(); }

void GameController::OnApplicationPaused(bool paused) { paused ? hearts_.WentAway() : hearts_.CameBack(); }

void GameController::OnFrame() { flow_.Step(); }

void GameController::ChangeLanguage() {
  bar_.ShowTitle();
  flow_.RefreshBoundTexts();
}

void SetCamera::OnStarted() {
  if (GameController* gc = Persistent<GameController>()) gc->flow().SetCamera();
}

}  // namespace gh
