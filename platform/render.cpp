#include "platform/render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace gh {

namespace {

// Appends by overwriting the list's existing commands, so their strings keep storage.
class CommandWriter {
 public:
  explicit CommandWriter(DrawList& list) : list_(list) {}
  ~CommandWriter() { list_.commands.resize(used_); }
  DrawCommand& Next(DrawCommand::Kind kind, const std::string& owner) {
    if (used_ == list_.commands.size()) list_.commands.emplace_back();
    DrawCommand& c = list_.commands[used_++];
    c.kind = kind;
    c.owner = owner;
    return c;
  }

 private:
  DrawList& list_;
  size_t used_ = 0;
};

// A sprite's world placement, worked out once per frame for every camera.
struct SpriteItem {
  SpriteRenderer* renderer;
  Vec3 position;
  float angle;   // degrees about the viewing axis
  Vec2 size;     // scene units, scale applied
  size_t index;  // creation order
};

struct Scratch {
  std::vector<SpriteRenderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<Canvas*> canvases;
  std::vector<SpriteItem> items;
  std::vector<SpriteItem> visible;
};

struct World {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

bool Unturned(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

World Compose(const World& parent, const Transform& local) {
  World w;
  // Most parents are not turned (a board, a tile's frame): their turn leaves a point as it is.
  const Vec3 scaled = local.localPosition * parent.scale;
  w.position = (Unturned(parent.rotation) ? scaled : parent.rotation.Rotate(scaled)) + parent.position;
  w.rotation = parent.rotation * local.localRotation;
  w.scale = parent.scale * local.localScale;
  return w;
}

// World transforms by walking up once. Sprites of one tile sit side by side in creation
// order, so the last parent's world is kept: most sprites cost one step, not a chain.
class WorldCache {
 public:
  World Of(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    if (!parent) return Compose(World{}, o.transform());
    if (parent != lastParent_) {
      lastParent_ = parent;
      lastWorld_ = Walk(*parent);
    }
    return Compose(lastWorld_, o.transform());
  }

 private:
  static World Walk(const SceneObject& o) {
    const SceneObject* chain[32];
    size_t n = 0;
    for (const SceneObject* p = &o; p && n < 32; p = p->parent()) chain[n++] = p;
    World w;
    if (n == 32 && chain[31]->parent()) w = Walk(*chain[31]->parent());
    for (size_t i = n; i-- > 0;) w = Compose(w, chain[i]->transform());
    return w;
  }
  const SceneObject* lastParent_ = nullptr;
  World lastWorld_;
};

// A tile's turn ends once its orientation is within a sixth of a degree of the target
// (the turn's own test), so a resting tile is drawn as turned exactly: a slightly tilted
// cell would blur and leave hairline seams against its neighbours.
constexpr float kQuarterSnapDegrees = 0.2f;

}  // namespace

float SnappedToQuarterTurn(float degrees) {
  float rot = std::fmod(degrees, 360.0f);
  if (rot < 0) rot += 360;
  const float quarter = std::round(rot / 90.0f) * 90.0f;
  if (std::abs(rot - quarter) < kQuarterSnapDegrees) rot = quarter;
  return rot >= 360 ? rot - 360 : rot;
}

namespace {

void DrawSprites(const Camera& cam, const std::vector<SpriteItem>& all, std::vector<SpriteItem>& visible, int w,
                 int h, CommandWriter& out) {
  // `all` is in drawing order already; each camera keeps what its mask lets through.
  visible.clear();
  for (const SpriteItem& it : all)
    if (it.renderer->layer & cam.cullingMask) visible.push_back(it);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float pxPerUnit = 1.0f / cam.UnitsPerPixel(h);
  const Vec3 camPos = cam.object()->position();
  const Quat camRot = cam.object()->rotation();
  const float camAngle = camRot.AngleZ();
  const Quat camInv{-camRot.x, -camRot.y, -camRot.z, camRot.w};
  const bool camUnturned = Unturned(camInv);
  auto toScreen = [&](Vec3 world) {
    Vec3 local = camUnturned ? world - camPos : camInv.Rotate(world - camPos);
    return Vec2{fw / 2 + local.x * pxPerUnit, fh / 2 - local.y * pxPerUnit};
  };
  // Sprites that share a clip follow one another in drawing order (a board's layers), so
  // a clip is pushed when it changes, not once a sprite.
  const SpriteClip* clipInForce = nullptr;
  WorldCache worlds;
  auto setClip = [&](const SpriteClip* want) {
    if (want == clipInForce) return;
    if (clipInForce) out.Next(DrawCommand::Kind::ClipPop, clipInForce->object()->name());
    clipInForce = want;
    if (!want) return;
    World cw = worlds.Of(*want->object());
    Vec2 half{std::fabs(want->size.x * cw.scale.x) / 2, std::fabs(want->size.y * cw.scale.y) / 2};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
      Vec2 p = toScreen(cw.position + cw.rotation.Rotate(Vec3{corner.x, corner.y, 0}));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    DrawCommand& c = out.Next(DrawCommand::Kind::ClipPush, want->object()->name());
    c.clip[0] = x0;
    c.clip[1] = y0;
    c.clip[2] = x1 - x0;
    c.clip[3] = y1 - y0;
  };
  for (const SpriteItem& it : visible) {
    Vec2 size = it.size * pxPerUnit;
    Vec2 center = toScreen(it.position);
    // Off-screen sprites are left out: large boards scroll partly out of view.
    float reach = 0.7072f * std::max(size.x, size.y);
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > fw || center.y - reach > fh) continue;
    SpriteRenderer& sr = *it.renderer;
    setClip(sr.clip.get());
    DrawCommand& c = out.Next(DrawCommand::Kind::Sprite, sr.object()->name());
    c.sprite.sprite = sr.sprite;
    c.sprite.center = center;
    c.sprite.size = size;
    c.sprite.rotationDegrees = SnappedToQuarterTurn(it.angle - camAngle);
    c.sprite.color = sr.color;
    c.sprite.color.a *= sr.fade;
    c.sprite.sliceBorder = 0;
  }
  setClip(nullptr);
}

class CanvasDrawer : public UiVisitor {
 public:
  CanvasDrawer(CommandWriter& out) : out_(out) {}

  bool Enter(const UiNode& n) override {
    const UiGeometry& g = *n.geometry;
    SceneObject& o = *n.object;
    float alpha = alphas_.empty() ? 1.0f : alphas_.back();
    if (const CanvasGroup* group = o.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled())
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    alphas_.push_back(alpha);
    for (const auto& comp : o.components()) {
      auto* graphic = ComponentAs<Graphic>(comp.get());
      if (!graphic || !graphic->isActiveAndEnabled()) continue;
      Color color = graphic->DrawnColor();
      color.a *= alpha;
      if (color.a <= 0) continue;
      if (auto* image = ComponentAs<UiImage>(graphic)) {
        Vec2 size{g.localRect.width() * g.pixelsPerUnitX, g.localRect.height() * g.pixelsPerUnitY};
        if (image->preserveAspect) size.x = size.y = std::min(size.x, size.y);
        DrawCommand& c = out_.Next(DrawCommand::Kind::Sprite, o.name());
        c.sprite.sprite = image->sprite;
        c.sprite.center = g.ScreenCenter();
        c.sprite.size = size;
        c.sprite.rotationDegrees = Normalized(g.rotationDegrees);
        c.sprite.color = color;
        c.sprite.sliceBorder = image->sliceBorder * std::min(g.pixelsPerUnitX, g.pixelsPerUnitY);
      } else if (auto* text = ComponentAs<Text>(graphic)) {
        const std::string& shown = text->visibleText();
        if (shown.empty()) continue;
        DrawCommand& c = out_.Next(DrawCommand::Kind::Text, o.name());
        c.text.text = shown;
        c.text.center = g.ScreenCenter();
        c.text.size = {g.localRect.width() * g.pixelsPerUnitX, g.localRect.height() * g.pixelsPerUnitY};
        c.text.rotationDegrees = Normalized(g.rotationDegrees);
        c.text.fontPixels = text->FitFor(g) * g.pixelsPerUnitY;
        c.text.color = color;
        c.text.align = text->alignment;
        c.text.bold = text->bold;
        c.text.wrap = text->wrap;
      }
    }
    if (n.masksChildren) {
      UiRect r = g.ScreenBounds();
      if (n.clip) r = r.Intersect(*n.clip);
      DrawCommand& c = out_.Next(DrawCommand::Kind::ClipPush, o.name());
      c.clip[0] = r.xMin;
      c.clip[1] = r.yMin;
      c.clip[2] = r.width();
      c.clip[3] = r.height();
    }
    return true;
  }

  void Leave(const UiNode& n) override {
    if (n.masksChildren) out_.Next(DrawCommand::Kind::ClipPop, n.object->name());
    alphas_.pop_back();
  }

 private:
  static float Normalized(float degrees) {
    if (degrees < 0) degrees += 360;
    return degrees >= 360 ? degrees - 360 : degrees;
  }
  CommandWriter& out_;
  // The opacity in force at each open element (its groups' alphas multiplied).
  std::vector<float> alphas_;
};

// A light ring a little larger than the rectangle, its frame as thick at any size.
void DrawKeyRing(const UiRect& r, int w, int h, CommandWriter& writer) {
  const float unit = static_cast<float>(std::min(w, h));
  const float margin = 0.012f * unit;
  DrawCommand& c = writer.Next(DrawCommand::Kind::Sprite, "KeyFocusRing");
  c.sprite.sprite = "FocusRing";
  c.sprite.center = r.center();
  c.sprite.size = {r.width() + 2 * margin, r.height() + 2 * margin};
  c.sprite.rotationDegrees = 0;
  c.sprite.color = Color{1.0f, 0.93f, 0.55f, 1.0f};
  c.sprite.sliceBorder = std::min(0.045f * unit, 0.45f * std::min(c.sprite.size.x, c.sprite.size.y));
}

}  // namespace

void BuildDrawList(Engine& engine, int w, int h, DrawList& out) {
  static thread_local Scratch s;
  out.width = w;
  out.height = h;
  if (EventSystem* es = EventSystem::Find(engine)) es->SetScreenSize(w, h);
  CommandWriter writer(out);
  if (w <= 0 || h <= 0) return;

  CamerasInOrder(engine, s.cameras);
  DrawnCanvasesInOrder(engine, s.cameras, s.canvases);

  s.items.clear();
  size_t index = 0;
  WorldCache worlds;
  engine.FindComponents(s.renderers);
  for (SpriteRenderer* sr : s.renderers) {
    if (!sr->enabled()) continue;
    World wt = worlds.Of(*sr->object());
    Vec2 size{std::fabs(sr->size.x * wt.scale.x), std::fabs(sr->size.y * wt.scale.y)};
    s.items.push_back({sr, wt.position, Unturned(wt.rotation) ? 0.0f : wt.rotation.AngleZ(), size, index++});
  }
  // A total order (creation breaks ties), so an unstable sort is deterministic and
  // needs no buffer.
  std::sort(s.items.begin(), s.items.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    if (a.position.z != b.position.z) return a.position.z > b.position.z;  // farther along the viewing axis first
    return a.index < b.index;
  });

  CanvasDrawer drawer(writer);
  size_t nextCanvas = 0;
  for (Camera* cam : s.cameras) {
    if (cam->clearBackground) writer.Next(DrawCommand::Kind::Clear, cam->object()->name()).clearColor = cam->backgroundColor;
    DrawSprites(*cam, s.items, s.visible, w, h, writer);
    while (nextCanvas < s.canvases.size() && s.canvases[nextCanvas]->RenderCamera() == cam)
      WalkCanvas(*s.canvases[nextCanvas++], w, h, drawer);
  }
  // Overlay canvases (they come last in the ordered list).
  for (; nextCanvas < s.canvases.size(); ++nextCanvas) WalkCanvas(*s.canvases[nextCanvas], w, h, drawer);
  // Over everything: the ring around what the keyboard points at.
  if (EventSystem* es = EventSystem::Find(engine))
    if (auto rect = es->KeyHighlight()) DrawKeyRing(*rect, w, h, writer);
}

}  // namespace gh
