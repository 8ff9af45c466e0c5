#pragma once
// Tweens: short property animations that run on their own once started.
//
// PunchScale pushes a transform's local scale by `punch` and lets it spring back:
// `vibrato` swings, each smaller than the one before, the swings past the start
// `elasticity` (0 to 1) as far as those away from it, and at `duration` the scale is
// exactly where it started. Tweens run in game time after the frame step (with the
// animation controllers), also while their object is hidden, and end with their
// object: a tween on a destroyed object simply stops.

#include <memory>

#include "platform/math.h"
#include "platform/object.h"

namespace gh {

struct TweenState;

// What a caller keeps to stop a tween; empty once it has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  bool IsActive() const;
  // Stops the tween; with `complete` its end state is applied first.
  void Kill(bool complete = false);

 private:
  friend class TweenRunner;
  friend TweenHandle PunchScale(SceneObject*, Vec3, float, int, float);
  std::weak_ptr<TweenState> state_;
};

TweenHandle PunchScale(SceneObject* target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// The offset from the start scale at `elapsed` seconds of a punch (exposed for tests
// and for drawing the curve): zero at 0 and from `duration` on.
Vec3 PunchOffset(Vec3 punch, float elapsed, float duration, int vibrato, float elasticity);

// Kills every tween on `target` (optionally completing them); returns how many.
int KillTweens(SceneObject* target, bool complete = false);

}  // namespace gh
