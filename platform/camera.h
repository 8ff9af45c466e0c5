#pragma once
// 2D drawing in the scene: orthographic cameras and sprites, and the colliders that
// a tap's ray is cast against.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace gh {

// The scenes are laid out for a portrait screen 1080 pixels wide at 83 pixels per scene
// unit: this is half that width in scene units. A camera that shows the designed width on
// a screen of aspect w / h has an orthographic size of kHalfDesignWidth / (w / h).
inline constexpr float kHalfDesignWidth = 1080.0f / 83.0f;

// An orthographic camera. As the player sees it x runs to the right, y up, and the
// camera looks along +z (the viewing axis). Its first child may carry a second camera.
class Camera final : public Component {
 public:
  float orthographicSize = 5;  // half the visible height, in scene units
  float depth = 0;             // cameras draw in increasing depth
  bool clearBackground = true;
  Color backgroundColor{0.08f, 0.1f, 0.16f, 1};
  // Layers this camera draws: a sprite draws when its layer is in the mask.
  uint32_t cullingMask = 0xFFFFFFFFu;

  // The camera tagged "MainCamera" that is shown (the first one made), if any.
  static Camera* Main();
  // The camera on this camera's first child object, if any: the main camera's is the one the
  // interface draws through while nothing covers it.
  Camera* FirstChildCamera() const;

  // Screen pixels (origin top-left) to scene coordinates on the camera's plane, and back.
  Vec3 ScreenToWorld(Vec2 screen, int screenWidth, int screenHeight) const;
  Vec2 WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const;
  // Scene units per screen pixel.
  float UnitsPerPixel(int screenHeight) const { return 2 * orthographicSize / static_cast<float>(screenHeight); }
};

// A named sprite from the art catalogue, `size` scene units large, centred on its object.
class SpriteClip;
class SpriteRenderer final : public Component {
 public:
  std::string sprite;
  Vec2 size{1, 1};
  Color color;
  int sortingOrder = 0;  // larger draws later (on top)
  uint32_t layer = 1;
  // Where set, the sprite is cut off outside that rectangle (a board keeps its wires
  // inside its edge).
  WeakRef<SpriteClip> clip;
  // Multiplies the opacity of `color` when drawn: for presentation effects that must leave
  // `color` (which game code reads back) as it is.
  float fade = 1;
};

// A rectangle `size` scene units large, centred on its object (scaled with it), that
// sprites may be clipped to.
class SpriteClip final : public Component {
 public:
  Vec2 size{1, 1};
};

// An axis box around its object, turned and scaled with it, that rays can hit.
class BoxCollider final : public Component {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};
  // Whether a scene point lies inside the box, seen along the viewing axis.
  bool ContainsXY(Vec3 worldPoint) const;
};

struct RaycastHit {
  SceneObject* object = nullptr;
  float distance = 0;
};

// Casts a ray from `camera` through the screen point along the viewing axis, up to
// `maxDistance` scene units, against every shown collider; the nearest hit wins.
bool Raycast(const Camera& camera, Vec2 screen, int screenWidth, int screenHeight, float maxDistance,
             RaycastHit& hit);

}  // namespace gh
