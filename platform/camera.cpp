/*
 * Maps between screen pixels and the scene plane of an orthographic camera, and picks the collider
 * under a screen point. Raycast turns the point into a scene position with ScreenToWorld, tests it
 * against the enabled boxes in each box's own turned frame, and keeps the nearest.
 */
#include "platform/camera.h"

#include <cmath>

#include "platform/engine.h"

namespace gh {

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (SceneObject* o : Engine::Current().FindObjectsWithTag("MainCamera"))
    if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  return nullptr;
}

Camera* Camera::FirstChildCamera() const {
  SceneObject* first = object()->child(0);
  return first ? first->GetComponent<Camera>() : nullptr;
}

Vec3 Camera::ScreenToWorld(Vec2 screen, int screenWidth, int screenHeight) const {
  float h = static_cast<float>(screenHeight), w = static_cast<float>(screenWidth);
  float halfH = orthographicSize, halfW = orthographicSize * w / h;
  // With size 10 on a 1000 by 2000 screen halfW is 5, so pixel (750, 500) becomes (2.5, 5); y
  // flips because pixels count downwards.
  Vec3 local{(screen.x / w * 2 - 1) * halfW, (1 - screen.y / h * 2) * halfH, 0};
  Vec3 origin = object()->position();
  Vec3 r = object()->rotation().Rotate(local);
  return {origin.x + r.x, origin.y + r.y, origin.z};
}

Vec2 Camera::WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const {
  float h = static_cast<float>(screenHeight), w = static_cast<float>(screenWidth);
  float halfH = orthographicSize, halfW = orthographicSize * w / h;
  Quat q = object()->rotation();
  // The conjugate, which undoes the rotation provided `q` has unit length.
  Quat inv{-q.x, -q.y, -q.z, q.w};
  Vec3 local = inv.Rotate(world - object()->position());
  return {(local.x / halfW + 1) * 0.5f * w, (1 - local.y / halfH) * 0.5f * h};
}

bool BoxCollider::ContainsXY(Vec3 worldPoint) const {
  SceneObject* o = object();
  Quat q = o->rotation();
  Quat inv{-q.x, -q.y, -q.z, q.w};
  Vec3 rel = inv.Rotate(worldPoint - o->LocalToWorld(center));
  Vec3 s = o->lossyScale();
  // fabs keeps the half extents positive under a mirroring negative scale.
  float hx = std::fabs(size.x * s.x) / 2, hy = std::fabs(size.y * s.y) / 2;
  return std::fabs(rel.x) <= hx && std::fabs(rel.y) <= hy;
}

bool Raycast(const Camera& camera, Vec2 screen, int screenWidth, int screenHeight, float maxDistance,
             RaycastHit& hit) {
  Vec3 p = camera.ScreenToWorld(screen, screenWidth, screenHeight);
  bool found = false;
  for (BoxCollider* c : camera.engine().FindComponents<BoxCollider>()) {
    if (!c->enabled() || !c->ContainsXY(p)) continue;
    // The camera looks along +z from its position; a collider behind it is not hit.
    float distance = c->object()->LocalToWorld(c->center).z - p.z;
    if (distance < 0 || distance > maxDistance) continue;
    // `found` guards the first comparison, as `hit` may come in holding an old distance; without a
    // hit it stays untouched.
    if (!found || distance < hit.distance) {
      hit.object = c->object();
      hit.distance = distance;
      found = true;
    }
  }
  return found;
}

}  // namespace gh
