#pragma once
// A short notice over every screen when progress could not be saved (a full or read-only
// disk): shown once a run, for a few seconds, taking no taps. The log has the details.
// The same notice tells other short news of the game's own (what opens a locked thing).

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace gh {

class SaveNotice : public Component {
 public:
  static WeakRef<SaveNotice> instance;

  SceneObject* panel = nullptr;  // shown while the notice is up
  Text* text = nullptr;
  float showSeconds = 5.0f;  // real seconds

  bool Showing() const;
  // Shows `message` for `seconds` (real seconds) in place of what the notice showed; the
  // save failure's notice, while it is up, is not replaced.
  void Show(const std::string& message, float seconds);

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  float left_ = 0;
  bool saveFailureUp_ = false;
};

// SaveNotice::Show on the notice in force, if there is one.
void ShowNotice(const std::string& message, float seconds = 3.0f);

}  // namespace gh
