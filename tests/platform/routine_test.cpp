/*
 * Drives coroutine routines through a real Engine, mostly in steps of 0.1 s a frame, and watches
 * two counters. steps tells how far a routine's body has got, and gLiveFrames tells whether its
 * coroutine frame still exists, so a test can separate a routine that merely waits from one that
 * was freed. The first tests cover when the kinds of wait resume, the middle ones the ways a
 * routine is stopped, and the last two the time the engine reports until its schedule falls due.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine.h"

namespace gh {
namespace {

// Counts live coroutine frames, so a test sees a frame freed the moment it should be.
int gLiveFrames = 0;
// Lives as a local at the top of a routine's body, so it is destroyed both when the body ends and
// when a suspended frame is destroyed. A frame whose body has not begun is not counted.
struct FrameCounter {
  FrameCounter() { ++gLiveFrames; }
  ~FrameCounter() { --gLiveFrames; }
  FrameCounter(const FrameCounter&) = delete;
};

class Runner : public Component {
 public:
  // Counted outside the component, so a test can read it after the owner is freed.
  int* counter = nullptr;
  // Counts before waiting, so starting it already gives 1. With a limit of 3 the third count is
  // followed by one more wait, and the routine ends a frame after its last count.
  Routine EveryFrame(int limit) {
    FrameCounter alive;
    for (int i = 0; i < limit; ++i) {
      ++*counter;
      co_await NextFrame{};
    }
  }
  Routine AfterSeconds(float s) {
    FrameCounter alive;
    co_await WaitSeconds{s};
    ++*counter;
  }
  Routine AfterRealSeconds(float s) {
    FrameCounter alive;
    co_await WaitRealSeconds{s};
    ++*counter;
  }
  Routine AtEndOfFrame() {
    FrameCounter alive;
    for (;;) {
      co_await EndOfFrame{};
      ++*counter;
    }
  }
  // Waits before counting, so starting it leaves the count at 0.
  Routine EveryFixedStep(int limit) {
    FrameCounter alive;
    for (int i = 0; i < limit; ++i) {
      co_await FixedStep{};
      ++*counter;
    }
  }
  bool flag = false;
  Routine UntilFlag() {
    FrameCounter alive;
    co_await WaitUntil{[this] { return flag; }};
    ++*counter;
  }
  Routine DestroysOwnObject() {
    FrameCounter alive;
    co_await NextFrame{};
    ++*counter;
    // The body is still executing here, so its frame can't be freed until it suspends at the next
    // co_await.
    engine().Destroy(object());
    co_await NextFrame{};
    ++*counter;  // never reached
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLiveFrames = 0;
    obj = engine.CreateObject("runner");
    runner = obj->AddComponent<Runner>();
    runner->counter = &steps;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.1f);
  }
  Engine engine;
  SceneObject* obj = nullptr;
  Runner* runner = nullptr;
  int steps = 0;
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
  runner->StartRoutine(runner->EveryFrame(3));
  EXPECT_EQ(steps, 1);
  Frames(1);
  EXPECT_EQ(steps, 2);
  Frames(5);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(gLiveFrames, 0);
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
  engine.time().timeScale = 0.5f;
  runner->StartRoutine(runner->AfterSeconds(0.5f));
  runner->StartRoutine(runner->AfterRealSeconds(0.5f));
  Frames(5);  // 0.5 real seconds, 0.25 game seconds
  EXPECT_EQ(steps, 1);
  // Ten frames now make 1.0 real second and 0.5 game seconds, which is when the game wait ends.
  Frames(5);
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, ConditionIsCheckedEachFrame) {
  runner->StartRoutine(runner->UntilFlag());
  Frames(3);
  EXPECT_EQ(steps, 0);
  runner->flag = true;
  Frames(1);
  EXPECT_EQ(steps, 1);
}

TEST_F(RoutineTest, FixedStepResumesOncePerFrameBeforeTheFrameStep) {
  runner->StartRoutine(runner->EveryFixedStep(3));
  EXPECT_EQ(steps, 0);
  Frames(1);
  EXPECT_EQ(steps, 1);
  Frames(5);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(gLiveFrames, 0);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheDrawCallback) {
  int drawnAtStep = -1;
  // Records the count as the draw callback sees it: 0 at drawing and 1 after the frame puts the
  // resume after the draw. The start value -1 shows that the callback ran.
  engine.onDraw = [&] { drawnAtStep = steps; };
  runner->StartRoutine(runner->AtEndOfFrame());
  Frames(1);
  EXPECT_EQ(drawnAtStep, 0);
  EXPECT_EQ(steps, 1);
}

// A plain function pointer, so the lambdas in the list below can't capture and get everything they
// might need as arguments.
struct StopCase {
  const char* what;
  void (*stop)(Engine&, SceneObject*, Runner*, RoutineHandle&);
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StoppedRoutineNeverResumesAndItsFrameIsFreedAtOnce) {
  RoutineHandle h = runner->StartRoutine(runner->EveryFrame(1000));
  // A second routine with a timed wait; its 5 s are far from over after the two frames, so both
  // kinds of wait have to be dropped.
  runner->StartRoutine(runner->AfterSeconds(5.0f));
  Frames(2);
  ASSERT_EQ(gLiveFrames, 2);
  int before = steps;
  GetParam().stop(engine, obj, runner, h);
  // No frame has passed since the stop. The owner may be gone by now, so obj and runner are not
  // touched from here on.
  EXPECT_EQ(gLiveFrames, 0) << GetParam().what;
  EXPECT_FALSE(h.running());
  Frames(5);
  EXPECT_EQ(steps, before) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    AllWays, RoutineStopTest,
    ::testing::Values(
        StopCase{"stop all", [](Engine&, SceneObject*, Runner* r, RoutineHandle&) { r->StopAllRoutines(); }},
        StopCase{"hide owner", [](Engine&, SceneObject* o, Runner*, RoutineHandle&) { o->SetActive(false); }},
        StopCase{"hide parent", [](Engine& e, SceneObject* o, Runner*, RoutineHandle&) {
                   auto* p = e.CreateObject("parent");
                   // The owner's own active flag is not touched here; it is hidden through its
                   // parent alone.
                   o->SetParent(p);
                   p->SetActive(false);
                 }},
        StopCase{"destroy owner", [](Engine& e, SceneObject* o, Runner*, RoutineHandle&) { e.Destroy(o); }},
        StopCase{"destroy component", [](Engine& e, SceneObject*, Runner* r, RoutineHandle&) { e.Destroy(r); }}));

TEST_F(RoutineTest, StopOneLeavesTheOthersRunning) {
  RoutineHandle h = runner->StartRoutine(runner->EveryFrame(1000));
  runner->StartRoutine(runner->AtEndOfFrame());
  h.Stop();
  EXPECT_EQ(gLiveFrames, 1);
  Frames(2);
  // 1 from the start of the stopped routine, then 1 for each of the two frame ends.
  EXPECT_EQ(steps, 1 + 2);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerEndsAtItsNextWait) {
  runner->StartRoutine(runner->DestroysOwnObject());
  Frames(1);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(gLiveFrames, 0);
  Frames(3);
  EXPECT_EQ(steps, 1);
}

TEST_F(RoutineTest, HiddenOwnerCannotStartRoutines) {
  obj->SetActive(false);
  runner->StartRoutine(runner->EveryFrame(5));
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(gLiveFrames, 0);
}

TEST_F(RoutineTest, EngineTeardownFreesRunningRoutines) {
  {
    Engine local;
    auto* r = local.CreateObject("r")->AddComponent<Runner>();
    r->counter = &steps;
    r->StartRoutine(r->EveryFrame(100));
    r->StartRoutine(r->AtEndOfFrame());
    EXPECT_EQ(gLiveFrames, 2);
  }
  EXPECT_EQ(gLiveFrames, 0);
}

// What a backend may wait for when nothing on screen changes: the soonest timed wait
// (game seconds through the time scale), nothing while a routine runs frame by frame.
TEST_F(RoutineTest, TheEngineSaysWhenItsScheduleComesDue) {
  Frames(1);  // the runner has started
  EXPECT_EQ(engine.SecondsUntilScheduled(), std::numeric_limits<double>::infinity());
  runner->StartRoutine(runner->AfterSeconds(2));
  runner->StartRoutine(runner->AfterRealSeconds(3));
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 2.0, 1e-6);
  engine.time().timeScale = 0.5f;  // two game seconds now take four
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 3.0, 1e-6);
  engine.time().timeScale = 0;  // game time stands still; real time does not
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 3.0, 1e-6);
  engine.time().timeScale = 1;
  Frames(5);
  // Five frames took 0.5 s off both waits, leaving 1.5 and 2.5. The tolerance is wider since steps
  // of 0.1f do not add up exactly.
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 1.5, 1e-4);
  SceneObject* doomed = engine.CreateObject("doomed");
  engine.Destroy(doomed, 0.25f);
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 0.25, 1e-4);
  runner->StartRoutine(runner->UntilFlag());  // tested on whatever frames there are
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 0.25, 1e-4);
  runner->StartRoutine(runner->EveryFrame(3));
  EXPECT_EQ(engine.SecondsUntilScheduled(), 0);
}

// What changes by the clock alone is told from a frame step, counts through the time scale,
// and is forgotten by the next step unless told again.
TEST_F(RoutineTest, ClockChangesToldInAFrameStepCountInTheSchedule) {
  class Countdown : public Component {
   public:
    double next = 0.4;

   protected:
    void OnFrame() override {
      // A negative value means nothing is told. next does not shrink by itself, so the answer is
      // 0.4 after each step.
      if (next >= 0) engine().ChangesIn(next);
    }
  };
  auto* countdown = engine.CreateObject("countdown")->AddComponent<Countdown>();
  Frames(2);
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 0.4, 1e-6);
  engine.time().timeScale = 2;  // game time runs twice as fast
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 0.2, 1e-6);
  engine.time().timeScale = 1;
  runner->StartRoutine(runner->AfterSeconds(0.3f));
  EXPECT_NEAR(engine.SecondsUntilScheduled(), 0.3, 1e-6) << "the sooner of the two";
  countdown->next = -1;  // tells nothing any more
  // Four frames make 0.4 s, so the 0.3 s wait is over as well and nothing is left to come due.
  Frames(4);
  EXPECT_EQ(engine.SecondsUntilScheduled(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace gh
