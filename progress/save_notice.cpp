/*
 * Asks the shared progress each frame whether a save failed, shows the panel, then counts down
 * until it hides it.
 */
#include "progress/save_notice.h"

#include "platform/engine.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

WeakRef<SaveNotice> SaveNotice::instance;

void SaveNotice::OnCreated() {
  // A duplicate stops here, leaving the panel alone.
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
  if (panel) panel->SetActive(false);
}

bool SaveNotice::Showing() const { return panel && panel->activeSelf() && left_ > 0; }

void SaveNotice::OnFrame() {
  if (Progress().TakeSaveFailureNotice()) {
    // The text is taken now, in the language in force.
    if (text) text->text = LocalizedText("SaveFailed");
    if (panel) panel->SetActive(true);
    left_ = showSeconds;
    return;
  }
  if (left_ <= 0) return;
  // Unscaled time keeps the countdown running while the game is paused or slowed.
  left_ -= engine().time().unscaledDeltaTime;
  if (left_ <= 0 && panel) panel->SetActive(false);
}

}  // namespace gh
