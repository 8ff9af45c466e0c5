#include "platform/ui.h"

#include <gtest/gtest.h>

#include <set>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/text_measure.h"

namespace gh {
namespace {

// Every character half an em wide, lines one em apart: fits can be worked out by hand.
class FixedMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view s, float px, bool, std::string_view) const override {
    float n = 0;
    for (size_t pos = 0; pos < s.size();) {
      NextCodePoint(s, pos);
      ++n;
    }
    return n * 0.5f * px;
  }
  float LineHeight(float px, std::string_view) const override { return px; }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    TextMeasurer::SetCurrent(&measurer);
    SetScreen(1080, 1920);
  }
  ~UiTest() override { TextMeasurer::SetCurrent(nullptr); }

  void SetScreen(int w, int h) { EventSystem::Get(engine).SetScreenSize(w, h); }

  Canvas* MakeCanvas(const std::string& name, int sorting = 0) {
    SceneObject* o = engine.CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sorting;
    return c;
  }
  // A fixed-size element anchored at `anchor` of its parent.
  SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 pos = {}) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetFixed(anchor, size, pos);
    return o;
  }
  // A 200 x 100 label on a canvas of its own, its size fitted between 10 and 80.
  Text* SizedLabel() {
    auto* t = Element("Label", MakeCanvas("C")->object(), {0.5f, 0.5f}, {200, 100})->AddComponent<Text>();
    t->autoSize = true;
    t->minSize = 10;
    t->maxSize = 80;
    return t;
  }
  UiImage* ImageOn(SceneObject* o) {
    auto* img = o->AddComponent<UiImage>();
    img->sprite = "Panel";
    return img;
  }
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> names;
    for (const RaycastResult& r : EventSystem::Get(engine).RaycastAll(p)) names.push_back(r.object->name());
    return names;
  }
  // One frame with the pointer going down at `p` and/or up at `q`.
  void Press(Vec2 p) {
    engine.input().PressPointer(p);
    engine.Step(1.0f / 60);
  }
  void Move(Vec2 p) {
    engine.input().MovePointer(p);
    engine.Step(1.0f / 60);
  }
  void Release(Vec2 p) {
    engine.input().ReleasePointer(p);
    engine.Step(1.0f / 60);
  }

  FixedMeasurer measurer;
  Engine engine;
};

void ExpectRect(const UiRect& r, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(r.xMin, x0, 0.01f);
  EXPECT_NEAR(r.yMin, y0, 0.01f);
  EXPECT_NEAR(r.xMax, x1, 0.01f);
  EXPECT_NEAR(r.yMax, y1, 0.01f);
}

// ---- layout ----

TEST_F(UiTest, CanvasScaleFitsTheReferenceAreaOnEveryScreenShape) {
  Canvas* canvas = MakeCanvas("C");
  struct Case {
    int w, h;
    float scale, unitsW, unitsH;
  };
  const Case cases[] = {
      {1080, 1920, 1.0f, 1080, 1920},      // the reference shape
      {540, 960, 0.5f, 1080, 1920},        // the same shape, smaller
      {1080, 2340, 1.0f, 1080, 2340},      // 19.5:9: taller canvas, width matches
      {1536, 2048, 1.0667f, 1440, 1920},   // 4:3: wider canvas, height matches
      {1920, 1080, 0.5625f, 3413.3f, 1920} // a landscape desktop window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_NEAR(canvas->ScaleFactor(c.w, c.h), c.scale, 0.001f);
    Vec2 size = canvas->Size(c.w, c.h);
    EXPECT_NEAR(size.x, c.unitsW, 0.5f);
    EXPECT_NEAR(size.y, c.unitsH, 0.5f);
    // The reference area is always inside the canvas.
    EXPECT_GE(size.x + 0.01f, 1080);
    EXPECT_GE(size.y + 0.01f, 1920);
  }
}

TEST_F(UiTest, AnchoredElementsFollowTheScreenEdgesOnEachShape) {
  Canvas* canvas = MakeCanvas("C");
  // A top bar spanning the width, 200 units high, pinned to the top edge.
  SceneObject* bar = engine.CreateObject("Bar", canvas->object());
  auto* rt = bar->AddComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 200};
  // A 200-unit button in the bottom-right corner, 20 units in from both edges.
  SceneObject* corner = engine.CreateObject("Corner", canvas->object());
  auto* crt = corner->AddComponent<RectTransform>();
  crt->SetFixed({1, 0}, {200, 200}, {-20, 20});
  crt->pivot = {1, 0};
  // A centred 1080 x 1920 panel: the designed area.
  SceneObject* panel = Element("Panel", canvas->object(), {0.5f, 0.5f}, {1080, 1920});

  struct Case {
    int w, h;
  };
  for (Case c : {Case{1080, 1920}, Case{1080, 2340}, Case{1536, 2048}, Case{540, 960}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    SetScreen(c.w, c.h);
    const float s = canvas->ScaleFactor(c.w, c.h);
    const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    ExpectRect(rt->ScreenRect(), 0, 0, W, 200 * s);
    ExpectRect(crt->ScreenRect(), W - 220 * s, H - 220 * s, W - 20 * s, H - 20 * s);
    UiRect p = panel->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(p.xMin, -0.01f);
    EXPECT_GE(p.yMin, -0.01f);
    EXPECT_LE(p.xMax, W + 0.01f);
    EXPECT_LE(p.yMax, H + 0.01f);
    EXPECT_NEAR(p.center().x, W / 2, 0.01f);
    EXPECT_NEAR(p.center().y, H / 2, 0.01f);
  }
}

TEST_F(UiTest, StretchInsetsAndParentScaleAndRotationCarryToChildren) {
  Canvas* canvas = MakeCanvas("C");
  SceneObject* parent = Element("Parent", canvas->object(), {0.5f, 0.5f}, {400, 200}, {100, 0});
  SceneObject* inner = engine.CreateObject("Inner", parent);
  inner->AddComponent<RectTransform>()->Stretch({10, 20}, {30, 40});
  // 400 x 200 centred at canvas (100, 0) = screen (640, 960): x 440..840, y 860..1060.
  ExpectRect(inner->GetComponent<RectTransform>()->ScreenRect(), 450, 900, 810, 1040);
  EXPECT_NEAR(inner->GetComponent<RectTransform>()->Size().x, 360, 0.01f);

  // The anchored position is the object's local position: moving the transform moves it.
  parent->transform().localPosition.x = 0;
  ExpectRect(parent->GetComponent<RectTransform>()->ScreenRect(), 340, 860, 740, 1060);

  // Scale 2 and a quarter turn counter-clockwise: the 400 x 200 rect becomes 400 wide
  // and 800 high on screen, and its local +x points up the screen.
  parent->transform().localScale = {2, 2, 1};
  parent->transform().localRotation = Quat::AboutZ(90);
  UiGeometry g = parent->GetComponent<RectTransform>()->Geometry();
  ExpectRect(g.ScreenBounds(), 340, 560, 740, 1360);
  EXPECT_NEAR(g.rotationDegrees, 90, 0.01f);
  Vec2 right = g.toScreen.Apply({200, 0});
  EXPECT_NEAR(right.x, 540, 0.01f);
  EXPECT_NEAR(right.y, 560, 0.01f);
}

// ---- hit test ----

TEST_F(UiTest, RaycastAllListsEverythingUnderThePointTopMostFirst) {
  Camera* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  Canvas* low = MakeCanvas("Low", 0);
  low->SetCamera(cam);
  Canvas* high = MakeCanvas("High", 3);
  Canvas* mid = MakeCanvas("Mid", 1);

  ImageOn(Element("LowBack", low->object(), {0.5f, 0.5f}, {600, 600}));
  SceneObject* holder = Element("Holder", low->object(), {0.5f, 0.5f}, {600, 600});  // no graphic
  ImageOn(Element("LowFront", holder, {0.5f, 0.5f}, {300, 300}));
  ImageOn(Element("HighBox", high->object(), {0.5f, 0.5f}, {200, 200}));
  ImageOn(Element("MidBox", mid->object(), {0.5f, 0.5f}, {800, 800}));
  ImageOn(Element("Elsewhere", mid->object(), {0, 0}, {100, 100}, {50, 50}));
  const Vec2 centre{540, 960};

  // Overlays above camera canvases, sorting order within each group, hierarchy within a canvas.
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"HighBox", "MidBox", "LowFront", "LowBack"}));
  EXPECT_TRUE(EventSystem::Get(engine).IsPointerOver(centre));
  EXPECT_FALSE(EventSystem::Get(engine).IsPointerOver({1000, 100}));

  // Hidden objects, disabled graphics and non-targets are not hit; a point outside a
  // rectangle is not inside it.
  high->object()->FindChild("HighBox")->SetActive(false);
  mid->object()->FindChild("MidBox")->GetComponent<UiImage>()->raycastTarget = false;
  holder->FindChild("LowFront")->GetComponent<UiImage>()->SetEnabled(false);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"LowBack"}));
  EXPECT_EQ(HitNames({500, 1300}), std::vector<std::string>{});  // MidBox no longer a target

  // A canvas drawn through a hidden camera is not hit; a canvas whose camera is gone
  // falls back to an overlay and is.
  cam->object()->SetActive(false);
  EXPECT_EQ(HitNames(centre), std::vector<std::string>{});
  engine.Destroy(cam->object());
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"LowBack"}));
  EXPECT_EQ(HitNames({50, 1870}), (std::vector<std::string>{"Elsewhere"}));

  // An element taking no taps at all.
  mid->raycasts = false;
  EXPECT_EQ(HitNames({50, 1870}), std::vector<std::string>{});
}

TEST_F(UiTest, RectMaskCutsChildrenOutsideItsRectangleFromTheHitTest) {
  Canvas* canvas = MakeCanvas("C");
  SceneObject* view = Element("View", canvas->object(), {0.5f, 0.5f}, {400, 400});
  view->AddComponent<RectMask>();
  SceneObject* content = Element("Content", view, {0.5f, 0.5f}, {1200, 400});
  ImageOn(content);
  // Inside the view: hit. Beside it, where the content still extends: not hit.
  EXPECT_EQ(HitNames({540, 960}), (std::vector<std::string>{"Content"}));
  EXPECT_EQ(HitNames({900, 960}), std::vector<std::string>{});
}

// ---- buttons ----

TEST_F(UiTest, ListenersAddedAndRemovedWhileTheEventRuns) {
  UiEvent<> ev;
  std::vector<std::string> calls;
  ListenerId second = 0, late = 0;
  ev.AddListener([&] {
    calls.push_back("first");
    ev.RemoveListener(second);                                   // not called in this run
    late = ev.AddListener([&] { calls.push_back("late"); });     // first called next run
  });
  second = ev.AddListener([&] { calls.push_back("second"); });
  ev.AddPersistentListener([&] { calls.push_back("scene"); });
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "first"}));

  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "first", "late"}));
  EXPECT_TRUE(ev.RemoveListener(late));
  EXPECT_FALSE(ev.RemoveListener(late));

  // Removing all run-time listeners keeps the scene's binding.
  ev.RemoveAllListeners();
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
  EXPECT_EQ(ev.listenerCount(), 1u);
}

class UiButtonTest : public UiTest {
 protected:
  UiButtonTest() {
    canvas = MakeCanvas("C");
    page = Element("Page", canvas->object(), {0.5f, 0.5f}, {1080, 1000});
    button = Element("Play", page, {0.5f, 0.5f}, {300, 100});
    ImageOn(button);
    btn = button->AddComponent<Button>();
    SceneObject* caption = Element("Caption", button, {0.5f, 0.5f}, {300, 100});
    caption->AddComponent<Text>()->text = "Play";
    btn->onClick.AddListener([this] { ++clicks; });
    engine.Step(1.0f / 60);
  }
  Canvas* canvas;
  SceneObject* page;
  SceneObject* button;
  Button* btn;
  int clicks = 0;
};

TEST_F(UiButtonTest, ClickIsAPressAndReleaseOverTheSameButton) {
  Press({540, 960});
  EXPECT_TRUE(btn->isPressed());
  EXPECT_EQ(button->GetComponent<UiImage>()->stateTint, btn->pressedTint);
  Release({545, 962});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(btn->isPressed());
  EXPECT_EQ(button->GetComponent<UiImage>()->stateTint, btn->normalTint);

  // Released off the button: no click.
  Press({540, 960});
  Release({100, 100});
  EXPECT_EQ(clicks, 1);

  // Pressed elsewhere, released over it: no click either.
  Press({100, 100});
  Release({540, 960});
  EXPECT_EQ(clicks, 1);

  // Not interactable: the press is taken (nothing below gets it) but nothing runs; the
  // click is told as refused, so the button can say why.
  int refused = 0;
  btn->onRefused.AddListener([&refused] { ++refused; });
  btn->interactable = false;
  engine.Step(1.0f / 60);
  EXPECT_EQ(button->GetComponent<UiImage>()->stateTint, btn->disabledTint);
  Press({540, 960});
  Release({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(btn->Press());
  EXPECT_EQ(refused, 1) << "a script's press of a locked button is refused without a word";
  btn->interactable = true;
  Press({540, 960});
  Release({540, 960});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(refused, 1);
}

TEST_F(UiButtonTest, ScriptsPressOnlyButtonsThatAreShownAndInteractable) {
  EXPECT_EQ(FindPressableButton(engine, "Play"), btn);
  EXPECT_EQ(FindPressableButton(engine, "Nope"), nullptr);
  EXPECT_TRUE(FindPressableButton(engine, "Play")->Press());
  EXPECT_EQ(clicks, 1);

  btn->interactable = false;
  EXPECT_EQ(FindPressableButton(engine, "Play"), nullptr);
  btn->interactable = true;
  page->SetActive(false);
  EXPECT_EQ(FindPressableButton(engine, "Play"), nullptr);
  page->SetActive(true);
  canvas->SetEnabled(false);
  EXPECT_EQ(FindPressableButton(engine, "Play"), nullptr);
  canvas->SetEnabled(true);
  // A canvas drawn through a hidden camera hides its buttons from scripts.
  Camera* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  canvas->SetCamera(cam);
  cam->SetEnabled(false);
  EXPECT_EQ(FindPressableButton(engine, "Play"), nullptr);
  cam->SetEnabled(true);
  EXPECT_EQ(FindPressableButton(engine, "Play"), btn);
}

// Reads each frame's press after the event system has handled it, as the board does.
class PressProbe : public Component {
 public:
  std::vector<std::string> seen;

 protected:
  void OnFrame() override {
    if (!engine().input().pointerDown) return;
    seen.push_back(EventSystem::Get(engine()).PressLandedOnInterface() ? "interface" : "free");
  }
};

TEST_F(UiButtonTest, APressStillLandsOnTheDialogItsOwnClickClosedInTheSameFrame) {
  ImageOn(page);  // a dialog's backdrop: presses beside its button land on it
  btn->onClick.AddListener([this] { page->SetActive(false); });
  auto* probe = engine.CreateObject("Board")->AddComponent<PressProbe>();
  engine.Step(1.0f / 60);
  // A quick tap: press and release in one frame; the click hides the page before the probe looks.
  engine.input().PressPointer({540, 960});
  engine.input().ReleasePointer({540, 960});
  engine.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(page->activeSelf());
  EXPECT_FALSE(EventSystem::Get(engine).IsPointerOver({540, 960}));
  // The page gone, the next press there is free; shown again, a press beside the button
  // lands on the page, one above the page is free.
  Press({540, 960});
  Release({540, 960});
  page->SetActive(true);
  Press({100, 960});
  Release({100, 960});
  Press({540, 100});
  Release({540, 100});
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"interface", "free", "interface", "free"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(EventSystem::Get(engine).PressLandedOnInterface());  // no press in this frame
}

// A swipe target in the style of a paged menu: records its drag events.
class Swiper : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  std::vector<std::string> log;
  std::vector<Vec2> deltas;
  std::vector<SceneObject*> hoveredAtBegin;
  void OnBeginDrag(PointerEventData& e) override {
    log.push_back("begin");
    deltas.push_back(e.delta);
    hoveredAtBegin = e.hovered;
  }
  void OnDrag(PointerEventData& e) override {
    log.push_back("drag");
    deltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData& e) override {
    log.push_back("end");
    deltas.push_back(e.delta);
  }
};

TEST_F(UiButtonTest, DragTakenByAnAncestorCancelsTheClickAndReportsDeltas) {
  auto* swiper = canvas->object()->AddComponent<Swiper>();
  engine.Step(1.0f / 60);
  Press({540, 960});
  Move({543, 960});  // under the threshold (1% of 1080 = 10.8 px): no drag yet
  EXPECT_TRUE(swiper->log.empty());
  Move({500, 962});  // 40 px left of the press: the drag begins
  Move({470, 962});
  Move({470, 962});  // no movement, no drag event
  Release({460, 970});

  EXPECT_EQ(swiper->log, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
  ASSERT_EQ(swiper->deltas.size(), 5u);
  EXPECT_EQ(swiper->deltas[0], (Vec2{-40, 2}));  // the whole movement since the press
  EXPECT_EQ(swiper->deltas[1], (Vec2{-43, 2}));  // this frame's movement
  EXPECT_EQ(swiper->deltas[2], (Vec2{-30, 0}));
  EXPECT_EQ(swiper->deltas[3], (Vec2{-10, 8}));  // the release frame's movement
  EXPECT_EQ(swiper->deltas[4], (Vec2{}));
  // The pointer is over the button: hovered runs from it up to the canvas.
  EXPECT_EQ(swiper->hoveredAtBegin, (std::vector<SceneObject*>{button, page, canvas->object()}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(btn->isPressed());
}

// ---- text ----

TEST_F(UiTest, AutoSizePicksTheLargestSizeThatFits) {
  auto* t = SizedLabel();
  struct Case {
    const char* text;
    bool wrap;
    float expected;
  };
  // Characters are 0.5 em wide and lines 1 em high; the box is 200 x 100 units.
  const Case cases[] = {
      {"abcd", true, 80},        // 4 chars need 2 em: any size to 100 fits; capped by maxSize
      {"abcdefgh", true, 50},    // one word (it cannot wrap) of 4 em: <= 50
      {"aaaa aaaa", false, 44},  // no wrapping: 9 chars on one line, 4.5 em <= 200
      {"aaaa aaaa", true, 50},   // wrapped into two lines of 2 em, 2 em high
      {"a\nb\nc\nd", true, 25},  // four lines in 100 units
      // Six words of 2 em: up to 28 three go on a line (two lines); up to 33 two do
      // (three lines of 33 in 100 units); above that three lines no longer fit.
      {"aaaa aaaa aaaa aaaa aaaa aaaa", true, 33},
      // A word that fits at no size: the minimum.
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    t->wrap = c.wrap;
    EXPECT_EQ(t->currentFontSize(), c.expected);
  }
  // The cache follows the text.
  t->text = "abcdefghabcdefgh";  // one word of 8 em: <= 25
  EXPECT_EQ(t->currentFontSize(), 25);

  // The fit is in canvas units, so it does not change with the screen's size.
  t->text = "abcdefgh";
  SetScreen(540, 960);
  EXPECT_EQ(t->currentFontSize(), 50);
  // Without automatic sizing the size is the font size.
  t->autoSize = false;
  t->fontSize = 33;
  EXPECT_EQ(t->currentFontSize(), 33);
}

// A fit is remembered by all it depends on: a screen size that comes back is not measured
// again, while another text, another box or another measurer is.
TEST_F(UiTest, AutoSizeRemembersFitsOnlyForWhatTheyWereMeasuredFor) {
  // Like a real font, a little wider than the size alone says (whole pixels, side
  // bearings): 4 pixels more on every line, so the fit in canvas units depends on the scale.
  struct Counting : FixedMeasurer {
    mutable int widths = 0;
    float extra = 4;
    float Width(std::string_view s, float px, bool bold, std::string_view font) const override {
      ++widths;
      return FixedMeasurer::Width(s, px, bold, font) + extra;
    }
  };
  Counting counting;
  TextMeasurer::SetCurrent(&counting);
  auto* t = SizedLabel();
  t->wrap = false;
  t->text = "abcdefgh";  // 4 em: 200 units less the 4 pixels
  std::vector<TextLine> scratch;
  auto fresh = [&](const TextMeasurer& m, float ppu) {
    return FitFontSize(m, t->text, 10, 80, 200, 100, ppu, false, {}, false, scratch);
  };
  const float large = t->currentFontSize();
  EXPECT_EQ(large, fresh(counting, 1));  // 49: 4 pixels are 4 units
  SetScreen(270, 480);
  const float small = t->currentFontSize();
  EXPECT_EQ(small, fresh(counting, 0.25f));  // 46: at a quarter, 4 pixels are 16 units
  EXPECT_NE(small, large);
  // Back at each size: the same answers, nothing measured.
  const int measured = counting.widths;
  SetScreen(1080, 1920);
  EXPECT_EQ(t->currentFontSize(), large);
  SetScreen(270, 480);
  EXPECT_EQ(t->currentFontSize(), small);
  EXPECT_EQ(counting.widths, measured);
  // Another text (a language switched, a counter gone up) is fitted for itself.
  t->text = "abcdefghij";
  EXPECT_EQ(t->currentFontSize(), fresh(counting, 0.25f));
  EXPECT_GT(counting.widths, measured);
  // Another box of the same text too.
  t->object()->GetComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {300, 100}, {});
  t->text = "abcdefgh";
  EXPECT_EQ(t->currentFontSize(), FitFontSize(counting, t->text, 10, 80, 300, 100, 0.25f, false, {}, false, scratch));
  t->object()->GetComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {200, 100}, {});
  // A measurer installed anew (other fonts) forgets every fit, even at its old address.
  counting.extra = 20;
  TextMeasurer::SetCurrent(&counting);
  EXPECT_EQ(t->currentFontSize(), fresh(counting, 0.25f));
  EXPECT_NE(t->currentFontSize(), small);
}

TEST_F(UiTest, RichTextMarkupIsNotShownOrMeasured) {
  Canvas* canvas = MakeCanvas("C");
  SceneObject* o = Element("Label", canvas->object(), {0.5f, 0.5f}, {200, 100});
  auto* t = o->AddComponent<RichText>();
  t->autoSize = true;
  t->maxSize = 100;
  t->text = "<b>ab</b><color=#ff0000>cd</color>";
  EXPECT_EQ(t->visibleText(), "abcd");
  EXPECT_EQ(t->currentFontSize(), 100);
  t->text = "a < b";  // not markup
  EXPECT_EQ(t->visibleText(), "a < b");
  // The plain widget shows markup as it is.
  auto* plain = Element("Plain", canvas->object(), {0.5f, 0.5f}, {200, 100})->AddComponent<Text>();
  plain->text = "<b>x</b>";
  EXPECT_EQ(plain->visibleText(), "<b>x</b>");
}

// ---- input field ----

// With a caret object, the caret blinks beside a centred text and the text stays as typed, so
// it does not shift as the caret comes and goes.
TEST_F(UiTest, AFieldsOwnCaretBlinksBesideTheTextWithoutMovingIt) {
  Canvas* canvas = MakeCanvas("C");
  SceneObject* fieldObj = Element("Name", canvas->object(), {0.5f, 0.5f}, {600, 100});
  ImageOn(fieldObj);
  auto* field = fieldObj->AddComponent<InputField>();
  SceneObject* shown = Element("Shown", fieldObj, {0.5f, 0.5f}, {600, 100});
  field->textComponent = shown->AddComponent<Text>();
  SceneObject* caret = Element("Caret", fieldObj, {0.5f, 0.5f}, {6, 60});
  field->caret = caret;
  engine.Step(1.0f / 60);
  EXPECT_FALSE(caret->activeSelf()) << "no caret without the focus";
  Press({540, 960});
  Release({540, 960});
  engine.input().TypeText("Mars");
  std::set<bool> caretSeen;
  float caretX = 0;
  for (int i = 0; i < 90; ++i) {
    engine.Step(1.0f / 60);
    EXPECT_EQ(field->textComponent->text, "Mars");
    caretSeen.insert(caret->activeSelf());
    if (caret->activeSelf()) caretX = caret->GetComponent<RectTransform>()->anchoredPosition().x;
  }
  EXPECT_EQ(caretSeen.size(), 2u) << "it blinks";
  EXPECT_GT(caretX, 0) << "at the right end of the centred text";
}

TEST_F(UiTest, InputFieldTakesTypedTextWhileFocused) {
  Canvas* canvas = MakeCanvas("C");
  SceneObject* fieldObj = Element("Name", canvas->object(), {0.5f, 0.5f}, {600, 100});
  ImageOn(fieldObj);
  auto* field = fieldObj->AddComponent<InputField>();
  SceneObject* shown = Element("Shown", fieldObj, {0.5f, 0.5f}, {600, 100});
  field->textComponent = shown->AddComponent<Text>();
  SceneObject* hint = Element("Hint", fieldObj, {0.5f, 0.5f}, {600, 100});
  field->placeholder = hint->AddComponent<Text>();
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  engine.Step(1.0f / 60);
  EXPECT_TRUE(hint->activeSelf());

  // Typing before focus goes nowhere.
  engine.input().TypeText("zz");
  engine.Step(1.0f / 60);
  EXPECT_EQ(field->text(), "");

  Press({540, 960});
  Release({540, 960});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(engine.input().textInputActive);
  EXPECT_FALSE(hint->activeSelf());

  engine.input().TypeText("Мир\n ok!");  // Cyrillic is 2 bytes a letter; the newline is dropped
  engine.Step(1.0f / 60);
  EXPECT_EQ(field->text(), "Мир o");  // cut at 5 characters
  for (int i = 0; i < 3; ++i) {  // "o", the space, then a two-byte letter
    engine.input().PressBackspace();
    engine.Step(1.0f / 60);
  }
  EXPECT_EQ(field->text(), "Ми");
  EXPECT_EQ(field->textComponent->text.rfind("Ми", 0), 0u);

  engine.input().PressEnter();
  engine.Step(1.0f / 60);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(engine.input().textInputActive);
  EXPECT_EQ(ended, (std::vector<std::string>{"Ми"}));
  EXPECT_EQ(field->textComponent->text, "Ми");

  // Focus again, then press elsewhere: the edit ends there too.
  Press({540, 960});
  Release({540, 960});
  EXPECT_TRUE(field->isFocused());
  Press({50, 50});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Ми", "Ми"}));
}

// ---- the keyboard ----

// Four buttons, two a row (the top right one a little off its row), and what each press did.
class UiKeysTest : public UiTest {
 protected:
  UiKeysTest() {
    canvas = MakeCanvas("C");
    const std::pair<const char*, Vec2> at[] = {{"A", {-300, 300}}, {"B", {300, 315}}, {"C", {-300, -300}}, {"D", {100, -300}}};
    for (const auto& [name, pos] : at) {
      SceneObject* o = Element(name, canvas->object(), {0.5f, 0.5f}, {200, 100}, pos);
      ImageOn(o);
      auto* b = o->AddComponent<Button>();
      b->onClick.AddListener([this, n = std::string(name)] { pressed.push_back(n); });
      buttons.push_back(b);
    }
    engine.Step(1.0f / 60);
  }
  EventSystem& events() { return EventSystem::Get(engine); }
  void Keys(std::initializer_list<Key> keys) {
    for (Key k : keys) {
      engine.input().PressKey(k);
      engine.Step(1.0f / 60);
    }
  }
  std::string Focus() {
    Button* b = events().keyFocus();
    return b ? b->object()->name() : "none";
  }
  Canvas* canvas;
  std::vector<Button*> buttons;
  std::vector<std::string> pressed;
};

TEST_F(UiKeysTest, TabGoesInReadingOrderAndTheArrowsToTheNearestButtonThatWay) {
  EXPECT_EQ(Focus(), "none");
  EXPECT_FALSE(events().KeyHighlight());
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Keys({Key::Next});
    seen.push_back(Focus());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "A"}));
  Keys({Key::Previous});
  EXPECT_EQ(Focus(), "D") << "Shift+Tab wraps backwards";

  // Down from A is C straight below, not D, nearer along the diagonal's row.
  Keys({Key::Previous, Key::Previous, Key::Previous});
  ASSERT_EQ(Focus(), "A");
  const std::pair<Key, const char*> path[] = {
      {Key::Down, "C"}, {Key::Right, "D"}, {Key::Up, "B"}, {Key::Up, "B"}, {Key::Left, "A"}, {Key::Left, "A"}};
  for (const auto& [key, expected] : path) {
    Keys({key});
    EXPECT_EQ(Focus(), expected);
  }
  // The ring is the focused button's screen rectangle (a 200 x 100 button at -300, 300).
  auto ring = events().KeyHighlight();
  ASSERT_TRUE(ring);
  ExpectRect(*ring, 140, 610, 340, 710);
}

TEST_F(UiKeysTest, ActivatePressesTheFocusedButtonAndAPointerPressDropsTheFocus) {
  Keys({Key::Activate});
  EXPECT_EQ(Focus(), "A") << "with nothing focused, Enter shows the focus first";
  EXPECT_TRUE(pressed.empty());
  Keys({Key::Right, Key::Activate});
  EXPECT_EQ(pressed, (std::vector<std::string>{"B"}));

  Press({10, 10});
  Release({10, 10});
  EXPECT_EQ(Focus(), "none");
  EXPECT_FALSE(events().KeyHighlight());

  // A button that cannot be pressed cannot be focused, and one that stops being pressable
  // loses the focus.
  buttons[0]->interactable = false;
  Keys({Key::Next});
  EXPECT_EQ(Focus(), "B");
  buttons[1]->object()->SetActive(false);
  EXPECT_EQ(Focus(), "none");
  Keys({Key::Next});
  EXPECT_EQ(Focus(), "C");
}

TEST_F(UiKeysTest, ButtonsUnderAPanelCannotBeFocused) {
  // A panel drawn over the top row (a dialog's backdrop) takes the taps there.
  Canvas* top = MakeCanvas("Dialog", 10);
  ImageOn(Element("Backdrop", top->object(), {0.5f, 0.5f}, {1080, 300}, {0, 300}));
  engine.Step(1.0f / 60);
  std::vector<std::string> names;
  for (Button* b : events().FocusableButtons()) names.push_back(b->object()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "D"}));
  Keys({Key::Next, Key::Up});
  EXPECT_EQ(Focus(), "C") << "nothing reachable above";
}

TEST_F(UiKeysTest, TheKeyTakerHasTheFirstSayButNotOverTabOrAFocusedButtonsEnter) {
  std::vector<Key> taken;
  int owner = 0;
  events().SetKeyTaker(
      &owner,
      [&](Key k) {
        taken.push_back(k);
        return k != Key::Left;  // it leaves Left to the buttons
      },
      [] { return std::optional(UiRect{1, 2, 3, 4}); });
  Keys({Key::Up, Key::Activate});
  EXPECT_EQ(taken, (std::vector<Key>{Key::Up, Key::Activate}));
  EXPECT_EQ(Focus(), "none");
  ASSERT_TRUE(events().KeyHighlight());
  ExpectRect(*events().KeyHighlight(), 1, 2, 3, 4);

  Keys({Key::Next});
  EXPECT_EQ(Focus(), "A") << "Tab goes to the buttons";
  EXPECT_EQ(events().KeyHighlight()->xMin, 140) << "the focused button's ring wins over the taker's";
  Keys({Key::Activate});
  EXPECT_EQ(pressed, (std::vector<std::string>{"A"}));
  EXPECT_EQ(taken.size(), 2u) << "a focused button's Enter is its own";
  Keys({Key::Down});
  EXPECT_EQ(Focus(), "none") << "a key the taker took drops the button focus";
  Keys({Key::Left});
  EXPECT_EQ(Focus(), "A") << "what the taker leaves moves the focus";

  // Only its owner clears the taker.
  int other = 0;
  events().ClearKeyTaker(&other);
  Keys({Key::Down});
  EXPECT_EQ(taken.back(), Key::Down);
  events().ClearKeyTaker(&owner);
  EXPECT_FALSE(events().KeyHighlight() && events().KeyHighlight()->xMin == 1);
  const size_t before = taken.size();
  Keys({Key::Up});
  EXPECT_EQ(taken.size(), before);
}

}  // namespace
}  // namespace gh
