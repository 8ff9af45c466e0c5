/*
 * Places interface objects on the screen, fits and edits their text, and turns pointer input into
 * press, drag and click calls. Layout runs top-down: a root canvas supplies a centred rectangle
 * and a scale, and ChildGeometry places a child inside its parent, for single queries and whole
 * walks alike. Hit testing walks the drawn canvases in drawing order and reverses the result, so
 * what is drawn last is hit first. EventSystem holds the screen size used for layout, the field
 * being edited and the state of one gesture between frames; creating a canvas makes sure that it
 * exists.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/text_measure.h"

namespace gh {

namespace {

constexpr float kPi = 3.14159265358979f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The screen the interface of `engine` is laid out for.
void UiScreenSize(Engine& engine, int& w, int& h) {
  // Find, not Get: asking for a size must not create an event system. Its stored size wins over
  // the device's.
  if (EventSystem* es = EventSystem::Find(engine)) {
    w = es->screenWidth();
    h = es->screenHeight();
  } else {
    w = Device::Current().ScreenWidth();
    h = Device::Current().ScreenHeight();
  }
  if (w <= 0) w = 1;
  if (h <= 0) h = 1;
}

// Presence is the whole test. The enabled state is not looked at, so switching a canvas off does
// not change which object is the root of the layout.
bool HasLiveCanvas(const SceneObject* o) {
  Canvas* c = o->GetComponent<Canvas>();
  return c != nullptr;
}

// The top-most object at or above `o` that carries a Canvas.
const SceneObject* RootCanvasObject(const SceneObject* o) {
  // Keeps climbing after the first match, so a nested canvas is laid out as an ordinary child of
  // the outermost one. Stays null when there is no canvas on the way up.
  const SceneObject* root = nullptr;
  for (; o; o = o->parent())
    if (HasLiveCanvas(o)) root = o;
  return root;
}

// Reads scale and rotation back from the matrix: (a, b) is where one unit along x lands, (c, d)
// one unit along y. Screen y points down, hence -b: a quarter turn counter-clockwise at scale 2
// gives a = 0, b = -2, and atan2(2, 0) is 90 degrees.
UiGeometry Finish(const UiRect& rect, const UiAffine& toScreen) {
  UiGeometry g;
  g.localRect = rect;
  g.toScreen = toScreen;
  g.pixelsPerUnitX = Length(toScreen.a, toScreen.b);
  g.pixelsPerUnitY = Length(toScreen.c, toScreen.d);
  g.rotationDegrees = std::atan2(-toScreen.b, toScreen.a) * 180.0f / kPi;
  // Rounding noise, and negative zero, become exactly 0, so a comparison with 0 works for
  // unrotated objects.
  if (std::fabs(g.rotationDegrees) < 1e-4f) g.rotationDegrees = 0;
  return g;
}

// The root's rectangle comes from the canvas size alone and is centred on the origin; the
// transform of the canvas object itself plays no part.
UiGeometry RootGeometry(const Canvas& canvas, int w, int h) {
  Vec2 size = canvas.Size(w, h);
  UiRect rect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
  return Finish(rect, canvas.CanvasToScreen(w, h));
}

// Lays out `o` inside its parent's rectangle `parent`.
UiGeometry ChildGeometry(const SceneObject& o, const UiGeometry& parent) {
  // Without a RectTransform these defaults hold: the object fills its parent's rectangle, with the
  // pivot in the middle.
  Vec2 aMin{0, 0}, aMax{1, 1}, piv{0.5f, 0.5f}, sd{0, 0};
  if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    piv = rt->pivot;
    sd = rt->sizeDelta;
  }
  const UiRect& pr = parent.localRect;
  const float pw = pr.width(), ph = pr.height();
  // Anchors are fractions of the parent, and sizeDelta is added to the span between them. In a
  // parent 1000 wide, anchors 0 and 1 with sizeDelta -40 give a width of 960; equal anchors make
  // sizeDelta the size itself.
  const Vec2 lo{pr.xMin + aMin.x * pw, pr.yMin + aMin.y * ph};
  const Vec2 hi{pr.xMin + aMax.x * pw, pr.yMin + aMax.y * ph};
  const Vec2 size{hi.x - lo.x + sd.x, hi.y - lo.y + sd.y};
  const Transform& t = o.transform();
  // The local position counts from the pivot's place between the anchors, not from the parent's
  // centre. With anchors 0 and 0 in a parent from -500 to 500, a local x of 20 puts the pivot at
  // -480.
  const Vec2 at{lo.x + (hi.x - lo.x) * piv.x + t.localPosition.x, lo.y + (hi.y - lo.y) * piv.y + t.localPosition.y};

  float angle = t.localRotation.AngleZ();
  float cs = 1, sn = 0;
  if (angle != 0) {
    cs = std::cos(angle * kPi / 180.0f);
    sn = std::sin(angle * kPi / 180.0f);
  }
  const float sx = t.localScale.x, sy = t.localScale.y;
  // Scales first, then rotates, then moves. The local origin is the pivot, so both scale and
  // rotation happen about it.
  UiAffine local{cs * sx, sn * sx, -sn * sy, cs * sy, at.x, at.y};
  // The rectangle is stated relative to the pivot: 200 wide with pivot 0.25 runs from -50 to 150.
  UiRect rect{-piv.x * size.x, -piv.y * size.y, (1 - piv.x) * size.x, (1 - piv.y) * size.y};
  return Finish(rect, parent.toScreen * local);
}

}  // namespace

// ---- geometry ----

UiAffine UiAffine::operator*(const UiAffine& q) const {
  // The product applies `q` first and this transform second, so a child's transform goes on the
  // right of its parent's.
  return {a * q.a + c * q.b, b * q.a + d * q.b, a * q.c + c * q.d, b * q.c + d * q.d, a * q.tx + c * q.ty + tx,
          b * q.tx + d * q.ty + ty};
}

// A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse: `out` is
// reset and the result is false. `out` must not be the object itself, since its fields are written
// while a to d are still being read.
bool UiAffine::Inverse(UiAffine& out) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) {
    out = {};
    return false;
  }
  float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  // The translation uses the inverted a to d, so those have to be set before it.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

UiRect UiRect::Intersect(const UiRect& o) const {
  UiRect r{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
  // Rectangles that do not meet give an empty one, not a negative size: 0 to 10 against 20 to 30
  // yields 20 to 10, which is closed to 20 to 20.
  if (r.xMax < r.xMin) r.xMax = r.xMin;
  if (r.yMax < r.yMin) r.yMax = r.yMin;
  return r;
}

std::array<Vec2, 4> UiGeometry::ScreenCorners() const {
  const UiRect& r = localRect;
  return {toScreen.Apply({r.xMin, r.yMin}), toScreen.Apply({r.xMin, r.yMax}), toScreen.Apply({r.xMax, r.yMax}),
          toScreen.Apply({r.xMax, r.yMin})};
}

// The upright box around the four corners. For a rotated rectangle it is larger than the rectangle
// itself.
UiRect UiGeometry::ScreenBounds() const {
  auto c = ScreenCorners();
  UiRect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vec2& p : c) {
    r.xMin = std::min(r.xMin, p.x);
    r.yMin = std::min(r.yMin, p.y);
    r.xMax = std::max(r.xMax, p.x);
    r.yMax = std::max(r.yMax, p.y);
  }
  return r;
}

// The point is taken back into local space, so a rotated rectangle is tested by its true shape.
// One scaled down to nothing contains no point.
bool UiGeometry::ContainsScreenPoint(Vec2 screen) const {
  UiAffine inv;
  if (!toScreen.Inverse(inv)) return false;
  return localRect.Contains(inv.Apply(screen));
}

// ---- canvas ----

void Canvas::SetCamera(Camera* camera) {
  renderMode = camera ? CanvasRenderMode::ScreenSpaceCamera : CanvasRenderMode::ScreenSpaceOverlay;
  worldCamera = camera;
}

// Null covers two cases: overlay mode, and camera mode with no camera to be had. IsDrawn and the
// canvas ordering treat both as an overlay.
Camera* Canvas::RenderCamera() const {
  if (renderMode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
  return worldCamera.get();
}

bool Canvas::IsDrawn() const {
  if (!isActiveAndEnabled()) return false;
  Camera* cam = RenderCamera();
  return !cam || cam->isActiveAndEnabled();
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  float w = static_cast<float>(std::max(1, screenWidth)), h = static_cast<float>(std::max(1, screenHeight));
  // A reference side of zero or less falls back to a default, which keeps the divisions below
  // valid.
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1080;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1920;
  // The smaller ratio wins, so the whole reference area fits the screen. With 1080 x 1920 on a 540
  // x 1200 screen the ratios are 0.5 and 0.625, and the scale is 0.5.
  return std::min(w / rw, h / rh);
}

// The axis with room to spare gets more units than the reference: 540 x 1200 at scale 0.5 is a
// canvas of 1080 x 2400.
Vec2 Canvas::Size(int screenWidth, int screenHeight) const {
  float s = ScaleFactor(screenWidth, screenHeight);
  return {static_cast<float>(std::max(1, screenWidth)) / s, static_cast<float>(std::max(1, screenHeight)) / s};
}

// Canvas units have their origin at the screen's centre with y up, pixels at the top left with y
// down; hence the half-screen offset and the negative y scale.
UiAffine Canvas::CanvasToScreen(int screenWidth, int screenHeight) const {
  float s = ScaleFactor(screenWidth, screenHeight);
  return {s, 0, 0, -s, static_cast<float>(screenWidth) / 2, static_cast<float>(screenHeight) / 2};
}

// The way back from pixels: on a 540 x 1200 screen at scale 0.5, the pixel (0, 0) is the canvas
// point (-540, 1200).
Vec2 Canvas::ScreenToCanvas(Vec2 screen, int screenWidth, int screenHeight) const {
  UiAffine inv;
  CanvasToScreen(screenWidth, screenHeight).Inverse(inv);
  return inv.Apply(screen);
}

// Gives the outermost canvas above the object, which is not the nearest one when canvases are
// nested.
Canvas* Canvas::Of(const SceneObject* object) {
  const SceneObject* root = RootCanvasObject(object);
  return root ? root->GetComponent<Canvas>() : nullptr;
}

void Canvas::OnCreated() { EventSystem::Get(engine()); }

// ---- rect transform ----

Vec2 RectTransform::anchoredPosition() const { return object()->transform().localPosition.xy(); }

// Only x and y are replaced; the depth in z stays as it was.
void RectTransform::SetAnchoredPosition(Vec2 p) {
  Vec3& lp = object()->transform().localPosition;
  lp.x = p.x;
  lp.y = p.y;
}

// With both anchors on one point the parent's size no longer matters to this object's size, and
// `position` is the pivot's offset from that point.
void RectTransform::SetFixed(Vec2 anchor, Vec2 size, Vec2 position) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vec2 insetMin, Vec2 insetMax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // offsetMin = insetMin, offsetMax = -insetMax.
  sizeDelta = {-insetMax.x - insetMin.x, -insetMax.y - insetMin.y};
  // Moves the pivot so that the insets come out right. Insets 10 and 30 with pivot 0.5 give
  // sizeDelta -40 and position -10; in a parent from -500 to 500 the result runs from -490 to 470.
  // The pivot is read now, so set it before calling this.
  SetAnchoredPosition({insetMin.x + sizeDelta.x * pivot.x, insetMin.y + sizeDelta.y * pivot.y});
}

Vec2 RectTransform::Size() const {
  UiGeometry g = Geometry();
  return {g.localRect.width(), g.localRect.height()};
}

// Worked out afresh from the root down on each call, with nothing cached, so a caller that needs
// several values should keep the result.
UiGeometry RectTransform::Geometry() const {
  int w, h;
  UiScreenSize(engine(), w, h);
  bool found = false;
  UiGeometry g = ComputeUiGeometry(*object(), w, h, &found);
  if (!found) {
    // Not on a canvas: its own size about its pivot, unscaled.
    g = Finish({-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, (1 - pivot.x) * sizeDelta.x,
                (1 - pivot.y) * sizeDelta.y},
               UiAffine{});
  }
  return g;
}

UiGeometry ComputeUiGeometry(const SceneObject& object, int w, int h, bool* found) {
  const SceneObject* root = RootCanvasObject(&object);
  if (found) *found = root != nullptr;
  if (!root) return Finish({}, UiAffine{});
  // The chain from the object up to (not including) the root, laid out top-down.
  const SceneObject* chain[64];
  // The array spares an allocation for ordinary depths; ancestors beyond the first 64 objects go
  // into the vector.
  size_t n = 0;
  std::vector<const SceneObject*> deep;
  for (const SceneObject* o = &object; o != root; o = o->parent()) {
    if (n < 64)
      chain[n++] = o;
    else
      deep.push_back(o);
  }
  UiGeometry g = RootGeometry(*root->GetComponent<Canvas>(), w, h);
  // Collected from the object upward, so the vector holds those nearest the root. They must be
  // laid out before the array, and both are read backwards.
  for (auto it = deep.rbegin(); it != deep.rend(); ++it) g = ChildGeometry(**it, g);
  for (size_t i = n; i-- > 0;) g = ChildGeometry(*chain[i], g);
  return g;
}

// ---- text ----

const std::string& Text::visibleText() const {
  // The stripped text is remembered together with its source, so markup is parsed again only after
  // `text` has changed. The reference returned is to a member and follows later changes.
  if (!richText) return text;
  if (!visibleValid_ || !visibleRich_ || visibleSource_ != text) {
    StripRichText(text, visible_);
    visibleSource_ = text;
    visibleValid_ = true;
    visibleRich_ = true;
  }
  return visible_;
}

float Text::FitFor(const UiGeometry& g) const {
  if (!autoSize) return fontSize;
  const std::string& shown = visibleText();
  const float boxW = g.localRect.width(), boxH = g.localRect.height();
  // Measured at the vertical scale; a height collapsed to zero falls back to 1 instead of
  // measuring at no size.
  const float ppu = g.pixelsPerUnitY > 0 ? g.pixelsPerUnitY : 1;
  FitCache& c = fit_;
  // This label's last answer is tried before the shared memory in RememberedFitFontSize. The
  // install count belongs to the key because a new measurer can give other widths for the same
  // text.
  if (c.minSize == minSize && c.maxSize == maxSize && c.boxW == boxW && c.boxH == boxH && c.ppu == ppu &&
      c.bold == bold && c.wrap == wrap && c.font == font && c.text == shown && c.installs == TextMeasurer::Installs())
    return c.result;
  c.result = RememberedFitFontSize(shown, minSize, maxSize, boxW, boxH, ppu, bold, font, wrap);
  c.text = shown;
  c.font = font;
  c.minSize = minSize;
  c.maxSize = maxSize;
  c.boxW = boxW;
  c.boxH = boxH;
  c.ppu = ppu;
  c.bold = bold;
  c.wrap = wrap;
  c.installs = TextMeasurer::Installs();
  return c.result;
}

float Text::currentFontSize() const {
  if (!autoSize) return fontSize;
  int w, h;
  UiScreenSize(engine(), w, h);
  bool found = false;
  UiGeometry g = ComputeUiGeometry(*object(), w, h, &found);
  // Off a canvas there is no box to fit, so the set size is only held within the bounds: 50 with
  // bounds 10 and 40 gives 40.
  if (!found) return std::min(maxSize, std::max(minSize, fontSize));
  return FitFor(g);
}

// ---- button ----

void Button::OnCreated() {
  // A graphic that was already assigned is kept; otherwise one on the button's own object is used.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

// Repeated each frame, so a direct change of `interactable` or a tint shows without a setter.
void Button::OnFrame() { ApplyTint(); }

void Button::OnDisabled() {
  // A press does not outlive the disabling: otherwise the button would come back looking pressed.
  pressed_ = false;
  if (Graphic* g = targetGraphic.get()) g->stateTint = normalTint;
}

void Button::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Disabled outranks pressed, so a button switched off in mid-press shows the disabled tint.
  g->stateTint = !interactable ? disabledTint : pressed_ ? pressedTint : normalTint;
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  // The button (or everything) may be gone once the listeners have run.
  onClick.Invoke();
  return true;
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
  // Cleared without asking for IsInteractable, so a button that was switched off while held down
  // does not stay pressed.
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
  // An enabled button that is not interactable reports the refused click through onRefused, so
  // listeners can respond to it; onClick stays silent.
  if (!interactable && isActiveAndEnabled()) {
    onRefused.Invoke();
    return;
  }
  Press();
}

// Names may repeat: a match that cannot be pressed, or whose root canvas is not drawn, is passed
// over for the next. Null when none is left.
Button* FindPressableButton(Engine& engine, std::string_view name) {
  for (Button* b : engine.FindComponents<Button>()) {
    if (b->object()->name() != name || !b->IsInteractable()) continue;
    Canvas* canvas = Canvas::Of(b->object());
    if (canvas && canvas->IsDrawn()) return b;
  }
  return nullptr;
}

// ---- input field ----

void InputField::SetText(std::string value) {
  // The limit counts code points, not bytes, and the cut falls between them: "añb" with limit 2
  // keeps 3 bytes. Zero or less means no limit.
  if (characterLimit > 0) {
    size_t pos = 0;
    int count = 0;
    while (pos < value.size() && count < characterLimit) {
      NextCodePoint(value, pos);
      ++count;
    }
    value.resize(pos);
  }
  // TakeTyping comes here on each focused frame, so an unchanged text has to end quietly without
  // an event.
  if (value == text_) return;
  // Stored and shown before the listeners run, so they read the new value.
  text_ = std::move(value);
  RefreshShown();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!interactable || !isActiveAndEnabled() || focused_) return;
  focused_ = true;
  EventSystem::Get(engine()).Focus(this);
  // Must follow Focus: that call may deactivate the previous field, which sets this flag to false.
  engine().input().textInputActive = true;
  RefreshShown();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a listener that disables this field, or deactivates it again, returns at
  // once and onEndEdit is not raised twice.
  focused_ = false;
  // When focus moves to another field, `focused_` already names the new one and must be left
  // alone.
  if (EventSystem* es = EventSystem::Find(engine()); es && es->focused_.get() == this) es->focused_.Reset();
  engine().input().textInputActive = false;
  RefreshShown();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisabled() { DeactivateInputField(); }

void InputField::OnFrame() {
  if (focused_) TakeTyping();
  RefreshShown();
}

void InputField::TakeTyping() {
  Input& in = engine().input();
  // Typing and backspace are gathered in a copy, so one frame raises at most one onValueChanged
  // here.
  std::string next = text_;
  if (!in.textInput.empty()) {
    // One line: control characters (newlines, tabs) are not taken.
    for (size_t pos = 0; pos < in.textInput.size();) {
      size_t start = pos;
      char32_t cp = NextCodePoint(in.textInput, pos);
      if (cp < 0x20 || cp == 0x7F) continue;
      next.append(in.textInput, start, pos - start);
    }
  }
  // Runs after the typed text was added, so with both in one frame it removes the last typed
  // character. Bytes of the form 10xxxxxx continue a character: for "é" (C3 A9) the cut steps back
  // from A9 to C3 and both go.
  if (in.backspacePressed && !next.empty()) {
    // Remove the last whole code point.
    size_t cut = next.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
    next.resize(cut);
  }
  // Comes before the check for Enter, so that onEndEdit receives what was typed in the same frame.
  SetText(std::move(next));
  if (in.enterPressed) DeactivateInputField();
}

void InputField::RefreshShown() {
  // A blinking caret, half a second on, half off.
  const double t2 = engine().time().unscaledTime * 2;
  // The clock is doubled, so a full cycle takes 0.5 s: at 3.2 s the fraction of 6.4 is 0.4 and the
  // caret shows, at 3.3 s that of 6.6 is 0.6 and it does not.
  const bool caretOn = focused_ && t2 - std::floor(t2) < 0.5;
  SceneObject* caretObject = caret.get();
  if (Text* t = textComponent.get()) {
    std::string shown = text_;
    // With no caret object, the bar becomes part of the displayed text; `text_` never contains it.
    if (caretOn && !caretObject) shown += '|';
    if (t->text != shown) t->text = std::move(shown);
    if (caretObject) {
      if (caretObject->activeSelf() != caretOn) caretObject->SetActive(caretOn);
      if (auto* rect = caretObject->GetComponent<RectTransform>()) {
        const float width = TextMeasurer::Current().Width(t->visibleText(), t->currentFontSize(), t->bold, t->font);
        const auto* textRect = t->object()->GetComponent<RectTransform>();
        const float centre = textRect ? textRect->anchoredPosition().x : 0;
        // Takes the text as centred on its rectangle's position and puts the caret past its right
        // end, with the caret's sizeDelta.x as the gap: centre 0, width 120 and gap 4 give x = 64.
        rect->SetAnchoredPosition({centre + width / 2 + rect->sizeDelta.x, rect->anchoredPosition().y});
      }
    }
  }
  if (Text* p = placeholder.get()) {
    bool show = text_.empty() && !focused_;
    // A placeholder on the field's own object is left alone, since deactivating it would switch
    // off the field too.
    if (p->object() != object() && p->object()->activeSelf() != show) p->object()->SetActive(show);
  }
}

// ---- walking canvases ----

namespace {

// Depth first: a node is entered before its children and left after them, which is drawing order.
// When Enter returns false, the children and the Leave call are both skipped. The geometry and
// clip in a node live on this call stack, so a visitor must not keep the pointers past the walk.
void Walk(SceneObject& o, const UiGeometry& g, const UiRect* clip, UiVisitor& v) {
  UiNode node;
  node.object = &o;
  node.geometry = &g;
  node.clip = clip;
  RectMask* mask = o.GetComponent<RectMask>();
  node.masksChildren = mask && mask->enabled();
  if (!v.Enter(node)) return;
  UiRect childClip;
  const UiRect* cc = clip;
  if (node.masksChildren) {
    // Clips are upright screen rectangles, so a rotated mask clips to its bounding box. Nested
    // masks can only narrow the clip.
    childClip = g.ScreenBounds();
    if (clip) childClip = childClip.Intersect(*clip);
    cc = &childClip;
  }
  // Children may be added or removed by nobody here; iterate by index to stay safe anyway.
  const auto& kids = o.children();
  for (size_t i = 0; i < kids.size(); ++i) {
    SceneObject* ch = kids[i];
    if (!ch->activeSelf() || !ch->alive()) continue;
    UiGeometry cg = ChildGeometry(*ch, g);
    Walk(*ch, cg, cc, v);
  }
  v.Leave(node);
}

}  // namespace

// Lays the canvas out as a root wherever it sits in the tree, so it is meant for canvases with no
// other canvas above them, such as DrawnCanvasesInOrder returns.
void WalkCanvas(Canvas& canvas, int w, int h, UiVisitor& visitor) {
  if (!canvas.object()->activeInHierarchy()) return;
  UiGeometry g = RootGeometry(canvas, w, h);
  Walk(*canvas.object(), g, nullptr, visitor);
}

void CamerasInOrder(Engine& engine, std::vector<Camera*>& out) {
  out = engine.FindComponents<Camera>();
  std::erase_if(out, [](Camera* c) { return !c->isActiveAndEnabled(); });
  // A stable sort: cameras of equal depth keep the order in which the engine listed them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

void DrawnCanvasesInOrder(Engine& engine, const std::vector<Camera*>& cameras, std::vector<Canvas*>& out) {
  out.clear();
  std::vector<Canvas*> all = engine.FindComponents<Canvas>();
  std::erase_if(all, [](Canvas* c) {
    if (!c->IsDrawn()) return true;
    for (SceneObject* p = c->object()->parent(); p; p = p->parent())
      if (p->GetComponent<Canvas>()) return true;  // laid out by the canvas above it
    return false;
  });
  auto bySorting = [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; };
  // Camera canvases come first, in camera order, so sortingOrder only decides between canvases of
  // the same camera. Those whose camera is not in `cameras` are left out.
  for (Camera* cam : cameras) {
    size_t first = out.size();
    for (Canvas* c : all)
      if (c->RenderCamera() == cam) out.push_back(c);
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), bySorting);
  }
  // Canvases without a camera go last and therefore lie on top, whatever their sortingOrder.
  size_t first = out.size();
  for (Canvas* c : all)
    if (!c->RenderCamera()) out.push_back(c);
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), bySorting);
}

// ---- event system ----

namespace {

// A weak reference: once the system is destroyed Find gives null, and Get makes a new one.
struct EventSystemSlot {
  WeakRef<EventSystem> system;
};

// Climbs from the hit object to the nearest one with an enabled handler, so a label inside a
// button passes the press up. `at` receives the object that took it, or null.
template <typename H>
H* FindHandler(SceneObject* from, SceneObject** at = nullptr) {
  for (SceneObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* h = ComponentAs<H>(c.get())) {
        if (at) *at = o;
        return h;
      }
    }
  }
  if (at) *at = nullptr;
  return nullptr;
}

// Looks at this object alone. Later events of a gesture use it, so that they reach the object
// chosen at the press and do not climb to another.
template <typename H>
H* HandlerOn(SceneObject* o) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (c->isActiveAndEnabled())
      if (auto* h = ComponentAs<H>(c.get())) return h;
  return nullptr;
}

// Gathers the graphics under a point in drawing order; RaycastAll reverses them afterwards.
class HitCollector : public UiVisitor {
 public:
  HitCollector(Vec2 p, Canvas* canvas, std::vector<RaycastResult>& out) : p_(p), canvas_(canvas), out_(out) {}
  bool Enter(const UiNode& n) override {
    if (n.clip && !n.clip->Contains(p_)) {
      // Clipped away; its children share (or narrow) the clip.
      return true;
    }
    for (const auto& c : n.object->components()) {
      auto* g = ComponentAs<Graphic>(c.get());
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (n.geometry->ContainsScreenPoint(p_)) out_.push_back({n.object, g, canvas_});
      // The first enabled raycast target decides for the object, hit or miss, so one object adds
      // at most one result.
      break;
    }
    // Children are visited even after a miss, because they may reach outside their parent's
    // rectangle.
    return true;
  }

 private:
  Vec2 p_;
  Canvas* canvas_;
  std::vector<RaycastResult>& out_;
};

}  // namespace

EventSystem* EventSystem::Find(Engine& engine) { return engine.Local<EventSystemSlot>().system.get(); }

EventSystem& EventSystem::Get(Engine& engine) {
  if (EventSystem* es = Find(engine)) return *es;
  SceneObject* o = engine.CreateObject("EventSystem");
  // Keeps the system, with its focus and gesture state, across scene loads.
  engine.DontDestroyOnLoad(o);
  auto* es = o->AddComponent<EventSystem>();
  es->screenWidth_ = std::max(1, Device::Current().ScreenWidth());
  es->screenHeight_ = std::max(1, Device::Current().ScreenHeight());
  engine.Local<EventSystemSlot>().system = es;
  return *es;
}

void EventSystem::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

void EventSystem::RaycastAll(Vec2 p, std::vector<RaycastResult>& out) const {
  out.clear();
  // Only the storage is kept between calls; both lists are rebuilt each time.
  static thread_local std::vector<Camera*> cameras;
  static thread_local std::vector<Canvas*> canvases;
  CamerasInOrder(engine(), cameras);
  DrawnCanvasesInOrder(engine(), cameras, canvases);
  // Top-most canvas first; within one, the last drawn first.
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* canvas = canvases[i];
    if (!canvas->raycasts) continue;
    size_t first = out.size();
    HitCollector collector(p, canvas, out);
    WalkCanvas(*canvas, screenWidth_, screenHeight_, collector);
    // Reverses just this canvas's share. If the top canvas B was hit at b1 and A below it at a1
    // then a2, the result is b1, a2, a1.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 p) const {
  std::vector<RaycastResult> out;
  RaycastAll(p, out);
  return out;
}

bool EventSystem::IsPointerOver(Vec2 p) const {
  // Overwrites the same scratch list that OnFrame uses, so results in it do not survive a handler
  // that asks this question.
  RaycastAll(p, scratch_);
  return !scratch_.empty();
}

bool EventSystem::IsPointerOverInterface() const { return IsPointerOver(engine().input().pointerPosition); }

bool EventSystem::PressLandedOnInterface() const {
  const Input& in = engine().input();
  if (!in.pointerDown) return false;
  // Once OnFrame has handled this frame's press, its stored answer counts: a handler may have
  // closed the very panel that was pressed, and a new raycast would then miss it.
  if (pressFrame_ == engine().time().frameCount) return pressOnInterface_;
  return IsPointerOver(in.pointerPosition);
}

bool IsPointerOverInterface(Engine& engine) { return EventSystem::Get(engine).IsPointerOverInterface(); }

float EventSystem::DragThresholdPixels() const {
  if (dragThreshold > 0) return dragThreshold;
  // One percent of the shorter side, but at least 5 pixels: 10.8 on a 1080 x 1920 screen, 5 on 320
  // x 480.
  return std::max(5.0f, 0.01f * static_cast<float>(std::min(screenWidth_, screenHeight_)));
}

void EventSystem::Focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // Set before the old field is deactivated, so that the old one sees it no longer holds the focus
  // and does not clear the new one.
  focused_ = field;
  if (old) old->DeactivateInputField();
}

// Press, drag and release are handled in this order within one call, so a tap that goes down and
// up in a single frame still clicks.
void EventSystem::OnFrame() {
  Input& in = engine().input();
  const Vec2 p = in.pointerPosition;
  PointerEventData& ev = pointer_;

  // Returns the top object under a point, or null, and lists it with its ancestors up to the
  // canvas in `hovered`. What is needed is copied out of `scratch_` before handlers run.
  auto hoveredAt = [&](Vec2 at) {
    RaycastAll(at, scratch_);
    ev.hovered.clear();
    if (scratch_.empty()) return static_cast<SceneObject*>(nullptr);
    SceneObject* top = scratch_[0].object;
    const SceneObject* canvasObj = scratch_[0].canvas ? scratch_[0].canvas->object() : nullptr;
    for (SceneObject* o = top; o; o = o->parent()) {
      ev.hovered.push_back(o);
      if (o == canvasObj) break;
    }
    return top;
  };

  if (in.pointerDown) {
    ev.position = ev.pressPosition = p;
    ev.delta = {};
    ev.dragging = false;
    SceneObject* top = hoveredAt(p);
    // Recorded before the handlers run, because PressLandedOnInterface may be asked from inside
    // one.
    pressFrame_ = engine().time().frameCount;
    pressOnInterface_ = top != nullptr;

    SceneObject* pressAt = nullptr;
    if (auto* h = FindHandler<PointerDownHandler>(top, &pressAt)) h->OnPointerDown(ev);
    // With no handler for the press itself, the nearest one for clicks owns it, so an object that
    // only handles clicks still works.
    if (!pressAt) FindHandler<PointerClickHandler>(top, &pressAt);
    ev.pointerPress = pressAt;

    // A press anywhere but on the field being edited ends the edit.
    if (InputField* f = focused_.get(); f && f->object() != pressAt) f->DeactivateInputField();

    SceneObject* dragAt = nullptr;
    // Sought apart from the press: on a button inside a scrolling page, the button gets the press
    // and the page the drag.
    if (!FindHandler<DragHandler>(top, &dragAt)) FindHandler<BeginDragHandler>(top, &dragAt);
    ev.pointerDrag = dragAt;
    pressActive_ = true;
    clickEligible_ = true;
    lastDragPosition_ = p;
  }

  if (pressActive_) {
    ev.position = p;
    const Vec2 frameMove = p - lastDragPosition_;
    SceneObject* dragObj = ev.pointerDrag.get();
    bool began = false;
    if (!ev.dragging && dragObj) {
      Vec2 moved = p - ev.pressPosition;
      if (std::sqrt(moved.x * moved.x + moved.y * moved.y) >= DragThresholdPixels()) {
        ev.dragging = true;
        began = true;
        // OnBeginDrag sees the whole way since the press, OnDrag only this frame's. Pressed at 100
        // with threshold 10.8 and moved to 106, then 112, the drag begins with delta 12 and its
        // first OnDrag has delta 6.
        ev.delta = moved;
        hoveredAt(p);
        // When one object owns both press and drag, it keeps the press and may still be clicked on
        // release.
        if (SceneObject* pressObj = ev.pointerPress.get(); pressObj != dragObj) {
          // The drag belongs to another object: the press is over without a click.
          if (auto* up = HandlerOn<PointerUpHandler>(pressObj)) up->OnPointerUp(ev);
          clickEligible_ = false;
          ev.pointerPress.Reset();
        }
        if (auto* h = HandlerOn<BeginDragHandler>(dragObj)) h->OnBeginDrag(ev);
      }
    }
    // The frame a drag begins gets its first drag event too, so that what follows the
    // drag (page texts) is right at once.
    dragObj = ev.pointerDrag.get();
    // The target is read again because the handlers above may have destroyed it. Frames without
    // movement send no OnDrag.
    if (ev.dragging && dragObj && (began || !(frameMove == Vec2{}))) {
      ev.delta = frameMove;
      if (auto* h = HandlerOn<DragHandler>(dragObj)) h->OnDrag(ev);
    }
    lastDragPosition_ = p;
  }

  if (in.pointerUp && pressActive_) {
    ev.position = p;
    SceneObject* top = hoveredAt(p);
    SceneObject* pressObj = ev.pointerPress.get();
    if (pressObj) {
      if (auto* up = HandlerOn<PointerUpHandler>(pressObj)) up->OnPointerUp(ev);
    }
    // Read again after OnPointerUp, whose handler may have destroyed the object.
    pressObj = ev.pointerPress.get();
    if (clickEligible_ && pressObj) {
      SceneObject* clickAt = nullptr;
      FindHandler<PointerClickHandler>(top, &clickAt);
      // A click needs the release over the pressed object: sliding off a button before letting go
      // cancels it.
      if (clickAt == pressObj)
        if (auto* h = HandlerOn<PointerClickHandler>(pressObj)) h->OnPointerClick(ev);
    }
    if (ev.dragging) {
      if (SceneObject* dragObj = ev.pointerDrag.get()) {
        ev.delta = {};
        if (auto* h = HandlerOn<EndDragHandler>(dragObj)) h->OnEndDrag(ev);
      }
    }
    // The gesture is cleared only after the click and the end of the drag were sent, as both read
    // this state.
    pressActive_ = false;
    clickEligible_ = false;
    ev.dragging = false;
    ev.pointerPress.Reset();
    ev.pointerDrag.Reset();
    ev.hovered.clear();  // raw pointers: not kept past the gesture
  }

  TakeKeys(in);
}

}  // namespace gh
