#pragma once
// Animation controllers: a small state machine per object, driven by triggers and
// boolean parameters, whose states a scene defines in code.
//
//   auto* anim = figure->AddComponent<AnimationController>();
//   anim->AddState("off", [](SceneObject* o, float t) { ... });
//   anim->AddState("on", DriveOn, /*loop=*/false, /*duration=*/0.5f);
//   anim->AddTriggerTransition("off", "on", "on");
//   anim->AddBoolTransition(kAnyState, "pulse", "mapUpdate", true);
//   anim->SetInitialState("off");
//
// Each frame (as a late updater, after the frame step and the routines) the controller
// takes at most one transition whose conditions hold, consuming the triggers it tested,
// then drives the current state: its drive function gets the object and the seconds
// since the state was entered (wrapped by the duration for a looping state with one,
// held at the duration for a finished one). A state with a duration that does not loop
// finishes once: its onFinished callback and the controller's onStateFinished hook run.
//
// Parameters keep their values while the object is hidden; showing it again restarts
// the initial state, and the transitions then bring it where the parameters say.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace gh {

// Transitions from this "state" apply in every state.
inline constexpr std::string_view kAnyState = "*";

using AnimationDrive = std::function<void(SceneObject* object, float seconds)>;

struct AnimationState {
  std::string name;
  AnimationDrive drive;
  bool loop = false;
  float duration = 0;  // seconds; 0: no fixed length (never finishes, time keeps growing)
  float speed = 1;
  std::function<void()> onFinished;
};

struct AnimationCondition {
  enum class Kind { Trigger, BoolTrue, BoolFalse } kind = Kind::Trigger;
  std::string parameter;
};

struct AnimationTransition {
  std::string from;  // a state name, or kAnyState
  std::string to;
  std::vector<AnimationCondition> conditions;  // all must hold; none: always
  // When set, the transition waits until the state has run this fraction of its
  // duration; at 1, until the step after the one in which it finished.
  bool hasExitTime = false;
  float exitTime = 1;
  // For transitions from any state: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;
};

class AnimationController final : public Component {
 public:
  // States and transitions. States keep their address (AddState returns a reference
  // that stays valid), so a scene may fill in fields afterwards.
  AnimationState& AddState(std::string name, AnimationDrive drive, bool loop = false, float duration = 0);
  AnimationState* FindState(std::string_view name);
  void AddTransition(AnimationTransition transition);
  void AddTriggerTransition(std::string from, std::string to, std::string trigger);
  void AddBoolTransition(std::string from, std::string to, std::string parameter, bool value);
  // Taken when `from` has finished (it needs a duration and no loop).
  void AddExitTransition(std::string from, std::string to);
  // The state entered when the controller starts or is shown again (the first state
  // added when none is set).
  void SetInitialState(std::string name);

  // Parameters. Unknown names are created on first use.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  // Jumps to a state at once (its time restarts), outside the transitions.
  void Play(const std::string& state);

  const std::string& currentState() const;
  float stateTime() const { return stateTime_; }
  // Seconds into the state over its duration (0 without a duration).
  float normalizedTime() const;
  bool stateFinished() const { return finished_; }

  // Game time by default; unscaled time keeps interface animations running while the
  // game is paused through the time scale.
  bool useUnscaledTime = false;
  // Called with a state's name when a non-looping state with a duration finishes.
  std::function<void(const std::string& state)> onStateFinished;

  // One step (the engine calls it once per frame; tests may call it directly).
  void Advance(float seconds);

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  struct Param {
    std::string name;
    bool value = false;
    bool trigger = false;
  };
  Param* FindParam(const std::string& name);
  const Param* FindParam(const std::string& name) const;
  Param& GetParam(const std::string& name, bool trigger);
  bool ConditionsHold(const AnimationTransition& t) const;
  void Consume(const AnimationTransition& t);
  void Enter(AnimationState* state);
  void Drive();

  std::deque<AnimationState> states_;
  std::vector<AnimationTransition> transitions_;
  std::vector<Param> params_;
  std::string initial_;
  AnimationState* current_ = nullptr;
  float stateTime_ = 0;
  bool finished_ = false;
  bool needsEnter_ = true;
};

// A piecewise-linear curve of keys (time, value), for writing state drives. Before
// the first key it holds the first value, after the last the last.
template <typename T>
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<std::pair<float, T>> keys) : keys_(keys) {}
  void AddKey(float time, T value) { keys_.emplace_back(time, value); }
  float Length() const { return keys_.empty() ? 0 : keys_.back().first; }
  T Evaluate(float t) const {
    if (keys_.empty()) return T{};
    if (t <= keys_.front().first) return keys_.front().second;
    for (size_t i = 1; i < keys_.size(); ++i) {
      const auto& [t1, v1] = keys_[i];
      if (t <= t1) {
        const auto& [t0, v0] = keys_[i - 1];
        float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
        return Mix(v0, v1, u);
      }
    }
    return keys_.back().second;
  }

 private:
  static float Mix(float a, float b, float u) { return a + (b - a) * u; }
  static Vec2 Mix(Vec2 a, Vec2 b, float u) { return a + (b - a) * u; }
  static Vec3 Mix(Vec3 a, Vec3 b, float u) { return a + (b - a) * u; }
  static Color Mix(Color a, Color b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
  }
  std::vector<std::pair<float, T>> keys_;
};

}  // namespace gh
