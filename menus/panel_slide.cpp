/*
 * Advances the slide one frame per resume, starting each step from wherever the content is then.
 */
#include "menus/panel_slide.h"

#include <algorithm>

namespace gh {

Routine SlideLeft(Engine& engine, SceneObject* content, float xPos, float speed) {
  float localSpeed = speed;
  while (content && content->transform().localPosition.x > xPos) {
    Vec3& p = content->transform().localPosition;
    const float dt = engine.time().deltaTime;
    // At speed 5 and a 0.02 s frame the factor is 0.1, so a tenth of the remaining distance is
    // covered.
    p = Vec3::LerpUnclamped(p, {xPos, p.y, p.z}, std::clamp(localSpeed * dt, 0.0f, 1.0f));
    localSpeed += dt * 10;
    co_await NextFrame{};
  }
}

}  // namespace gh
