/*
 * Builds interface objects in layers: MakeRect and MakeFill place an object, AddImage and AddText
 * put a graphic on it, and MakeText and MakeButton combine these. OnClick and Localized then
 * attach behaviour to the parts returned. ShowPulse and RestPulse work as a pair on an object's
 * scale and opacity, one setting a moment of the beat and the other restoring the resting look.
 */
#include "scenes/ui_build.h"

#include <algorithm>

#include "localization/ui_localization.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "progress/game_manager.h"

namespace gh::ui {

SceneObject* MakeCanvas(Engine& engine, const std::string& name, Camera* camera, int sortingOrder,
                        SceneObject* parent) {
  SceneObject* o = engine.CreateObject(name, parent);
  auto* canvas = o->AddComponent<Canvas>();
  canvas->SetCamera(camera);
  canvas->sortingOrder = sortingOrder;
  return o;
}

SceneObject* MakeRect(Engine& engine, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                      Vec2 position) {
  SceneObject* o = engine.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->SetFixed(anchor, size, position);
  return o;
}

SceneObject* MakeFill(Engine& engine, SceneObject* parent, const std::string& name, Vec2 insetMin, Vec2 insetMax) {
  SceneObject* o = engine.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->Stretch(insetMin, insetMax);
  return o;
}

UiImage* AddImage(SceneObject* o, const std::string& spriteKey, Color color, float sliceBorder) {
  auto* image = o->AddComponent<UiImage>();
  image->sprite = spriteKey;
  image->color = color;
  image->sliceBorder = sliceBorder;
  return image;
}

Text* AddText(SceneObject* o, const std::string& text, float maxSize, Color color, TextAlign align, bool bold) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->autoSize = true;
  t->minSize = 18;
  t->maxSize = maxSize;
  // Starts at the largest size; auto sizing has the range from minSize to maxSize to work in.
  t->fontSize = maxSize;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  return t;
}

Text* MakeText(Engine& engine, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
               Vec2 size, Vec2 position, float maxSize, Color color, TextAlign align, bool bold) {
  return AddText(MakeRect(engine, parent, name, anchor, size, position), text, maxSize, color, align, bold);
}

ButtonParts MakeButton(Engine& engine, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                       Vec2 position, const std::string& backgroundKey, const std::string& caption,
                       Color captionColor, const std::string& iconKey, Color iconColor) {
  ButtonParts parts;
  parts.object = MakeRect(engine, parent, name, anchor, size, position);
  parts.background = AddImage(parts.object, backgroundKey, {}, size.y * 0.3f);
  parts.button = parts.object->AddComponent<Button>();
  if (!iconKey.empty()) {
    const float side = size.y * 0.62f;
    // With a caption the icon moves to the left end. For a 520 by 170 button, x is -260 + 93.5 =
    // -166.5 and the side 105.4, so the icon ends near -114, while the caption starts at -260 +
    // 153 = -107.
    const float x = caption.empty() ? 0 : -size.x / 2 + size.y * 0.55f;
    SceneObject* icon = MakeRect(engine, parts.object, name + "Icon", {0.5f, 0.5f}, {side, side}, {x, 0});
    parts.icon = AddImage(icon, iconKey, iconColor);
    parts.icon->raycastTarget = false;
    parts.icon->preserveAspect = true;
  }
  // An icon with an empty caption leaves parts.caption null. Callers that fill the text in later
  // pass a space, so that the label exists.
  if (!caption.empty() || iconKey.empty()) {
    // Beside an icon the caption starts just past it and reaches nearer the far edge.
    const float inset = iconKey.empty() ? size.y * 0.25f : size.y * 0.9f;
    const float farInset = iconKey.empty() ? size.y * 0.25f : size.y * 0.15f;
    SceneObject* label =
        MakeFill(engine, parts.object, name + "Caption", {inset, size.y * 0.12f}, {farInset, size.y * 0.12f});
    parts.caption = AddText(label, caption, size.y * 0.42f, captionColor, TextAlign::Center, true);
    // On a low button 0.42 of the height can fall below kMinCaptionSize; taking the smaller keeps
    // the minimum from exceeding the maximum.
    parts.caption->minSize = std::min(kMinCaptionSize, parts.caption->maxSize);
  }
  return parts;
}

void OnClick(Button* button, std::function<void()> fn) {
  if (button) button->onClick.AddPersistentListener(std::move(fn));
}

Text* Localized(Text* text, const std::string& key) {
  // Null is accepted because a button with only an icon has no caption.
  if (!text) return nullptr;
  text->text = LocalizedText(key);
  text->object()->AddComponent<UiLocalization>(key, text);
  return text;
}

namespace {
// The opacity a pulse fades: the interface element's group, or a sprite's own fade.
void SetPulseOpacity(SceneObject* o, float alpha) {
  if (auto* sprite = o->GetComponent<SpriteRenderer>()) {
    sprite->fade = alpha;
    return;
  }
  auto* group = o->GetComponent<CanvasGroup>();
  // Full opacity without a group is already the resting look, so no component is added for it.
  if (!group && alpha >= 1) return;
  if (!group) group = o->AddComponent<CanvasGroup>();
  group->alpha = alpha;
}
}  // namespace

void ShowPulse(SceneObject* o, float amount, float beat) {
  // With reduced motion the size stays fixed and the beat shows as opacity: 1 gives 1.0, 0 gives
  // 0.8 and -1 gives 0.6.
  if (Device::Current().ReducedMotion()) {
    o->transform().localScale = {1, 1, 1};
    SetPulseOpacity(o, 0.8f + 0.2f * beat);
    return;
  }
  const float s = 1.0f + amount * beat;
  o->transform().localScale = {s, s, 1};
  // Clears any fade left from a frame drawn with reduced motion on.
  SetPulseOpacity(o, 1);
}

void RestPulse(SceneObject* o) {
  // Both scale and opacity are reset, as either may have carried the pulse.
  o->transform().localScale = {1, 1, 1};
  SetPulseOpacity(o, 1);
}

}  // namespace gh::ui
