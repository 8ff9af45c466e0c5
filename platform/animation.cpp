/*
 * Runs a small state machine that animates one object by calling the current state's drive
 * function with a time. Advance, registered as a late updater, works through each step in a fixed
 * order: move the time on, switch state if a transition allows it, drive, then report a finished
 * state. Triggers and bools are only stored until Advance checks them, while Play switches state
 * at once. Enabling the component makes the next step start again from the initial state.
 */
#include "platform/animation.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace gh {

// Names are not checked for duplicates; a lookup finds the state added first. That first state is
// also the start when no usable initial state is set.
AnimationState& AnimationController::AddState(std::string name, AnimationDrive drive, bool loop, float duration) {
  AnimationState& s = states_.emplace_back();
  s.name = std::move(name);
  s.drive = std::move(drive);
  s.loop = loop;
  s.duration = duration;
  return s;
}

AnimationState* AnimationController::FindState(std::string_view name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void AnimationController::AddTransition(AnimationTransition t) { transitions_.push_back(std::move(t)); }

void AnimationController::AddTriggerTransition(std::string from, std::string to, std::string trigger) {
  GetParam(trigger, true);
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back({AnimationCondition::Kind::Trigger, std::move(trigger)});
  AddTransition(std::move(t));
}

void AnimationController::AddBoolTransition(std::string from, std::string to, std::string parameter, bool value) {
  GetParam(parameter, false);
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back(
      {value ? AnimationCondition::Kind::BoolTrue : AnimationCondition::Kind::BoolFalse, std::move(parameter)});
  AddTransition(std::move(t));
}

// Waits for finished_, which is set only for a state that does not loop and has a positive
// duration, so from other states this transition is not taken.
void AnimationController::AddExitTransition(std::string from, std::string to) {
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.hasExitTime = true;
  t.exitTime = 1;
  AddTransition(std::move(t));
}

void AnimationController::SetInitialState(std::string name) { initial_ = std::move(name); }

AnimationController::Param* AnimationController::FindParam(const std::string& name) {
  for (Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const AnimationController::Param* AnimationController::FindParam(const std::string& name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// The trigger flag counts only when the parameter is created. Triggers and bools share one set of
// names, so an existing parameter is returned whatever its kind.
AnimationController::Param& AnimationController::GetParam(const std::string& name, bool trigger) {
  if (Param* p = FindParam(name)) return *p;
  params_.push_back({name, false, trigger});
  return params_.back();
}

void AnimationController::SetTrigger(const std::string& name) { GetParam(name, true).value = true; }
void AnimationController::ResetTrigger(const std::string& name) { GetParam(name, true).value = false; }

bool AnimationController::IsTriggerSet(const std::string& name) const {
  const Param* p = FindParam(name);
  return p && p->value;
}

void AnimationController::SetBool(const std::string& name, bool value) { GetParam(name, false).value = value; }

bool AnimationController::GetBool(const std::string& name) const {
  const Param* p = FindParam(name);
  return p && p->value;
}

const std::string& AnimationController::currentState() const {
  static const std::string none;
  return current_ ? current_->name : none;
}

// Not wrapped or clamped: 5 seconds into a state of duration 2 gives 2.5.
float AnimationController::normalizedTime() const {
  if (!current_ || current_->duration <= 0) return 0;
  return stateTime_ / current_->duration;
}

// An unknown name leaves the current state running. Otherwise the state restarts, even if it is
// already current, and its first pose is driven now; clearing needsEnter_ keeps the next step from
// going back to the initial state.
void AnimationController::Play(const std::string& state) {
  AnimationState* s = FindState(state);
  if (!s) {
    LogWarning("animation on '{}' has no state '{}'", object()->name(), state);
    return;
  }
  Enter(s);
  needsEnter_ = false;
  Drive();
}

void AnimationController::OnCreated() {
  engine().AddLateUpdater(this, [this](float dt, float unscaledDt) { Advance(useUnscaledTime ? unscaledDt : dt); });
}

void AnimationController::OnEnabled() { needsEnter_ = true; }

bool AnimationController::ConditionsHold(const AnimationTransition& t) const {
  for (const AnimationCondition& c : t.conditions) {
    bool v = false;
    if (const Param* p = FindParam(c.parameter)) v = p->value;
    // A parameter that was never created reads as false, so BoolFalse holds for it while BoolTrue
    // and Trigger do not.
    if (c.kind == AnimationCondition::Kind::BoolFalse ? v : !v) return false;
  }
  // With duration 2 and exit time 0.5 the state may be left from 1 second on, less a tiny
  // allowance for rounding. Loops do not reset the time, so the test stays true on later laps.
  if (t.hasExitTime) {
    if (!current_ || current_->duration <= 0) return false;
    // Leaving at the very end waits until the state has been shown at its end and its
    // finish reported (the step before); earlier exit times leave as soon as reached.
    if (t.exitTime >= 1 ? !finished_ : stateTime_ < t.exitTime * current_->duration - 1e-6f) return false;
  }
  return true;
}

void AnimationController::Consume(const AnimationTransition& t) {
  for (const AnimationCondition& c : t.conditions)
    if (c.kind == AnimationCondition::Kind::Trigger)
      if (Param* p = FindParam(c.parameter)) p->value = false;
}

void AnimationController::Enter(AnimationState* s) {
  current_ = s;
  stateTime_ = 0;
  finished_ = false;
}

// With duration 2 and a state time of 5, a looping state is driven at 1 and any other at 2.
// Without a positive duration the time is passed on as it is.
void AnimationController::Drive() {
  if (!current_ || !current_->drive) return;
  float t = stateTime_;
  if (current_->duration > 0) {
    if (current_->loop)
      t = std::fmod(t, current_->duration);
    else if (t > current_->duration)
      t = current_->duration;
  }
  current_->drive(object(), t);
}

void AnimationController::Advance(float seconds) {
  if (needsEnter_) {
    needsEnter_ = false;
    AnimationState* s = initial_.empty() ? nullptr : FindState(initial_);
    if (!s && !initial_.empty()) LogWarning("animation on '{}' has no state '{}'", object()->name(), initial_);
    if (!s && !states_.empty()) s = &states_.front();
    Enter(s);
    seconds = 0;  // the state starts now
  } else if (current_) {
    stateTime_ += seconds * current_->speed;
  }
  if (!current_) return;

  // At most one transition per step; transitions from the state itself come first.
  const AnimationTransition* taken = nullptr;
  // Within each pass the order in which transitions were added decides.
  for (int pass = 0; pass < 2 && !taken; ++pass) {
    for (const AnimationTransition& t : transitions_) {
      bool any = t.from == kAnyState;
      if (pass == 0 ? (any || t.from != current_->name) : !any) continue;
      // Without this a bool that stays true would restart its target state on every step.
      if (any && !t.canTransitionToSelf && t.to == current_->name) continue;
      if (!ConditionsHold(t)) continue;
      taken = &t;
      break;
    }
  }
  if (taken) {
    AnimationState* next = FindState(taken->to);
    // Triggers are spent even when the target state is missing, in which case the current state
    // carries on.
    Consume(*taken);
    if (next) {
      Enter(next);
    } else {
      LogWarning("animation on '{}' has no state '{}'", object()->name(), taken->to);
    }
  }

  // Driving may destroy the object; keep what the hooks need.
  AnimationState* s = current_;
  Drive();
  if (!s->loop && s->duration > 0 && !finished_ && stateTime_ >= s->duration) {
    // Set once per entry and cleared by Enter. With duration 1 and steps of 0.4 the state is
    // driven at 0, 0.4, 0.8 and then 1, where the finish is reported; an exit at the end follows
    // on the next step.
    finished_ = true;
    std::string name = s->name;
    auto hook = onStateFinished;
    if (s->onFinished) {
      auto cb = s->onFinished;
      cb();
    }
    if (hook) hook(name);
  }
}

}  // namespace gh
