/*
 * Runs coroutines in steps, each tied to an owning component. Start runs a routine up to its first
 * wait; the awaiters note in its RoutineState what it is waiting for, and the Resume passes later
 * continue those that are due. Stopping marks the state finished at once, but the coroutine frame
 * is freed only while it is not running. Finished entries stay in the list until Collect removes
 * them at the end of a pass.
 */
#include "platform/routine.h"

#include <algorithm>
#include <limits>

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace gh {
namespace {

// Valid only once Start has stored the state in the promise, which it does before the first
// resume.
RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> h) { return *h.promise().state; }

void Suspend(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double until = 0) {
  RoutineState& s = StateOf(h);
  s.wait = kind;
  s.until = until;
  // Remembers the frame in which the wait began, so ResumeFrameWaits can hold a next-frame or
  // condition wait back until a later one.
  s.frame = s.owner->engine().time().frameCount;
}

// Ends a routine. One that is running right now (it stopped itself, or hid or
// destroyed its owner) is freed as soon as it reaches its next wait.
void Kill(RoutineState& s) {
  // Set before the frame is destroyed, so a destructor inside the routine that calls Stop() finds
  // it already finished. Destroying a coroutine that is not suspended is undefined behaviour,
  // hence the check on running.
  s.finished = true;
  if (s.handle && !s.running) {
    s.handle.destroy();
    s.handle = {};
  }
}

}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) { Suspend(h, WaitKind::NextFrame); }
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) { Suspend(h, WaitKind::EndOfFrame); }
void FixedStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) { Suspend(h, WaitKind::FixedStep); }
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  // The deadline is absolute: a wait of 0.5 begun at game time 10 is due at 10.5. A routine
  // resumed late counts its next wait from that later time.
  Suspend(h, WaitKind::GameSeconds, StateOf(h).owner->engine().time().time + seconds);
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  Suspend(h, WaitKind::RealSeconds, StateOf(h).owner->engine().time().unscaledTime + seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  Suspend(h, WaitKind::Condition);
  StateOf(h).condition = std::move(condition);
}

// The handle does not keep the state alive. Once the scheduler has dropped it, lock() gives null
// and the answer is false.
bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->finished;
}

void RoutineHandle::Stop() {
  auto s = state_.lock();
  if (s && !s->finished) Kill(*s);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  RoutineHandle result;
  // After Release the coroutine frame belongs to this function, so the refusal below must destroy
  // it.
  Routine::Handle h = routine.Release();
  if (!h) return result;
  // A routine of a component that is not live on a shown object never runs.
  if (!owner || !owner->alive() || !owner->object()->activeInHierarchy()) {
    h.destroy();
    return result;
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->owner = owner;
  h.promise().state = state.get();
  // Listed before its first run, so StopAll and CountFor can find the routine even when called
  // from inside it.
  states_.push_back(state);
  result.state_ = state;
  Resume(state);
  return result;
}

// Callers pass their own shared_ptr, not a reference into states_: the routine may start others,
// and the growing vector would move its elements.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || !s->handle) return;
  s->wait = WaitKind::None;
  s->condition = nullptr;
  s->running = true;
  s->handle.resume();
  s->running = false;
  // The routine may have been stopped from inside (its owner destroyed or hidden).
  if (s->finished) {
    Kill(*s);
    return;
  }
  if (s->handle.done()) {
    // Copied out first, because the promise holding the exception is destroyed with the frame.
    auto ex = s->handle.promise().exception;
    s->handle.destroy();
    s->handle = {};
    s->finished = true;
    if (ex) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        LogError("a timed routine failed: {}", e.what());
      } catch (...) {
        LogError("a timed routine failed");
      }
    }
  }
}

// Erases nothing, so it can be called from a routine while a pass is walking the list by index.
void RoutineScheduler::StopAll(Component* owner) {
  for (auto& s : states_) {
    if (s->owner == owner && !s->finished) Kill(*s);
  }
}

size_t RoutineScheduler::CountFor(const Component* owner) const {
  return static_cast<size_t>(
      std::count_if(states_.begin(), states_.end(), [&](const auto& s) { return s->owner == owner && !s->finished; }));
}

// Gives real seconds: 0 when a frame-bound wait is pending, infinity when no timed wait can fall
// due. Condition waits do not affect the result.
double RoutineScheduler::SecondsUntilDue(double gameTime, double realTime, float timeScale) const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const auto& s : states_) {
    if (s->finished) continue;
    switch (s->wait) {
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::FixedStep: return 0;
      case WaitKind::GameSeconds:
        // With 2 game seconds left at scale 0.5 this gives 4 real seconds. At scale 0 game time
        // stands still, so the wait is skipped and the division avoided.
        if (timeScale > 0) soonest = std::min(soonest, std::max(0.0, (s->until - gameTime) / timeScale));
        break;
      case WaitKind::RealSeconds: soonest = std::min(soonest, std::max(0.0, s->until - realTime)); break;
      default: break;
    }
  }
  return soonest;
}

void RoutineScheduler::ResumeFrameWaits(uint64_t frame, double gameTime, double realTime) {
  // Only routines that were waiting when this pass began; a routine started during the
  // pass has already run up to its first wait.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because a resumed routine may start another and reallocate states_.
    auto s = states_[i];
    if (s->finished) continue;
    bool due = false;
    switch (s->wait) {
      // A wait begun in frame 7 is passed over in frame 7 and resumed in frame 8.
      case WaitKind::NextFrame: due = s->frame < frame; break;
      case WaitKind::GameSeconds: due = gameTime >= s->until; break;
      case WaitKind::RealSeconds: due = realTime >= s->until; break;
      case WaitKind::Condition:
        if (s->frame < frame && s->condition) {
          // The condition runs inside the routine's frame: stopping the routine from it
          // (hiding or destroying the owner) must wait until it returns.
          s->running = true;
          due = s->condition();
          s->running = false;
          if (s->finished) {
            Kill(*s);
            continue;
          }
        }
        break;
      default: break;
    }
    if (due) Resume(s);
  }
  Collect();
}

// There is no frame check, so a wait begun earlier in the same frame ends here. A routine that
// waits for the end of frame again has had its turn and stays for the next pass.
void RoutineScheduler::ResumeEndOfFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = states_[i];
    if (!s->finished && s->wait == WaitKind::EndOfFrame) Resume(s);
  }
  Collect();
}

// Each waiting routine advances once per call, even if it waits for another fixed step straight
// away.
void RoutineScheduler::ResumeFixedStep() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = states_[i];
    if (!s->finished && s->wait == WaitKind::FixedStep) Resume(s);
  }
  Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& s : states_) Kill(*s);
  std::erase_if(states_, [](const auto& s) { return !s->running; });
}

// Erasing shifts later entries down, so the passes call this only after their index loops have
// ended.
void RoutineScheduler::Collect() {
  states_.erase(std::remove_if(states_.begin(), states_.end(), [](const auto& s) { return s->finished; }),
                states_.end());
}

}  // namespace gh
