// Pulses with reduced motion: the element keeps its size and its opacity beats instead.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless_device.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

TEST(ReducedMotion, APulseSwellsOrWithReducedMotionFadesInPlace) {
  HeadlessDevice device;
  Device::SetCurrent(&device);
  Engine engine;
  SceneObject* button = engine.CreateObject("Button");
  SceneObject* sprite = engine.CreateObject("Arrow");
  auto* renderer = sprite->AddComponent<SpriteRenderer>();

  // With size 0.1 and beat 1 the scale is 1 + 0.1 * 1 = 1.1.
  ui::ShowPulse(button, 0.1f, 1);
  EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.1f);
  EXPECT_EQ(button->GetComponent<CanvasGroup>(), nullptr) << "a plain pulse leaves the opacity alone";

  device.SetReducedMotion(true);
  // Beats 1 and -1 are the two ends of the pulse. The button comes in still scaled to 1.1, so its
  // first call must also put the size back to 1.
  for (SceneObject* o : {button, sprite}) {
    ui::ShowPulse(o, 0.1f, 1);
    EXPECT_EQ(o->transform().localScale, (Vec3{1, 1, 1})) << o->name();
    ui::ShowPulse(o, 0.1f, -1);
    EXPECT_EQ(o->transform().localScale, (Vec3{1, 1, 1})) << o->name();
  }
  ASSERT_NE(button->GetComponent<CanvasGroup>(), nullptr);
  // The last call in the loop used beat -1, so 0.6 is the opacity at the low end.
  EXPECT_FLOAT_EQ(button->GetComponent<CanvasGroup>()->alpha, 0.6f);
  EXPECT_FLOAT_EQ(renderer->fade, 0.6f) << "a sprite fades through its own fade";

  ui::RestPulse(button);
  ui::RestPulse(sprite);
  EXPECT_FLOAT_EQ(button->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(renderer->fade, 1.0f);
  // The device is a local of this test and must not stay the current one after it returns.
  Device::SetCurrent(nullptr);
}

}  // namespace
}  // namespace gh
