#pragma once
// An elastic jump of a button's graphic when the button is clicked: a punch of its
// scale, then a restore to unit scale once the punch has run.

#include <cstdint>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace gh {

class ButtonPressed : public Component {
 public:
  ButtonPressed() = default;
  // Fields set before the hooks run, so the component works when added outside a batch.
  ButtonPressed(SceneObject* target, Button* button, Vec3 punch, float duration, int32_t vibrate, float elasticity)
      : targetGraphics(target), _button(button), scale(punch), duration(duration), vibrate(vibrate),
        elasticty(elasticity) {}

  WeakRef<SceneObject> targetGraphics;  // the graphic that jumps
  WeakRef<Button> _button;              // whose clicks trigger the jump
  Vec3 scale{0.12f, 0.12f, 0};          // how far the scale is pushed on each axis
  float duration = 0.3f;                // seconds; also the wait before the restore
  int32_t vibrate = 8;
  float elasticty = 0.6f;  // 0 to 1

  void Button_OnClik();
  Routine BackToScale(float wait);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListenerId listener_ = 0;
};

// Puts a ButtonPressed on a button's object, with the button's own object as the graphic.
ButtonPressed* AddButtonPressed(Button* button, Vec3 punch = {0.12f, 0.12f, 0}, float duration = 0.3f,
                                int32_t vibrate = 8, float elasticity = 0.6f);

}  // namespace gh
