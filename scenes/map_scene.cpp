#include "scenes/map_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "art/palette.h"
#include "art/sprites.h"
#include "menus/button_pressed.h"
#include "menus/locked_notice.h"
#include "menus/map.h"
#include "menus/planet_name.h"
#include "platform/device.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "scenes/menu_scenes.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

using ui::AddImage;
using ui::MakeButton;
using ui::MakeFill;
using ui::MakeRect;
using ui::MakeText;
using ui::OnClick;

using namespace ui::anchor;

constexpr float kMapWidth = 1080;
constexpr float kPanelHeight = 300;
constexpr float kPanelRaised = 180;            // the panel's centre above the bottom edge
constexpr float kPanelLowered = -130;          // only the arrow tab stays in view
const Color kSpace{0.071f, 0.094f, 0.22f, 1};  // the colour the map areas begin and end in

float AreaTop(size_t index) {
  float top = 0;
  for (size_t i = index + 1; i < std::size(kMapAreaHeights); ++i) top += kMapAreaHeights[i];
  return top;
}

float MapHeight() { return AreaTop(0) + kMapAreaHeights[0]; }

// An empty rectangle whose pivot is its top edge, at `top` units below the parent's top.
SceneObject* TopAnchored(Engine& engine, SceneObject* parent, const std::string& name, Vec2 size, float top) {
  SceneObject* o = MakeRect(engine, parent, name, kTop, size);
  auto* rect = o->GetComponent<RectTransform>();
  rect->pivot = {0.5f, 1};
  rect->SetAnchoredPosition({0, -top});
  return o;
}

// The same, as wide as its parent (the map spans the screen however wide it is).
SceneObject* TopBand(Engine& engine, SceneObject* parent, const std::string& name, float height, float top) {
  SceneObject* o = TopAnchored(engine, parent, name, {0, height}, top);
  auto* rect = o->GetComponent<RectTransform>();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->SetAnchoredPosition({0, -top});
  return o;
}

// Drags the map's content up and down with the finger.
class MapScroll : public Component, public BeginDragHandler, public DragHandler {
 public:
  void OnBeginDrag(PointerEventData& /*event*/) override {}
  void OnDrag(PointerEventData& event) override {
    Map* map = Persistent<Map>();
    auto* rect = object()->GetComponent<RectTransform>();
    if (!map || !rect) return;
    const float perUnit = rect->Geometry().pixelsPerUnitY;
    // Screen y runs down, the map's up: a finger moving up pulls the content up.
    if (perUnit > 0) map->ScrollBy(-event.delta.y / perUnit);
  }
};

// Lays the map out for the width it is drawn at: every upgrade step on its slot, as wide
// as the slot's share of the area (exactly where the area's picture draws a built step).
// Areas out of view are hidden, so their pictures are neither drawn nor made.
class MapLayout : public Component {
 public:
  struct Step {
    RectTransform* rect = nullptr;
    float widthFraction = 0;  // of the area's width
    float centreFromTop = 0;  // units below the area's top
  };
  struct Area {
    SceneObject* node = nullptr;
    float top = 0, bottom = 0;  // units below the map's top
  };
  std::vector<Step> steps;
  std::vector<Area> areas;

 protected:
  void OnFrame() override {
    auto* rect = object()->GetComponent<RectTransform>();
    if (!rect) return;
    const Vec2 size = rect->Size();
    if (size.x > 0 && size.x != laidOut_) {
      laidOut_ = size.x;
      for (const Step& s : steps) {
        const float side = s.widthFraction * size.x;
        s.rect->sizeDelta = {side, side};
        s.rect->SetAnchoredPosition({0, -s.centreFromTop - side / 2});  // the pivot is the foot
      }
    }
    const SceneObject* view = object()->parent();
    const auto* viewRect = view ? view->GetComponent<RectTransform>() : nullptr;
    const float viewHeight = viewRect ? viewRect->Size().y : 1920;
    const float shownTop = object()->transform().localPosition.y - kMargin;
    const float shownBottom = shownTop + viewHeight + 2 * kMargin;
    for (const Area& a : areas) {
      const bool inView = a.bottom > shownTop && a.top < shownBottom;
      if (a.node->activeSelf() != inView) a.node->SetActive(inView);
    }
  }

 private:
  static constexpr float kMargin = 200;  // a little ahead of the scroll
  float laidOut_ = -1;
};

// The area's picture shows rubble on the slots still to build and the steps already built
// (those shown and done growing), so nothing of the rubble shows around a built step.
class MapAreaPicture : public Component {
 public:
  UiImage* image = nullptr;
  std::string section;

 protected:
  void OnFrame() override {
    int built = 0;
    for (SceneObject* step : object()->children()) {
      auto* anim = step->GetComponent<AnimationController>();
      const bool done = step->activeSelf() && anim && anim->currentState() == "built" && !anim->IsTriggerSet("update");
      if (!done) break;
      ++built;
    }
    if (image && built != shown_) {
      shown_ = built;
      image->sprite = MakeSpriteKey("MapArea", section, built);
    }
  }

 private:
  int shown_ = 0;
};

// The name of an area's section, its upgrades bought, or a lock while it is closed.
class MapAreaLabel : public Component {
 public:
  LevelType section = LevelType::Building;
  Text* name = nullptr;
  Text* progress = nullptr;
  SceneObject* lock = nullptr;
  SceneObject* check = nullptr;

 protected:
  void OnFrame() override {
    const Map* map = Persistent<Map>();
    if (!map) return;
    const bool open = Progress().IsSectionOpen(section);
    const int32_t bought = map->Bought(section);
    const int32_t steps = map->Steps(section);
    if (open == shownOpen_ && bought == shownBought_ && steps == shownSteps_) return;
    shownOpen_ = open;
    shownBought_ = bought;
    shownSteps_ = steps;
    if (lock) lock->SetActive(!open);
    if (check) check->SetActive(open && bought >= steps);
    if (progress) progress->text = fmt::format("{}/{}", bought, steps);
  }

 private:
  bool shownOpen_ = false;
  int32_t shownBought_ = -1;
  int32_t shownSteps_ = -1;
};

// An upgrade step: still once built; the "update" trigger grows it out of the ground
// with a flash of light.
void AddStepAnimation(Engine& engine, SceneObject* step, float side) {
  SceneObject* flash = MakeRect(engine, step, step->name() + "Flash", kCenter, {side * 1.3f, side * 1.3f});
  UiImage* glow = AddImage(flash, "Sparkle", {1, 1, 1, 0});
  glow->raycastTarget = false;
  auto* anim = step->AddComponent<AnimationController>();
  anim->useUnscaledTime = true;
  anim->AddState("built", [glow](SceneObject* o, float) {
    o->transform().localScale = {1, 1, 1};
    if (auto* group = o->GetComponent<CanvasGroup>()) group->alpha = 1;
    glow->color.a = 0;
  });
  const AnimationCurve<float> scale{{0, 0.0f}, {0.35f, 1.18f}, {0.55f, 0.94f}, {0.75f, 1.03f}, {0.9f, 1.0f}};
  const AnimationCurve<float> light{{0, 0.0f}, {0.2f, 1.0f}, {0.9f, 0.0f}};
  anim->AddState("grow", [glow, scale, light](SceneObject* o, float t) {
    // With reduced motion the step fades in where it stands, under a still flash.
    const bool still = Device::Current().ReducedMotion();
    const float s = still ? 1.0f : scale.Evaluate(t);
    o->transform().localScale = {s, s, 1};
    glow->color.a = light.Evaluate(t);
    glow->object()->transform().localScale = {1, 1, 1};
    glow->object()->transform().localRotation = Quat::AboutZ(still ? 0 : t * 90);
    if (still || o->GetComponent<CanvasGroup>()) {
      auto* group = o->GetComponent<CanvasGroup>();
      if (!group) group = o->AddComponent<CanvasGroup>();
      group->alpha = still ? std::min(1.0f, t / 0.5f) : 1.0f;
    }
  }, false, 0.9f);
  anim->AddTriggerTransition("built", "grow", "update");
  anim->AddTriggerTransition("grow", "grow", "update");
  anim->AddExitTransition("grow", "built");
  anim->SetInitialState("built");
}

AnimationController* AddPulse(SceneObject* o, float amount) {
  auto* pulse = o->AddComponent<AnimationController>();
  pulse->useUnscaledTime = true;
  pulse->AddState("idle", [](SceneObject* p, float) { ui::RestPulse(p); });
  pulse->AddState("pulse", [amount](SceneObject* p, float t) { ui::ShowPulse(p, amount, std::sin(t * 6.2831853f * 1.2f)); },
                  true);
  pulse->AddBoolTransition("idle", "pulse", "mapUpdate", true);
  pulse->AddBoolTransition("pulse", "idle", "mapUpdate", false);
  pulse->SetInitialState("idle");
  return pulse;
}

// One section's area: the picture (the node, whose children are the steps) and its label.
SceneObject* BuildArea(Engine& engine, SceneObject* content, LevelType section, const Palette& menu,
                       MapLayout* layout) {
  const size_t index = static_cast<size_t>(section);
  const std::string key(LevelTypeName(section));
  const float height = kMapAreaHeights[index];
  const float top = AreaTop(index);
  SceneObject* node = TopBand(engine, content, "MapArea_" + key, height, top);
  layout->areas.push_back({node, top, top + height});
  UiImage* picture = AddImage(node, MakeSpriteKey("MapArea", key));
  picture->raycastTarget = false;
  auto* pictureSteps = node->AddComponent<MapAreaPicture>();
  pictureSteps->image = picture;
  pictureSteps->section = key;
  for (int k = 0; k < kMapUpgradeSteps; ++k) {
    const RectF r = MapStepRect(section, k);
    const float side = r.w * kMapWidth;
    const float centre = (r.y + r.h / 2) * height;
    SceneObject* step = MakeRect(engine, node, fmt::format("MapStep_{}_{}", key, k), {r.x + r.w / 2, 1}, {side, side});
    // It grows out of the ground: scaled about its foot.
    auto* rect = step->GetComponent<RectTransform>();
    rect->pivot = {0.5f, 0};
    rect->SetAnchoredPosition({0, -centre - side / 2});
    AddImage(step, MakeSpriteKey("MapStep", key, k))->raycastTarget = false;
    AddStepAnimation(engine, step, side);
    layout->steps.push_back({step->GetComponent<RectTransform>(), r.w, centre});
    step->SetActive(false);
  }

  const Palette& pal = PaletteFor(section);
  SceneObject* label = TopAnchored(engine, content, "MapLabel_" + key, {640, 116}, top + 290);
  AddImage(label, "PanelDark", {}, 40)->raycastTarget = false;
  AddImage(MakeRect(engine, label, "Emblem", kLeft, {92, 92}, {60, 0}), MakeSpriteKey("SectionEmblem", key))
      ->raycastTarget = false;
  auto* info = label->AddComponent<MapAreaLabel>();
  info->section = section;
  info->name = ui::Localized(
      MakeText(engine, label, "SectionName", key, kLeft, {280, 80}, {260, 0}, 58, menu.text, TextAlign::Left, true),
      key);
  info->progress =
      MakeText(engine, label, "Progress", "", kRight, {130, 80}, {-165, 0}, 50, pal.star, TextAlign::Center, true);
  info->lock = MakeRect(engine, label, "Lock", kRight, {72, 72}, {-56, 0});
  AddImage(info->lock, "Lock")->preserveAspect = true;
  info->check = MakeRect(engine, label, "Done", kRight, {60, 60}, {-56, 0});
  AddImage(info->check, "IconCheck", pal.star)->preserveAspect = true;
  info->lock->SetActive(false);
  info->check->SetActive(false);
  return node;
}

// One of the two arrows on the panel's tab; `pointsUp` turns the glyph up.
SceneObject* BuildArrow(Engine& engine, SceneObject* panel, const char* name, bool pointsUp, Map* map,
                        const Palette& pal) {
  SceneObject* arrow = MakeRect(engine, panel, name, kTop, {200, 96}, {0, 30});
  AddImage(arrow, "CounterPill", {}, 48);
  SceneObject* glyph = MakeRect(engine, arrow, std::string(name) + "Icon", kCenter, {70, 70});
  UiImage* icon = AddImage(glyph, "IconArrowLeft", pal.text);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  glyph->transform().localRotation = Quat::AboutZ(pointsUp ? -90.0f : 90.0f);
  auto* button = arrow->AddComponent<Button>();
  OnClick(button, [map] {
    map->Click();
    map->ArrowClick();
    map->PanelSwipe();
  });
  return arrow;
}

void BuildButtonPanel(Engine& engine, SceneObject* panelParent, Map* map, const Palette& pal) {
  SceneObject* panel =
      MakeRect(engine, panelParent, "MapButtons", kBottom, {kMapWidth, kPanelHeight}, {0, kPanelRaised});
  map->buttonPanel = panel;
  SceneObject* up = engine.CreateObject("MapPanelUp", panelParent);
  up->transform().localPosition = {0, kPanelRaised, 0};
  SceneObject* down = engine.CreateObject("MapPanelDown", panelParent);
  down->transform().localPosition = {0, kPanelLowered, 0};
  map->panelUp = up;
  map->panelDown = down;

  // The arrows first: the panel's face is drawn over their lower half, so they read as a tab.
  map->arrowDown = BuildArrow(engine, panel, "MapArrowUp", true, map, pal);
  map->arrowTop = BuildArrow(engine, panel, "MapArrowDown", false, map, pal);
  map->arrowAnim = AddPulse(map->arrowDown, 0.1f);
  map->arrowDown->SetActive(false);

  SceneObject* face = MakeFill(engine, panel, "MapButtonsFace");
  AddImage(face, "PanelDark", {}, 60);

  auto back = MakeButton(engine, panel, "MapBack", kCenter, {420, 116}, {-225, -78}, "ButtonSecondary", " ",
                         pal.textOnAccent, "IconBack", pal.textOnAccent);
  OnClick(back.button, [map] {
    map->Click();
    map->Return();
  });
  AddButtonPressed(back.button);

  // The upgrade button: its caption over the price, the number followed by the star icon.
  auto upgrade = MakeButton(engine, panel, "MapUpgrade", kCenter, {560, 150}, {0, 58}, "ButtonPrimary");
  engine.Destroy(upgrade.caption->object());  // replaced by the two lines below
  upgrade.caption = MakeText(engine, upgrade.object, "MapUpgradeCaption", " ", kTop, {500, 70}, {0, -44}, 56,
                             pal.textOnAccent, TextAlign::Center, true);
  map->costRow = MakeRect(engine, upgrade.object, "MapUpgradeCostRow", kCenter, {500, 60}, {0, -34});
  map->costText = MakeText(engine, map->costRow, "MapUpgradeCost", " ", kCenter, {200, 58}, {-94, 0}, 50,
                           pal.textOnAccent, TextAlign::Right, true);
  SceneObject* costStar = MakeRect(engine, map->costRow, "MapUpgradeIcon", kCenter, {56, 56}, {46, 0});
  upgrade.icon = AddImage(costStar, "StarFull");
  upgrade.icon->raycastTarget = false;
  upgrade.icon->preserveAspect = true;
  OnClick(upgrade.button, [map] {
    map->Click();
    map->UpdateMap();
  });
  if (upgrade.icon)
    upgrade.object->AddComponent<ButtonPressed>(upgrade.icon->object(), upgrade.button, Vec3{0.25f, 0.25f, 0}, 0.35f, 8,
                                                0.6f);
  map->buttonUpdateAnim = AddPulse(upgrade.object, 0.06f);
  map->updateMapBtn = upgrade.button;
  upgrade.button->onRefused.AddPersistentListener([map] { TellWhatOpensIt(map->LockedUpgradeReason()); });

  auto shop = MakeButton(engine, panel, "MapShop", kCenter, {420, 116}, {225, -78}, "ButtonSecondary", " ",
                         pal.textOnAccent, "IconShop", pal.textOnAccent);
  OnClick(shop.button, [map] {
    map->Click();
    map->Shop();
  });
  AddButtonPressed(shop.button);

  map->button1 = upgrade.caption;
  map->button2 = back.caption;
  map->button3 = shop.caption;
}

// The finale: the whole planet rebuilt and lit, its name, a word of thanks and a close button.
void BuildFinale(Engine& engine, SceneObject* column, Map* map, const Palette& pal) {
  SceneObject* finale = MakeFill(engine, column, "MapFinale");
  AddImage(finale, "", WithAlpha(kSpace, 0.94f));  // takes the taps meant for the map under it
  AddImage(MakeRect(engine, finale, "FinalePicture", kCenter, {820, 820}, {0, 330}), "PlanetRestored")->raycastTarget =
      false;
  ui::Localized(MakeText(engine, finale, "FinaleTitle", "", kCenter, {960, 110}, {0, -150}, 76, pal.text,
                         TextAlign::Center, true),
                "FinaleTitle");
  finale->AddComponent<PlanetNameLabel>()->text = MakeText(engine, finale, "FinalePlanetName", "", kCenter, {960, 80},
                                                           {0, -250}, 58, pal.star, TextAlign::Center, true);
  ui::Localized(MakeText(engine, finale, "FinaleText", "", kCenter, {900, 220}, {0, -420}, 50, pal.text), "FinaleText");
  auto close =
      MakeButton(engine, finale, "FinaleClose", kBottom, {440, 150}, {0, 230}, "ButtonPrimary", " ", pal.textOnAccent);
  ui::Localized(close.caption, "Close");
  OnClick(close.button, [map] {
    map->Click();
    map->CloseFinale();
  });
  AddButtonPressed(close.button);
  map->finalePanel = finale;
  finale->SetActive(false);
}

}  // namespace

Map* BuildWorldMap(Engine& engine) {
  const Palette& pal = MenuPalette();
  SceneObject* root = ui::MakeCanvas(engine, "Map", Camera::Main(), kMapSortingOrder);
  auto* map = root->AddComponent<Map>();

  SceneObject* panel = MakeFill(engine, root, "MapPanel");
  AddImage(panel, "", kSpace);  // also takes the taps meant for the screen under the map
  map->contentPanel = panel;

  // Everything of the map stands in a portrait column as wide as the reference canvas, the
  // width a phone held upright shows; a wider window shows space on either side.
  SceneObject* column = MakeFill(engine, panel, "MapColumn");
  if (auto* rect = column->GetComponent<RectTransform>()) {
    rect->anchorMin = {0.5f, 0};
    rect->anchorMax = {0.5f, 1};
    rect->sizeDelta = {kMapWidth, 0};
    rect->SetAnchoredPosition({0, 0});
  }

  SceneObject* view = MakeFill(engine, column, "MapView");
  view->AddComponent<RectMask>();
  AddImage(view, "", {0, 0, 0, 0});  // under the pointer everywhere, for the drag
  view->AddComponent<MapScroll>();

  SceneObject* content = TopBand(engine, view, "MapContent", MapHeight(), 0);
  content->transform().localPosition.y = kMapScrollLimits[0];
  map->content = content;
  SceneObject* nodes[5] = {};
  auto* layout = content->AddComponent<MapLayout>();
  for (LevelType s : kAllLevelTypes) nodes[static_cast<size_t>(s)] = BuildArea(engine, content, s, pal, layout);
  map->building = nodes[0];
  map->garden = nodes[1];
  map->mining = nodes[2];
  map->factory = nodes[3];
  map->science = nodes[4];

  // The counters and the title over a dark band at the top.
  SceneObject* band = MakeRect(engine, column, "MapTopBand", kTop, {kMapWidth, 250}, {0, -125});
  AddImage(band, "", WithAlpha(kSpace, 0.7f))->raycastTarget = false;
  CounterParts counters = BuildCounters(engine, column, pal, {});
  map->heartsText = counters.hearts;
  map->heartsTimerText = counters.heartsTimer;
  map->starsText = counters.stars;
  ui::Localized(
      MakeText(engine, column, "MapTitle", "", kTop, {400, 90}, {0, -88}, 66, pal.text, TextAlign::Center, true),
      "Story");
  {
    // The bare name under the title, on one line (it shrinks to fit between the counters).
    auto* label = column->AddComponent<PlanetNameLabel>();
    label->bare = true;
    label->text = MakeText(engine, column, "MapPlanetName", "", kTop, {420, 60}, {0, -166}, 44, pal.star,
                           TextAlign::Center, true);
    label->text->wrap = false;
  }

  BuildButtonPanel(engine, column, map, pal);
  BuildFinale(engine, column, map, pal);
  panel->SetActive(false);
  return map;
}

}  // namespace gh
