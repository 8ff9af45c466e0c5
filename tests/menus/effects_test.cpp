// The button punch and the text-size equaliser.
#include <gtest/gtest.h>

#include <cmath>

#include "menus/button_pressed.h"
#include "menus/text_size_controller.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace gh {
namespace {

// The component sits on the button, but the object it scales is the child "Graphic", so a test can
// hide either one alone. The punch is 0.3 on x and y and lasts 0.4 seconds.
class ButtonPressedTest : public ::testing::Test {
 protected:
  ButtonPressedTest() {
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    buttonObject = engine.CreateObject("Button", canvas);
    buttonObject->AddComponent<RectTransform>();
    buttonObject->AddComponent<UiImage>();
    button = buttonObject->AddComponent<Button>();
    graphic = engine.CreateObject("Graphic", buttonObject);
    pressed = buttonObject->AddComponent<ButtonPressed>(graphic, button, Vec3{0.3f, 0.3f, 0}, 0.4f, 6, 0.5f);
  }
  // At 60 steps a second the 0.4 second punch covers 24 frames, and the frame counts in these
  // tests are chosen around that number.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
  }
  float DistanceFromOne() const { return Vec3::Distance(graphic->transform().localScale, {1, 1, 1}); }

  Engine engine;
  SceneObject* buttonObject = nullptr;
  Button* button = nullptr;
  SceneObject* graphic = nullptr;
  ButtonPressed* pressed = nullptr;
};

TEST_F(ButtonPressedTest, ClickPunchesTheGraphicAndLandsItBackOnUnitScale) {
  graphic->transform().localScale = {0.5f, 0.5f, 1};  // whatever it was, the jump starts from 1
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(graphic->transform().localScale, (Vec3{1, 1, 1}));
  float widest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    widest = std::max(widest, DistanceFromOne());
  }
  EXPECT_GT(widest, 0.1f);  // it visibly jumped
  // The bound is the length of the punch vector: sqrt(0.09 + 0.09) is about 0.424, plus a little
  // for rounding.
  EXPECT_LE(widest, std::sqrt(2.0f) * 0.3f + 1e-3f);
  // 20 frames are 0.33 seconds, so the routine that restores the scale is still waiting. The next
  // 10 frames bring the total to 0.5 seconds.
  EXPECT_EQ(pressed->RunningRoutineCount(), 1u);
  Frames(10);  // past the duration
  EXPECT_LE(DistanceFromOne(), 0.01f);
  EXPECT_EQ(pressed->RunningRoutineCount(), 0u);
}

TEST_F(ButtonPressedTest, ASecondClickRestartsThePunchAndCancelsTheFirstRestore) {
  button->Press();
  Frames(12);
  button->Press();
  EXPECT_EQ(graphic->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(pressed->RunningRoutineCount(), 1u);
  // Frame 26 counted from the first click, yet only frame 14 of the second punch. Were the first
  // restore still alive, the scale would already be back at 1.
  Frames(14);  // the first restore would have come due here
  EXPECT_GT(DistanceFromOne(), 0.0f);
  // 30 frames after the second click, so its own restore has run.
  Frames(16);
  EXPECT_LE(DistanceFromOne(), 0.01f);
}

TEST_F(ButtonPressedTest, AHiddenGraphicStillJumpsButNoRestoreIsScheduled) {
  graphic->SetActive(false);
  pressed->Button_OnClik();
  EXPECT_EQ(pressed->RunningRoutineCount(), 0u);
  Frames(6);
  EXPECT_GT(DistanceFromOne(), 0.0f);  // the punch runs while hidden
  // The kill count shows that exactly one tween was still registered on the hidden graphic.
  EXPECT_EQ(KillTweens(graphic), 1);
}

TEST_F(ButtonPressedTest, RestoreMovesAnOffScaleToWithinOneHundredthAtOnce) {
  graphic->transform().localScale = {1.6f, 0.7f, 1};
  pressed->StartRoutine(pressed->BackToScale(0.1f));
  // The routine first waits 0.1 seconds, which is 6 frames. After 5 the scale is untouched, about
  // 0.67 away from 1.
  Frames(5);
  EXPECT_GT(DistanceFromOne(), 0.3f);
  Frames(2);
  EXPECT_LE(DistanceFromOne(), 0.01f);
  // The scale ends near 1 and not exactly on it, which is why these tests compare with 0.01 and
  // not for equality.
  EXPECT_GT(DistanceFromOne(), 0.005f);  // it stops as soon as it is close enough
}

TEST_F(ButtonPressedTest, HidingRemovesOnlyItsOwnHandler) {
  int sceneBound = 0, otherRunTime = 0;
  button->onClick.AddPersistentListener([&] { ++sceneBound; });
  button->onClick.AddListener([&] { ++otherRunTime; });
  // The component's own handler plus the two added here. Hiding must take away one, not clear the
  // list.
  ASSERT_EQ(button->onClick.listenerCount(), 3u);
  buttonObject->SetActive(false);
  EXPECT_EQ(button->onClick.listenerCount(), 2u);
  buttonObject->SetActive(true);
  EXPECT_EQ(button->onClick.listenerCount(), 3u);
  button->Press();
  EXPECT_EQ(sceneBound, 1);
  EXPECT_EQ(otherRunTime, 1);
  EXPECT_EQ(pressed->RunningRoutineCount(), 1u);
}

class TextSizeControllerTest : public ::testing::Test {
 protected:
  Text* MakeText(float size) {
    SceneObject* o = engine.CreateObject("Text", owner);
    auto* t = o->AddComponent<Text>();
    t->fontSize = size;  // fixed size: current size is known without a layout
    t->maxSize = 80;
    return t;
  }
  Engine engine;
  // The initialiser uses the engine, so the engine has to stay declared above this member.
  SceneObject* owner = engine.CreateObject("Owner");
};

TEST_F(TextSizeControllerTest, EveryTextOfTheGroupMayGrowNoLargerThanTheSmallest) {
  Text* a = MakeText(36);
  Text* b = MakeText(28);
  Text* c = MakeText(32);
  TextSizeController::Attach(owner, {a, b, c});
  engine.Step(1.0f / 60);
  EXPECT_EQ(a->maxSize, 80);  // after the second end of frame only
  engine.Step(1.0f / 60);
  for (Text* t : {a, b, c}) EXPECT_EQ(t->maxSize, 28);
}

TEST_F(TextSizeControllerTest, UsesTheSizesAutomaticSizingChose) {
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  // Builds a one-line caption that picks its own size between 10 and 90 to fit the width, so of
  // two captions in equal boxes the longer gets the smaller size.
  auto fitted = [&](const char* text, float width) {
    SceneObject* o = engine.CreateObject("Caption", canvas);
    o->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {width, 120});
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->autoSize = true;
    t->wrap = false;
    t->minSize = 10;
    t->maxSize = 90;
    return t;
  };
  Text* shortCaption = fitted("Back", 400);
  Text* longCaption = fitted("Planet map and more", 400);
  // Read before attaching, because the equaliser changes the limits that this size depends on. The
  // assertion below makes sure that the two captions really differ at the start.
  const float expected = longCaption->currentFontSize();
  ASSERT_LT(expected, shortCaption->currentFontSize());
  TextSizeController::Attach(owner, {shortCaption, longCaption});
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  EXPECT_EQ(shortCaption->maxSize, expected);
  EXPECT_EQ(longCaption->maxSize, expected);
  EXPECT_LE(shortCaption->currentFontSize(), expected);
}

TEST_F(TextSizeControllerTest, OneTextKeepsItsOwnSizeAndNoneOrGoneTextsDoNothing) {
  Text* only = MakeText(44);
  TextSizeController::Attach(owner, {only});
  Text* gone = MakeText(12);
  Text* kept = MakeText(50);
  TextSizeController::Attach(owner, {gone, kept});
  // Destroyed after attaching but before the first frame, so the equaliser meets a text that has
  // gone. Were its 12 still counted, the other text would be capped at 12 and not at its own 50.
  engine.Destroy(gone->object());
  TextSizeController::Attach(owner, {});
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  EXPECT_EQ(only->maxSize, 44);
  EXPECT_EQ(kept->maxSize, 50);
}

}  // namespace
}  // namespace gh
