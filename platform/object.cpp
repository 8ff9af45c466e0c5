/*
 * Keeps the object tree, its active state and its transforms in step. A change of active flag or
 * parent first raises the engine's hierarchyVersion_, which outdates the active state cached in
 * the objects, and then has the engine activate or deactivate the object if its effective state
 * flipped. World positions, rotations and scales are not stored: they are worked out through the
 * parents on each call, and the setters convert a world value into the local one.
 */
#include "platform/object.h"

#include "platform/engine.h"

namespace gh {

// ---- Component ----

Component::~Component() = default;

// Needs object_, which AddComponent sets after the constructor has run, so a component's
// constructor can use neither this nor StartRoutine.
Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  if (object_) ++object_->engine().enabledVersion_;
  if (!created_ || !object_->activeInHierarchy()) return;
  if (enabled && !enabledHookCalled_) {
    // The flag is set before the hook runs, so a SetEnabled(false) made inside this OnEnabled call
    // still gets its OnDisabled.
    enabledHookCalled_ = true;
    OnEnabled();
  } else if (!enabled && enabledHookCalled_) {
    enabledHookCalled_ = false;
    OnDisabled();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return engine().routines().Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }
void Component::StopAllRoutines() { engine().routines().StopAll(this); }
size_t Component::RunningRoutineCount() const { return object_->engine().routines().CountFor(this); }

// ---- SceneObject ----

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  // Asked for every component every frame: worked out once while nothing is shown,
  // hidden, moved in the hierarchy or destroyed.
  const uint64_t now = engine_->hierarchyVersion_;
  if (activeSeen_ == now) return activeCached_;
  const bool active = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy());
  activeSeen_ = now;
  activeCached_ = active;
  return active;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  // Has to rise before Activate or Deactivate, or activeInHierarchy would go on giving the cached
  // answer.
  ++engine_->hierarchyVersion_;
  if (!parentActive) return;
  if (active)
    engine_->Activate(this);
  else
    engine_->Deactivate(this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  if (destroyed_ || (parent && parent->destroyed_)) return;  // no links to what is gone
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the links change, since all three depend on the old parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  bool wasActive = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  ++engine_->hierarchyVersion_;
  if (parent_) {
    parent_->children_.push_back(this);
    kept_ = false;
  }
  // Otherwise the local transform stays and the object moves with its new parent: local x 1 goes
  // from world 6 under a parent at 5 to world 11 under one at 10. Keeping the place makes local x
  // -4 instead. Scale is not compensated.
  if (keepWorldPosition) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) {
    if (nowActive)
      engine_->Activate(this);
    else
      engine_->Deactivate(this);
  }
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

SceneObject* SceneObject::FindDescendant(const std::string& name) const {
  for (auto* c : children_) {
    if (c->name_ == name) return c;
    if (auto* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

size_t SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Vec3 SceneObject::LocalToWorld(Vec3 local) const {
  Vec3 p = transform_.localRotation.Rotate(local * transform_.localScale) + transform_.localPosition;
  return parent_ ? parent_->LocalToWorld(p) : p;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->LocalToWorld(transform_.localPosition) : transform_.localPosition; }

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    transform_.localPosition = world;
    return;
  }
  // Inverse of the parent's transform: un-translate, un-rotate, un-scale.
  Vec3 rel = world - parent_->position();
  Quat inv = parent_->rotation();
  inv = {-inv.x, -inv.y, -inv.z, inv.w};
  Vec3 r = inv.Rotate(rel);
  Vec3 s = parent_->lossyScale();
  // A parent at x 10 with scale 2 turns world 14 into (14 - 10) / 2 = 2. An axis scaled to zero
  // has no inverse and gets 0 in place of a division by zero.
  transform_.localPosition = {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0, s.z != 0 ? r.z / s.z : 0};
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * transform_.localRotation : transform_.localRotation;
}

void SceneObject::SetRotation(Quat world) {
  if (!parent_) {
    transform_.localRotation = world;
    return;
  }
  Quat p = parent_->rotation();
  Quat inv{-p.x, -p.y, -p.z, p.w};
  transform_.localRotation = inv * world;
}

Vec3 SceneObject::lossyScale() const {
  Vec3 s = transform_.localScale;
  return parent_ ? parent_->lossyScale() * s : s;
}

// Defined here because the header only forward-declares Engine. AddComponent calls it last, once
// object_ and as_ are set.
void SceneObject::AttachComponent(Component* c) { engine_->ComponentAttached(c); }

}  // namespace gh
