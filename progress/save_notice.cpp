/*
 * Runs one notice panel that outlives scene loads: Show puts a message up and sets the time left,
 * and OnFrame counts it down and hides the panel. OnFrame also polls Progress() for a failed save.
 */
#include "progress/save_notice.h"

#include "platform/engine.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

WeakRef<SaveNotice> SaveNotice::instance;

void SaveNotice::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
  if (panel) panel->SetActive(false);
}

bool SaveNotice::Showing() const { return panel && panel->activeSelf() && left_ > 0; }

void SaveNotice::Show(const std::string& message, float seconds) {
  if (saveFailureUp_ && Showing()) return;
  saveFailureUp_ = false;
  if (text) text->text = message;
  if (panel) panel->SetActive(true);
  left_ = seconds;
}

void SaveNotice::OnFrame() {
  // Show refuses to replace a failure notice and clears the flag itself, so the flag is dropped
  // before the call and raised after it.
  if (Progress().TakeSaveFailureNotice()) {
    // The text is taken now, in the language in force.
    saveFailureUp_ = false;
    Show(LocalizedText("SaveFailed"), showSeconds);
    saveFailureUp_ = true;
    return;
  }
  if (left_ <= 0) return;
  left_ -= engine().time().unscaledDeltaTime;
  if (left_ <= 0 && panel) panel->SetActive(false);
}

void ShowNotice(const std::string& message, float seconds) {
  if (SaveNotice* notice = SaveNotice::instance.get()) notice->Show(message, seconds);
}

}  // namespace gh
