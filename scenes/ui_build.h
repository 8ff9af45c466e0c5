#pragma once
// Small builders for interface objects, so scene code reads as a layout rather than as
// component plumbing. Positions and sizes are canvas units (1080 x 1920 reference,
// y up, measured from the anchor).

#include <functional>
#include <string>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace gh::ui {

// Anchor points of a parent's rectangle, x from its left and y from its bottom; a scene
// builder says `using namespace ui::anchor;` to name them plainly.
namespace anchor {
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5f};
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kRight{1, 0.5f};
inline constexpr Vec2 kBottom{0.5f, 0};
}  // namespace anchor

// The smallest size a button's caption is set at, in reference-canvas units (14 px on a
// 412-pixel-wide phone): a long caption wraps to a second line before it shrinks, and
// shrinks no further than this.
inline constexpr float kMinCaptionSize = 36;

// A canvas object drawn through `camera` (nullptr: overlay).
SceneObject* MakeCanvas(Engine& engine, const std::string& name, Camera* camera, int sortingOrder,
                        SceneObject* parent = nullptr);
// An empty rectangle anchored at `anchor` of its parent.
SceneObject* MakeRect(Engine& engine, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                      Vec2 position = {});
// A rectangle that fills its parent, inset by the margins.
SceneObject* MakeFill(Engine& engine, SceneObject* parent, const std::string& name, Vec2 insetMin = {},
                      Vec2 insetMax = {});
UiImage* AddImage(SceneObject* o, const std::string& spriteKey, Color color = {}, float sliceBorder = 0);
Text* AddText(SceneObject* o, const std::string& text, float maxSize, Color color, TextAlign align = TextAlign::Center,
              bool bold = false);
// A text element of its own.
Text* MakeText(Engine& engine, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
               Vec2 size, Vec2 position, float maxSize, Color color, TextAlign align = TextAlign::Center,
               bool bold = false);
// A pressable button with a background sprite and an optional caption and icon.
struct ButtonParts {
  SceneObject* object = nullptr;
  Button* button = nullptr;
  UiImage* background = nullptr;
  Text* caption = nullptr;
  UiImage* icon = nullptr;
};
ButtonParts MakeButton(Engine& engine, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                       Vec2 position, const std::string& backgroundKey, const std::string& caption = {},
                       Color captionColor = {}, const std::string& iconKey = {}, Color iconColor = {});
void OnClick(Button* button, std::function<void()> fn);
// Binds a fixed text to its key: the key's text now, and again whenever it comes into
// view or the language changes.
Text* Localized(Text* text, const std::string& key);

// A pulse's beat on `o` (beat from -1 to 1): its scale swells by `amount` times the beat,
// or, where the player asked for reduced motion (Device::ReducedMotion), it keeps its size
// and its opacity dips with the beat instead. RestPulse leaves it as it is at rest.
void ShowPulse(SceneObject* o, float amount, float beat);
void RestPulse(SceneObject* o);

}  // namespace gh::ui
