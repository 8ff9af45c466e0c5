#pragma once
// The interface toolkit: canvases, rectangle layout, images, texts, buttons, a text
// input field and the event system that hit-tests and dispatches the pointer and moves
// the keyboard's focus between the buttons.
//
// Coordinates. A canvas is laid out in canvas units with a reference resolution of
// 1080 x 1920; x runs right and y runs up, like the scene. The canvas is scaled to
// the window by the "expand" rule: units-to-pixels = min(width / 1080, height / 1920).
// The whole 1080 x 1920 reference area is therefore always on screen, centred, and the
// canvas grows past it along the screen's longer side: a 19.5:9 phone gets a canvas
// 1080 units wide and 2340 high, a 4:3 tablet one 1440 wide and 1920 high. Elements
// anchored to the canvas edges follow the screen's edges; elements anchored to the
// centre keep their designed place. (The board is fitted through its camera, clear of
// the interface; the interface must fit whichever way the screen is off the reference shape.)
//
// Layout. A RectTransform places its object inside the parent's rectangle: anchors
// (fractions of the parent rectangle), pivot (fraction of its own), sizeDelta (size
// beyond the anchors' span) and the anchored position, which *is* the object's local
// position (x, y): code that moves a page by its transform moves it on the canvas.
// Local rotation about z and local scale come from the object's transform as well.
// An object under a canvas without a RectTransform fills its parent's rectangle.
//
// Order. Within a canvas, hierarchy order: parents before children, earlier siblings
// before later ones, later drawn on top. Canvases bound to a camera draw in that
// camera's pass (by camera depth), after its sprites, by sortingOrder; overlay
// canvases draw after every camera, by sortingOrder. The hit test sees the same order
// reversed, so what is drawn on top is hit first.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gh {

class Camera;
class Canvas;
class Engine;
class EventSystem;
class Graphic;
class RectTransform;

// ---- geometry ----

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct UiAffine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after `inner`: (this * inner)(p) = this(inner(p)).
  UiAffine operator*(const UiAffine& inner) const;
  // False (and identity) when the map is degenerate (a zero scale).
  bool Inverse(UiAffine& out) const;
};

struct UiRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Vec2 center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  UiRect Intersect(const UiRect& o) const;
};

// Where an element is on screen: its own rectangle in local units (origin at its
// pivot, y up) and the map from those units to screen pixels (origin top-left, y down).
struct UiGeometry {
  UiRect localRect;
  UiAffine toScreen;
  // Screen pixels per local unit along the element's x and y axes.
  float pixelsPerUnitX = 1, pixelsPerUnitY = 1;
  // Counter-clockwise on screen, degrees.
  float rotationDegrees = 0;
  // Corners on screen: bottom-left, top-left, top-right, bottom-right (as laid out).
  std::array<Vec2, 4> ScreenCorners() const;
  // Axis-aligned screen bounds (x, y top-left; y down).
  UiRect ScreenBounds() const;
  Vec2 ScreenCenter() const { return toScreen.Apply(localRect.center()); }
  bool ContainsScreenPoint(Vec2 screen) const;
};

// ---- canvas ----

enum class CanvasRenderMode {
  ScreenSpaceOverlay,  // on top of everything, after every camera
  ScreenSpaceCamera,   // in the pass of `worldCamera`, after its sprites
};

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  // The camera a ScreenSpaceCamera canvas draws through. When it is gone (destroyed or
  // never set) the canvas draws as an overlay; when it is hidden or disabled the
  // canvas is not drawn and not hit.
  WeakRef<Camera> worldCamera;
  int sortingOrder = 0;
  Vec2 referenceResolution{1080, 1920};
  // Whether the hit test sees this canvas's elements at all.
  bool raycasts = true;

  // Binds the canvas to `camera` (nullptr: overlay).
  void SetCamera(Camera* camera);
  // The camera it draws through right now: null for an overlay canvas.
  Camera* RenderCamera() const;
  // Shown, enabled, and (if bound to a camera) that camera is shown and enabled.
  bool IsDrawn() const;

  // Screen pixels per canvas unit, and the canvas's size in units, for a screen.
  float ScaleFactor(int screenWidth, int screenHeight) const;
  Vec2 Size(int screenWidth, int screenHeight) const;
  // Canvas units (origin at the centre, y up) to screen pixels and back.
  UiAffine CanvasToScreen(int screenWidth, int screenHeight) const;
  Vec2 ScreenToCanvas(Vec2 screen, int screenWidth, int screenHeight) const;

  // The canvas that lays out `object`: the top-most Canvas at or above it, or null. A
  // canvas inside another canvas is laid out and drawn as part of the outer one.
  static Canvas* Of(const SceneObject* object);

 protected:
  void OnCreated() override;
};

// Rectangle layout of one interface element (see the header comment).
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  // The object's local position (x, y), measured from the anchors' reference point.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  // Anchors at one point of the parent with a fixed size.
  void SetFixed(Vec2 anchor, Vec2 size, Vec2 position = {});
  // Anchors spanning the whole parent, inset by `insetMin` (left, bottom) and `insetMax`
  // (right, top) units.
  void Stretch(Vec2 insetMin = {}, Vec2 insetMax = {});

  // Laid out for the screen the interface was last drawn at (EventSystem::ScreenSize):
  Vec2 Size() const;                // canvas units, before scale
  UiGeometry Geometry() const;      // on screen
  UiRect ScreenRect() const { return Geometry().ScreenBounds(); }
};

// Layout of any object under a canvas for a given screen; `found` is false when the
// object is not under a canvas.
UiGeometry ComputeUiGeometry(const SceneObject& object, int screenWidth, int screenHeight, bool* found = nullptr);

// ---- graphics ----

// Something drawn on a canvas that the hit test can see.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  // Multiplied into `color` when drawn; buttons set it for their pressed and disabled looks.
  Color stateTint;
  Color DrawnColor() const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
  }
};

// A sprite from the art catalogue stretched over the element's rectangle.
// Named UiImage because gh::Image is the RGBA picture of platform/image.h, which the
// backends and the art include next to this header.
class UiImage final : public Graphic {
 public:
  std::string sprite;  // art catalogue name; empty draws a plain rectangle of `color`
  // Nine-slice border in canvas units: corners keep their size, edges and centre stretch.
  // 0 stretches the whole sprite.
  float sliceBorder = 0;
  bool preserveAspect = false;  // fit a square sprite inside the rectangle
};

// A text widget. Font sizes are canvas units. With `autoSize` the size drawn is the
// largest whole size in [minSize, maxSize] that fits the rectangle (wrapped when `wrap`),
// and `fontSize` is not used; otherwise `fontSize` is drawn as it is and may overflow.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // captions do not take taps from their buttons
  std::string text;  // UTF-8
  // Font name (for a rich text widget: the font asset's name). Empty: the default font.
  std::string font;
  float fontSize = 40;
  bool autoSize = false;
  float minSize = 10;
  float maxSize = 40;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool wrap = true;
  // Markup (<b>, <color=...> ...) is allowed in `text` and is not shown.
  bool richText = false;

  // The size in force: fitted for the current layout when `autoSize`, else `fontSize`.
  float currentFontSize() const;
  // The characters shown (markup removed for rich text).
  const std::string& visibleText() const;

  // Fits for a known layout (the renderer calls this with the geometry it computed).
  float FitFor(const UiGeometry& geometry) const;

 private:
  struct FitCache {
    std::string text, font;
    float minSize = -1, maxSize = -1, boxW = -1, boxH = -1, ppu = -1;
    bool bold = false, wrap = false;
    uint64_t installs = ~uint64_t{0};  // TextMeasurer::Installs() when fitted
    float result = 0;
  };
  mutable FitCache fit_;
  mutable std::string visible_;
  mutable std::string visibleSource_;
  mutable bool visibleValid_ = false;
  mutable bool visibleRich_ = false;
};

// A text widget that draws with a font asset (same behaviour; rich text on).
class RichText final : public Text {
 public:
  RichText() { richText = true; }
};

// Clips its children (not itself) to its rectangle, for drawing and for the hit test.
class RectMask final : public Component {};

// Multiplies the opacity of everything drawn at and below its object: fades a whole panel
// in or out. Taps are not affected.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
};

// ---- events ----

using ListenerId = uint64_t;

// Listeners called in order: persistent ones (bound by the scene) first, then those
// added at run time, each in the order added. RemoveAllListeners removes only run-time
// listeners, so a component that cleans up its own handlers never cuts a binding made
// by the scene. Listeners may add and remove listeners while the event runs: one
// removed during the run is not called; one added during the run is first called by
// the next run.
template <typename... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;
  ListenerId AddListener(Fn fn) { return Add(std::move(fn), false); }
  ListenerId AddPersistentListener(Fn fn) { return Add(std::move(fn), true); }
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    std::erase_if(listeners_, [](const Entry& e) { return !e.persistent; });
  }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) {
    // Ids, not entries: the list may change under us.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (bool persistent : {true, false})
      for (const Entry& e : listeners_)
        if (e.persistent == persistent) ids.push_back(e.id);
    for (ListenerId id : ids) {
      for (const Entry& e : listeners_) {
        if (e.id != id) continue;
        Fn fn = e.fn;  // the listener may remove itself
        fn(args...);
        break;
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    bool persistent;
    Fn fn;
  };
  ListenerId Add(Fn fn, bool persistent) {
    ListenerId id = ++nextId_;
    listeners_.push_back({id, persistent, std::move(fn)});
    return id;
  }
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

struct PointerEventData {
  Vec2 position;       // screen pixels, now
  Vec2 pressPosition;  // where the pointer went down
  // Begin-drag: the whole movement since the press (it crossed the drag threshold).
  // Drag: the movement since the previous frame (the frame a drag begins also gets a
  // drag event). End-drag: zero.
  Vec2 delta;
  // The object under the pointer that is top-most, followed by its ancestors up to
  // and including its canvas's object.
  std::vector<SceneObject*> hovered;
  WeakRef<SceneObject> pointerPress;  // the object that took the press (its handler)
  WeakRef<SceneObject> pointerDrag;   // the object that takes the drag
  bool dragging = false;
};

// Handler interfaces, implemented by components alongside Component. The event
// system looks for them on the object under the pointer and then on its ancestors;
// the first object with a handler of the kind gets the event.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

// ---- controls ----

// Clicked by a press and a release over it (a drag that another object takes cancels
// the click). Its target graphic shows the pressed and disabled looks.
class Button final : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  UiEvent<> onClick;
  // A click on the button while it is shown and enabled but not interactable (a locked
  // level, a locked upgrade): the place to say what opens it.
  UiEvent<> onRefused;
  bool interactable = true;
  // The graphic that shows the state; the object's own Graphic when left empty.
  WeakRef<Graphic> targetGraphic;
  Color normalTint{1, 1, 1, 1};
  Color pressedTint{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // Runs the listeners, as a click would, when the button is shown, enabled and
  // interactable; returns whether it did.
  bool Press();
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerClick(PointerEventData& event) override;

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void ApplyTint();
  bool pressed_ = false;
};

// The button on the object named `name` (first shown object of that name) when a
// script could press it: shown, enabled, interactable, and on a drawn canvas.
Button* FindPressableButton(Engine& engine, std::string_view name);

// A one-line text entry. A click focuses it; typed text goes in while it has focus;
// Enter, or a press anywhere else, ends the edit and raises onEndEdit with the text.
class InputField final : public Component, public PointerClickHandler {
 public:
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  int characterLimit = 0;  // in characters (code points); 0: no limit
  bool interactable = true;
  WeakRef<Text> textComponent;  // shows the text (a caret is added while focused)
  // With a caret object (an element under the text's parent), the caret blinks there, at the
  // end of a centred text, and the text itself stays as typed: it does not move as the caret
  // comes and goes.
  WeakRef<SceneObject> caret;
  WeakRef<Text> placeholder;    // shown while the text is empty

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); raises onValueChanged when it changed.
  void SetText(std::string text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit (raising onEndEdit) if the field had focus.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& event) override;

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  friend class EventSystem;
  void TakeTyping();
  void RefreshShown();
  std::string text_;
  bool focused_ = false;
};

// ---- the event system ----

struct RaycastResult {
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

// One per engine, made on first use on an object kept across scene loads.
// Each frame it reads the engine's pointer and hands the press, release, click and
// drag to the handlers under the pointer. Then the playing keys (platform/input.h): each
// goes first to the key taker, when one is set (the board's cursor), which says whether
// it took it; Tab and Shift+Tab always, and the rest when the taker left them, move the
// focus between the buttons a tap could press now (Tab in reading order, the arrows to
// the nearest button that way) and Activate presses the focused one. A pointer press
// drops the focus. The renderer draws a ring around the key highlight.
class EventSystem : public Component {
 public:
  static EventSystem& Get(Engine& engine);
  static EventSystem* Find(Engine& engine);  // without making one

  // Every shown raycast-target graphic under the screen point, top-most first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& out) const;
  // Whether any interface element is under the point, or under the pointer now.
  bool IsPointerOver(Vec2 screenPoint) const;
  bool IsPointerOverInterface() const;
  // Whether this frame's press landed on an interface element, as the interface stood
  // when the press came in: decided before any handler ran, so a press whose click
  // closes a dialog in the same frame (a quick tap delivers its press and release
  // together) is still a press on that dialog for whatever reads the pointer after the
  // event system. Until the event system has taken this frame's press, the interface as
  // it is now; false in a frame without a press.
  bool PressLandedOnInterface() const;

  // The screen the interface is laid out for: the size of the last frame drawn
  // (BuildDrawList sets it), the device's screen size until then.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Movement (screen pixels) after which a press becomes a drag; when 0, 1% of the
  // screen's shorter side, at least 5 pixels.
  float dragThreshold = 0;

  const PointerEventData& pointer() const { return pointer_; }
  InputField* focusedField() const { return focused_.get(); }

  // The keyboard. One taker at a time; `owner` is who set it, so that only it clears it.
  // `highlight` tells what the taker points at (screen pixels, y down), or nothing.
  using KeyTaker = std::function<bool(Key)>;
  using KeyHighlighter = std::function<std::optional<UiRect>()>;
  void SetKeyTaker(const void* owner, KeyTaker taker, KeyHighlighter highlight = {});
  void ClearKeyTaker(const void* owner);
  // The button the keys have focused, while it can still be pressed; null otherwise.
  Button* keyFocus() const;
  // What the renderer rings: the focused button's screen bounds, else what the taker
  // points at.
  std::optional<UiRect> KeyHighlight() const;
  // The buttons the keys can focus now, in reading order (top to bottom, then left to right).
  std::vector<Button*> FocusableButtons() const;

 protected:
  void OnFrame() override;

 private:
  friend class InputField;
  void Focus(InputField* field);
  float DragThresholdPixels() const;
  void TakeKeys(const Input& in);
  void MoveKeyFocus(Key key);

  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  PointerEventData pointer_;
  bool pressActive_ = false;
  bool clickEligible_ = false;
  // The frame whose press was last taken, and whether it landed on the interface.
  uint64_t pressFrame_ = ~uint64_t{0};
  bool pressOnInterface_ = false;
  Vec2 lastDragPosition_;
  WeakRef<InputField> focused_;
  mutable std::vector<RaycastResult> scratch_;
  const void* keyTakerOwner_ = nullptr;
  KeyTaker keyTaker_;
  KeyHighlighter keyHighlighter_;
  WeakRef<Button> keyFocus_;
};

// Whether a tap at the screen point reaches `target`: the top-most interface element
// there is it or one of its children.
bool TapReaches(Engine& engine, const SceneObject& target, Vec2 screenPoint);

// Shorthand for the engine's event system: is the pointer over the interface now.
bool IsPointerOverInterface(Engine& engine);

// ---- walking a canvas (shared by the renderer and the hit test) ----

struct UiNode {
  SceneObject* object = nullptr;
  const UiGeometry* geometry = nullptr;
  // The clip in force for this element (screen bounds), or null when unclipped.
  const UiRect* clip = nullptr;
  // Whether this element clips its children (it has a RectMask).
  bool masksChildren = false;
};

class UiVisitor {
 public:
  virtual ~UiVisitor() = default;
  // Before the element's children; return false to skip them.
  virtual bool Enter(const UiNode& node) = 0;
  // After its children (only when Enter returned true).
  virtual void Leave(const UiNode& /*node*/) {}
};

// Shown elements of a root canvas in draw order.
void WalkCanvas(Canvas& canvas, int screenWidth, int screenHeight, UiVisitor& visitor);

// Root canvases (not inside another canvas) that are drawn, in draw order; `cameras`
// must be the drawing cameras in depth order. Overlay canvases come last.
void DrawnCanvasesInOrder(Engine& engine, const std::vector<Camera*>& cameras, std::vector<Canvas*>& out);
// The shown, enabled cameras in the order they draw (depth, then creation).
void CamerasInOrder(Engine& engine, std::vector<Camera*>& out);

}  // namespace gh
