/*
 * Plays scale punches by writing a target's local scale each step as its start value plus a fading
 * wave. PunchScale fills a state and gives it to the engine's runner, created on first use, whose
 * late update calls Step. The runner's list owns the states and handles hold weak pointers, so a
 * handle empties once its state is dropped. Killing only clears the active flag, after restoring
 * the scale if asked; the list shrinks at the end of Step.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"

namespace gh {

struct TweenState {
  WeakRef<SceneObject> target;
  Vec3 start;
  Vec3 punch;
  float duration = 0;
  float elapsed = 0;
  int vibrato = 10;
  float elasticity = 1;
  bool active = true;
};

// Runs every tween of one engine, on an object kept across scene loads.
class TweenRunner : public Component {
 public:
  static TweenRunner& Get(Engine& engine);
  void Add(std::shared_ptr<TweenState> s) { tweens_.push_back(std::move(s)); }
  int KillOn(SceneObject* target, bool complete);
  static void Finish(TweenState& s, bool complete);

 protected:
  void OnCreated() override {
    engine().AddLateUpdater(this, [this](float dt, float) { Step(dt); });
  }

 private:
  void Step(float dt);
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

namespace {

struct RunnerSlot {
  WeakRef<TweenRunner> runner;
};

}  // namespace

TweenRunner& TweenRunner::Get(Engine& engine) {
  WeakRef<TweenRunner>& slot = engine.Local<RunnerSlot>().runner;
  if (slot) return *slot;
  SceneObject* o = engine.CreateObject("TweenRunner");
  engine.DontDestroyOnLoad(o);
  auto* r = o->AddComponent<TweenRunner>();
  slot = r;
  return *r;
}

void TweenRunner::Finish(TweenState& s, bool complete) {
  // A tween that has ended is left alone, so a late kill cannot overwrite a scale set since.
  // Without complete, the scale stays where the last step put it.
  if (!s.active) return;
  s.active = false;
  if (complete)
    if (SceneObject* t = s.target.get()) t->transform().localScale = s.start;
}

void TweenRunner::Step(float dt) {
  // Tweens started during this step begin with the next one.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenState& s = *tweens_[i];
    if (!s.active) continue;
    SceneObject* target = s.target.get();
    if (!target) {
      s.active = false;
      continue;
    }
    s.elapsed += dt;
    if (s.elapsed >= s.duration) {
      // Writes the stored start itself, so no rounding residue remains, even when one long dt
      // skips the whole curve.
      target->transform().localScale = s.start;
      s.active = false;
      continue;
    }
    Vec3 off = PunchOffset(s.punch, s.elapsed, s.duration, s.vibrato, s.elasticity);
    // Built from the start rather than the current scale, so offsets do not add up over frames;
    // other writes to the scale are replaced while the tween runs.
    target->transform().localScale = s.start + off;
  }
  std::erase_if(tweens_, [](const auto& s) { return !s->active; });
}

int TweenRunner::KillOn(SceneObject* target, bool complete) {
  int count = 0;
  for (auto& s : tweens_) {
    if (s->active && s->target.get() == target) {
      Finish(*s, complete);
      ++count;
    }
  }
  return count;
}

bool TweenHandle::IsActive() const {
  auto s = state_.lock();
  // A killed state stays in the list until the next Step, so the flag is checked as well as the
  // pointer.
  return s && s->active && s->target;
}

void TweenHandle::Kill(bool complete) {
  if (auto s = state_.lock()) TweenRunner::Finish(*s, complete);
}

Vec3 PunchOffset(Vec3 punch, float elapsed, float duration, int vibrato, float elasticity) {
  if (duration <= 0 || elapsed <= 0 || elapsed >= duration) return {};
  const float u = elapsed / duration;
  // `vibrato` half-waves under a linearly falling envelope: out along the punch, back
  // past the start (scaled by the elasticity), out again, smaller each time.
  const int n = std::max(1, vibrato);
  // With vibrato 2, duration 1 and elasticity 0.5, elapsed 0.25 gives 0.75 of the punch, and 0.75
  // gives -0.125 of it.
  float wave = std::sin(3.14159265358979f * static_cast<float>(n) * u);
  if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
  return punch * ((1 - u) * wave);
}

TweenHandle PunchScale(SceneObject* target, Vec3 punch, float duration, int vibrato, float elasticity) {
  TweenHandle h;
  if (!target || !target->alive()) return h;
  if (duration <= 0) return h;  // nothing to show: the scale stays where it is
  auto s = std::make_shared<TweenState>();
  s->target = target;
  // The scale at this moment becomes the resting value, so call this with the target at rest.
  s->start = target->transform().localScale;
  s->punch = punch;
  s->duration = duration;
  s->vibrato = vibrato;
  s->elasticity = elasticity;
  TweenRunner::Get(target->engine()).Add(s);
  h.state_ = s;
  return h;
}

int KillTweens(SceneObject* target, bool complete) {
  if (!target) return 0;
  return TweenRunner::Get(target->engine()).KillOn(target, complete);
}

}  // namespace gh
