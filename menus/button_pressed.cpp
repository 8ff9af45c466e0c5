#include "menus/button_pressed.h"

#include "platform/tween.h"

namespace gh {

void ButtonPressed::OnEnabled() {
  WeakRef<ButtonPressed> self(this);
  if (Button* b = _button.get()) listener_ = b->onClick.AddListener([self] {
      if (ButtonPressed* p = self.get()) p->Button_OnClik();
    });
}

void ButtonPressed::OnDisabled() {
  // Only the handler this component added: other components' run-time handlers on the
  // same button (a level's load, the intro's paging) must outlive a hide and show.
  if (Button* b = _button.get()) b->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void ButtonPressed::Button_OnClik() {
  SceneObject* target = targetGraphics.get();
  if (!target) return;
  // A punch still running from an earlier click would keep writing the scale from the
  // start it recorded; the new punch owns the scale from here.
  KillTweens(target);
  target->transform().localScale = {1, 1, 1};
  PunchScale(target, scale, duration, vibrate, elasticty);
  StopAllRoutines();
  if (object()->activeInHierarchy() && target->activeInHierarchy()) StartRoutine(BackToScale(duration));
}

Routine ButtonPressed::BackToScale(float wait) {
  co_await WaitSeconds{wait};
  SceneObject* target = targetGraphics.get();
  if (!target) co_return;
  const Vec3 one{1, 1, 1};
  Vec3& s = target->transform().localScale;
  // 1 % of the way per step lands within 0.01 in a few hundred steps from any sane scale;
  // the cap only guards against a scale that is not a number.
  for (int i = 0; i < 100000 && Vec3::Distance(s, one) > 0.01f; ++i) s = Vec3::LerpUnclamped(s, one, 0.01f);
  if (!(Vec3::Distance(s, one) <= 0.01f)) s = one;
}

ButtonPressed* AddButtonPressed(Button* button, Vec3 punch, float duration, int32_t vibrate, float elasticity) {
  if (!button) return nullptr;
  SceneObject* o = button->object();
  return o->AddComponent<ButtonPressed>(o, button, punch, duration, vibrate, elasticity);
}

}  // namespace gh
