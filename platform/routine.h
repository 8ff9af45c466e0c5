#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//   Routine Tile::Shine(SpriteRenderer* tile, bool up, float step) {
//     while (tile->color.a < 1) { ...; co_await EndOfFrame{}; }
//   }
//   StartRoutine(Shine(glow, true, 0.08f));
//
// A routine runs at once up to its first wait, then is resumed by the engine when its
// wait is over. Stopping it, stopping all of its owner's routines, hiding the owner's
// object or destroying the owner ends it and frees its frame at once; it is never
// resumed after that. Routines take their parameters by value and capture nothing
// (a member routine's `this` is its owner, which outlives it by construction).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace gh {

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Condition };

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    std::exception_ptr exception;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// What the owner keeps to stop one routine later; empty once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const;
  void Stop();

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineState> state_;
};

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  double until = 0;           // game or real seconds, by `wait`
  uint64_t frame = 0;          // the frame in which a NextFrame wait began
  std::function<bool()> condition;
  bool finished = false;
  bool running = false;
};

// Awaitables.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
struct FixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
// Waits `seconds` of game time (scaled by the time scale).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
// Waits `seconds` of real time, unaffected by the time scale or pauses of the game clock.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
// Waits until the condition holds; it is checked once per frame after the frame step.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Owned by the Engine: runs and resumes every routine, keyed by owner.
class RoutineScheduler {
 public:
  RoutineHandle Start(Component* owner, Routine routine);
  void StopAll(Component* owner);
  size_t CountFor(const Component* owner) const;
  size_t size() const { return states_.size(); }

  // Called by the engine at the points of its frame.
  void ResumeFrameWaits(uint64_t frame, double gameTime, double realTime);
  void ResumeEndOfFrame();
  void ResumeFixedStep();
  void StopEverything();
  // Real seconds until a waiting routine can next go on: 0 while one waits frame by
  // frame, infinity when none waits for a time. Conditions are not counted: they are
  // tested on every frame there is.
  double SecondsUntilDue(double gameTime, double realTime, float timeScale) const;

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Collect();
  std::vector<std::shared_ptr<RoutineState>> states_;
};

}  // namespace gh
