// Per-engine state: two engines in one process (as tests make them) share none of it.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace gh {
namespace {

// Reports its own destruction through a pointer to a counter outside the engine, because the value
// itself is gone by the time the test looks.
struct Tally {
  int value = 0;
  int* freed = nullptr;
  ~Tally() {
    if (freed) ++*freed;
  }
};

TEST(EngineLocals, EachEngineMakesItsOwnOnFirstUseAndFreesItWithItself) {
  int freed = 0;
  {
    Engine a;
    Engine b;
    a.Local<Tally>().value = 3;
    // Set for a's instance alone. The count of 1 below therefore means that a's was destroyed
    // once; b's has a null pointer and reports nothing.
    a.Local<Tally>().freed = &freed;
    EXPECT_EQ(a.Local<Tally>().value, 3) << "the same one each time";
    EXPECT_EQ(b.Local<Tally>().value, 0);
    EXPECT_NE(&a.Local<Tally>(), &b.Local<Tally>());
  }
  EXPECT_EQ(freed, 1);
}

TEST(EngineLocals, TweensAndTheEventSystemBelongToTheEngineOfTheirObject) {
  Engine a;
  Engine b;
  SceneObject* inA = a.CreateObject("A");
  SceneObject* inB = b.CreateObject("B");
  PunchScale(inA, {0.5f, 0.5f, 0}, 1.0f);
  PunchScale(inB, {0.5f, 0.5f, 0}, 1.0f);
  // Steps b first, so a tween list shared between engines would show up as movement in a.
  b.Step(0.1f);
  EXPECT_NE(inB->transform().localScale.x, 1.0f);
  EXPECT_EQ(inA->transform().localScale.x, 1.0f) << "a's tween waits for a's frame";
  a.Step(0.1f);
  EXPECT_NE(inA->transform().localScale.x, 1.0f);

  // Get makes the event system when the engine has none, while Find just looks. That is why b
  // still reads null after a has its own.
  EventSystem& systemOfA = EventSystem::Get(a);
  EXPECT_EQ(EventSystem::Find(a), &systemOfA);
  EXPECT_EQ(EventSystem::Find(b), nullptr);
  EventSystem& systemOfB = EventSystem::Get(b);
  EXPECT_NE(&systemOfA, &systemOfB);
  EXPECT_EQ(a.FindObject("EventSystem"), systemOfA.object());
  EXPECT_EQ(b.FindObject("EventSystem"), systemOfB.object());
}

}  // namespace
}  // namespace gh
