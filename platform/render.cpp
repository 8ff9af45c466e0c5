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

struct SpriteItem {
  SpriteRenderer* renderer;
  float z;
  size_t index;
};

struct Scratch {
  std::vector<Camera*> cameras;
  std::vector<Canvas*> canvases;
  std::vector<SpriteItem> items;
};

float AngleOf(const SceneObject& o) { return o.rotation().AngleZ(); }

void DrawSprites(const Camera& cam, const std::vector<SpriteItem>& all, std::vector<SpriteItem>& visible, int w,
                 int h, CommandWriter& out) {
  visible.clear();
  for (const SpriteItem& it : all)
    if (it.renderer->layer & cam.cullingMask) visible.push_back(it);
  std::stable_sort(visible.begin(), visible.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    if (a.z != b.z) return a.z > b.z;  // farther along the viewing axis first
    return a.index < b.index;
  });
  const float upp = cam.UnitsPerPixel(h);
  const float camAngle = AngleOf(*cam.object());
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (const SpriteItem& it : visible) {
    SpriteRenderer& sr = *it.renderer;
    SceneObject& o = *sr.object();
    Vec3 scale = o.lossyScale();
    Vec2 size{std::fabs(sr.size.x * scale.x) / upp, std::fabs(sr.size.y * scale.y) / upp};
    Vec2 center = cam.WorldToScreen(o.position(), w, h);
    // Off-screen sprites are left out: large boards scroll partly out of view.
    float reach = 0.7072f * std::max(size.x, size.y);
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > fw || center.y - reach > fh) continue;
    DrawCommand& c = out.Next(DrawCommand::Kind::Sprite, o.name());
    c.sprite.sprite = sr.sprite;
    c.sprite.center = center;
    c.sprite.size = size;
    float rot = AngleOf(o) - camAngle;
    if (rot < 0) rot += 360;
    c.sprite.rotationDegrees = rot >= 360 ? rot - 360 : rot;
    c.sprite.color = sr.color;
    c.sprite.sliceBorder = 0;
  }
}

class CanvasDrawer : public UiVisitor {
 public:
  CanvasDrawer(CommandWriter& out) : out_(out) {}

  bool Enter(const UiNode& n) override {
    const UiGeometry& g = *n.geometry;
    SceneObject& o = *n.object;
    for (const auto& comp : o.components()) {
      auto* graphic = dynamic_cast<Graphic*>(comp.get());
      if (!graphic || !graphic->isActiveAndEnabled()) continue;
      Color color = graphic->DrawnColor();
      if (color.a <= 0) continue;
      if (auto* image = dynamic_cast<UiImage*>(graphic)) {
        Vec2 size{g.localRect.width() * g.pixelsPerUnitX, g.localRect.height() * g.pixelsPerUnitY};
        if (image->preserveAspect) size.x = size.y = std::min(size.x, size.y);
        DrawCommand& c = out_.Next(DrawCommand::Kind::Sprite, o.name());
        c.sprite.sprite = image->sprite;
        c.sprite.center = g.ScreenCenter();
        c.sprite.size = size;
        c.sprite.rotationDegrees = Normalized(g.rotationDegrees);
        c.sprite.color = color;
        c.sprite.sliceBorder = image->sliceBorder * std::min(g.pixelsPerUnitX, g.pixelsPerUnitY);
      } else if (auto* text = dynamic_cast<Text*>(graphic)) {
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
  }

 private:
  static float Normalized(float degrees) {
    if (degrees < 0) degrees += 360;
    return degrees >= 360 ? degrees - 360 : degrees;
  }
  CommandWriter& out_;
};

}  // namespace

void BuildDrawList(Engine& engine, int w, int h, DrawList& out) {
  static thread_local Scratch s;
  static thread_local std::vector<SpriteItem> visible;
  out.width = w;
  out.height = h;
  if (EventSystem* es = EventSystem::Find(engine)) es->SetScreenSize(w, h);
  CommandWriter writer(out);
  if (w <= 0 || h <= 0) return;

  CamerasInOrder(engine, s.cameras);
  DrawnCanvasesInOrder(engine, s.cameras, s.canvases);

  s.items.clear();
  size_t index = 0;
  for (SpriteRenderer* sr : engine.FindComponents<SpriteRenderer>()) {
    if (!sr->enabled()) continue;
    s.items.push_back({sr, sr->object()->position().z, index++});
  }

  CanvasDrawer drawer(writer);
  size_t nextCanvas = 0;
  for (Camera* cam : s.cameras) {
    if (cam->clearBackground) writer.Next(DrawCommand::Kind::Clear, cam->object()->name()).clearColor = cam->backgroundColor;
    DrawSprites(*cam, s.items, visible, w, h, writer);
    while (nextCanvas < s.canvases.size() && s.canvases[nextCanvas]->RenderCamera() == cam)
      WalkCanvas(*s.canvases[nextCanvas++], w, h, drawer);
  }
  // Overlay canvases (they come last in the ordered list).
  for (; nextCanvas < s.canvases.size(); ++nextCanvas) WalkCanvas(*s.canvases[nextCanvas], w, h, drawer);
}

}  // namespace gh
