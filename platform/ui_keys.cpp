// The event system's keyboard side (platform/ui.h): the key taker, the focus among the
// buttons a tap could press, and the highlight the renderer rings.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gh {
namespace {

// Screen bounds and centre of a button as the event system's screen lays it out.
struct Placed {
  Button* button;
  UiRect bounds;
  Vec2 center;
};

Placed Place(Button* b, int w, int h) {
  UiGeometry g = ComputeUiGeometry(*b->object(), w, h);
  return {b, g.ScreenBounds(), g.ScreenCenter()};
}

Vec2 Direction(Key key) {
  switch (key) {
    case Key::Up: return {0, -1};
    case Key::Down: return {0, 1};
    case Key::Left: return {-1, 0};
    case Key::Right: return {1, 0};
    default: return {0, 0};
  }
}

bool IsArrow(Key key) { return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right; }

}  // namespace

bool TapReaches(Engine& engine, const SceneObject& target, Vec2 screenPoint) {
  auto hits = EventSystem::Get(engine).RaycastAll(screenPoint);
  if (hits.empty()) return false;
  for (const SceneObject* o = hits.front().object; o; o = o->parent())
    if (o == &target) return true;
  return false;
}

void EventSystem::SetKeyTaker(const void* owner, KeyTaker taker, KeyHighlighter highlight) {
  keyTakerOwner_ = owner;
  keyTaker_ = std::move(taker);
  keyHighlighter_ = std::move(highlight);
}

void EventSystem::ClearKeyTaker(const void* owner) {
  if (keyTakerOwner_ != owner) return;
  keyTakerOwner_ = nullptr;
  keyTaker_ = nullptr;
  keyHighlighter_ = nullptr;
}

std::vector<Button*> EventSystem::FocusableButtons() const {
  std::vector<Placed> placed;
  const UiRect screen{0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
  for (Button* b : engine().FindComponents<Button>()) {
    if (!b->IsInteractable()) continue;
    Canvas* canvas = Canvas::Of(b->object());
    if (!canvas || !canvas->IsDrawn()) continue;
    Placed p = Place(b, screenWidth_, screenHeight_);
    if (!screen.Contains(p.center) || !TapReaches(engine(), *b->object(), p.center)) continue;
    placed.push_back(p);
  }
  // Reading order: rows of buttons whose centres lie within a small band, each left to right.
  const float band = 0.02f * static_cast<float>(std::min(screenWidth_, screenHeight_));
  std::stable_sort(placed.begin(), placed.end(), [band](const Placed& a, const Placed& b) {
    if (std::fabs(a.center.y - b.center.y) > band) return a.center.y < b.center.y;
    return a.center.x < b.center.x;
  });
  std::vector<Button*> out;
  out.reserve(placed.size());
  for (const Placed& p : placed) out.push_back(p.button);
  return out;
}

Button* EventSystem::keyFocus() const {
  Button* b = keyFocus_.get();
  if (!b || !b->IsInteractable()) return nullptr;
  Canvas* canvas = Canvas::Of(b->object());
  if (!canvas || !canvas->IsDrawn()) return nullptr;
  Vec2 at = Place(b, screenWidth_, screenHeight_).center;
  return TapReaches(engine(), *b->object(), at) ? b : nullptr;
}

std::optional<UiRect> EventSystem::KeyHighlight() const {
  if (Button* b = keyFocus()) return Place(b, screenWidth_, screenHeight_).bounds;
  return keyHighlighter_ ? keyHighlighter_() : std::nullopt;
}

void EventSystem::TakeKeys(const Input& in) {
  if (in.pointerDown) keyFocus_.Reset();
  for (Key key : in.keys) {
    Button* focused = keyFocus();
    const bool tabbing = key == Key::Next || key == Key::Previous;
    // A focused button takes Activate; otherwise the taker has the first say.
    if (!tabbing && !(key == Key::Activate && focused) && keyTaker_ && keyTaker_(key)) {
      keyFocus_.Reset();
      continue;
    }
    if (tabbing || IsArrow(key)) {
      MoveKeyFocus(key);
    } else if (key == Key::Activate) {
      if (focused)
        focused->Press();
      else
        MoveKeyFocus(Key::Next);
    }
  }
}

void EventSystem::MoveKeyFocus(Key key) {
  std::vector<Button*> buttons = FocusableButtons();
  if (buttons.empty()) {
    keyFocus_.Reset();
    return;
  }
  Button* current = keyFocus();
  auto at = std::find(buttons.begin(), buttons.end(), current);
  if (!current || at == buttons.end()) {
    // The first key shows the focus: on the first button, or the last for Shift+Tab.
    keyFocus_ = key == Key::Previous ? buttons.back() : buttons.front();
    return;
  }
  const auto n = static_cast<std::ptrdiff_t>(buttons.size());
  const std::ptrdiff_t i = at - buttons.begin();
  if (key == Key::Next) {
    keyFocus_ = buttons[static_cast<size_t>((i + 1) % n)];
    return;
  }
  if (key == Key::Previous) {
    keyFocus_ = buttons[static_cast<size_t>((i + n - 1) % n)];
    return;
  }
  // An arrow: the nearest button whose centre lies that way, sideways distance counted
  // double so that the button straight ahead wins over a nearer one off to the side.
  const Vec2 dir = Direction(key);
  const Vec2 from = Place(current, screenWidth_, screenHeight_).center;
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : buttons) {
    if (b == current) continue;
    const Vec2 d = Place(b, screenWidth_, screenHeight_).center - from;
    const float ahead = d.x * dir.x + d.y * dir.y;
    if (ahead <= 0.5f) continue;
    const float side = std::fabs(d.x * dir.y - d.y * dir.x);
    const float score = ahead + 2 * side;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) keyFocus_ = best;
}

}  // namespace gh
