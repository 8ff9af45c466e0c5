#include "platform/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace gh {
namespace {

constexpr float kFrame = 0.1f;

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    figure = engine.CreateObject("Figure");
    anim = figure->AddComponent<AnimationController>();
  }
  // A state that records the times it was driven with and scales the object by them.
  void AddRecordingState(const std::string& name, bool loop = false, float duration = 0) {
    anim->AddState(name, [this, name](SceneObject* o, float t) {
      driven.push_back(name);
      times.push_back(t);
      o->transform().localScale = {1 + t, 1 + t, 1};
    }, loop, duration);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  Engine engine;
  SceneObject* figure;
  AnimationController* anim;
  std::vector<std::string> driven;
  std::vector<float> times;
};

TEST_F(AnimationTest, TriggersMoveBetweenStatesAndAreConsumed) {
  AddRecordingState("off");
  AddRecordingState("on");
  AddRecordingState("win", /*loop=*/true, 0.25f);
  anim->AddTriggerTransition("off", "on", "on");
  anim->AddTriggerTransition("on", "off", "off");
  anim->AddTriggerTransition("on", "win", "win");
  anim->SetInitialState("off");

  // A trigger set before the first frame is taken on that frame.
  anim->SetTrigger("on");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "on");
  EXPECT_FALSE(anim->IsTriggerSet("on"));  // consumed
  EXPECT_EQ(times.back(), 0);
  Frames(2);
  EXPECT_NEAR(anim->stateTime(), 0.2f, 1e-5f);
  EXPECT_NEAR(figure->transform().localScale.x, 1.2f, 1e-5f);

  // A trigger with no transition from the state stays set until one uses it.
  anim->SetTrigger("on");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "on");
  EXPECT_TRUE(anim->IsTriggerSet("on"));
  // Reset before it is used: nothing happens.
  anim->SetTrigger("off");
  anim->ResetTrigger("off");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "on");

  anim->SetTrigger("off");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "off");
  // The "on" trigger left over from before is taken at once on the next frame.
  Frames(1);
  EXPECT_EQ(anim->currentState(), "on");

  // A looping state wraps its time by its duration.
  anim->SetTrigger("win");
  Frames(4);  // 0, 0.1, 0.2, 0.3 -> 0.05
  EXPECT_EQ(anim->currentState(), "win");
  EXPECT_NEAR(times.back(), 0.05f, 1e-4f);
}

TEST_F(AnimationTest, BoolParametersAndAnyStateTransitions) {
  AddRecordingState("idle");
  AddRecordingState("pulse", /*loop=*/true, 1.0f);
  anim->AddBoolTransition("idle", "pulse", "mapUpdate", true);
  anim->AddBoolTransition("pulse", "idle", "mapUpdate", false);
  AddRecordingState("hit");
  AnimationTransition toHit;
  toHit.from = std::string(kAnyState);
  toHit.to = "hit";
  toHit.conditions.push_back({AnimationCondition::Kind::Trigger, "hit"});
  anim->AddTransition(toHit);

  Frames(2);
  EXPECT_EQ(anim->currentState(), "idle");
  anim->SetBool("mapUpdate", true);
  EXPECT_TRUE(anim->GetBool("mapUpdate"));
  Frames(1);
  EXPECT_EQ(anim->currentState(), "pulse");
  Frames(3);
  EXPECT_EQ(anim->currentState(), "pulse");  // a boolean is not consumed
  anim->SetTrigger("hit");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "hit");
  // From any state, but not into itself again while the trigger is set again.
  anim->SetTrigger("hit");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "hit");
  EXPECT_NEAR(anim->stateTime(), 0.1f, 1e-5f);
  EXPECT_FALSE(anim->GetBool("never set"));
}

TEST_F(AnimationTest, FinishedStatesCallBackOnceAndExitTransitionsFollow) {
  AddRecordingState("update", /*loop=*/false, 0.3f);
  AddRecordingState("rest");
  anim->AddExitTransition("update", "rest");
  int finished = 0;
  std::vector<std::string> hooks;
  anim->FindState("update")->onFinished = [&] { ++finished; };
  anim->onStateFinished = [&](const std::string& s) { hooks.push_back(s); };

  Frames(3);  // 0, 0.1, 0.2
  EXPECT_EQ(finished, 0);
  Frames(1);  // 0.3: finished, driven at its end
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(hooks, (std::vector<std::string>{"update"}));
  EXPECT_NEAR(times.back(), 0.3f, 1e-5f);
  Frames(1);  // the exit transition runs on the next frame
  EXPECT_EQ(anim->currentState(), "rest");
  EXPECT_EQ(finished, 1);

  // Play jumps back; the state finishes again.
  anim->Play("update");
  EXPECT_EQ(anim->currentState(), "update");
  Frames(3);
  EXPECT_EQ(finished, 2);
}

TEST_F(AnimationTest, HiddenControllersHoldAndRestartFromTheInitialStateWithTheirParameters) {
  AddRecordingState("off");
  AddRecordingState("on");
  anim->AddBoolTransition("off", "on", "lit", true);
  anim->SetInitialState("off");
  Frames(1);
  anim->SetBool("lit", true);
  Frames(2);
  EXPECT_EQ(anim->currentState(), "on");
  float held = anim->stateTime();

  figure->SetActive(false);
  size_t drives = driven.size();
  Frames(3);
  EXPECT_EQ(driven.size(), drives);  // not stepped while hidden
  EXPECT_EQ(anim->stateTime(), held);

  figure->SetActive(true);
  Frames(1);
  // Restarted at "off", whose transition the kept parameter takes at once.
  EXPECT_EQ(anim->currentState(), "on");
  EXPECT_EQ(anim->stateTime(), 0);

  // Destroyed with its object: the engine stops stepping it.
  engine.Destroy(figure);
  drives = driven.size();
  Frames(2);
  EXPECT_EQ(driven.size(), drives);
}

TEST(AnimationCurveTest, InterpolatesBetweenKeysAndHoldsTheEnds) {
  AnimationCurve<float> c{{0, 1}, {0.5f, 2}, {1, 1}};
  EXPECT_EQ(c.Evaluate(-1), 1);
  EXPECT_NEAR(c.Evaluate(0.25f), 1.5f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(0.75f), 1.5f, 1e-6f);
  EXPECT_EQ(c.Evaluate(3), 1);
  EXPECT_EQ(c.Length(), 1);
  AnimationCurve<Color> fade{{0, Color{1, 1, 1, 0}}, {2, Color{1, 1, 1, 1}}};
  EXPECT_NEAR(fade.Evaluate(1).a, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace gh
