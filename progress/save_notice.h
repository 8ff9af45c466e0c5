#pragma once
// A short notice over every screen when progress could not be saved (a full or read-only
// disk): shown once a run, for a few seconds, taking no taps. The log has the details.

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

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  float left_ = 0;
};

}  // namespace gh
