#pragma once
// Scene objects and components.
//
// A SceneObject has a name, a tag, an active flag, an ordered list of children and
// a transform; behaviour lives in Components attached to it. The Engine owns every
// object; code holds raw pointers for the moment and WeakRef across frames, so a
// reference to a destroyed object reads as empty instead of dangling.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace gh {

class Engine;
class SceneObject;
class Component;
class Routine;
class RoutineHandle;
struct RoutineState;

// One address per type: how the engine tells types apart (components by the type they
// were added as, engine locals by theirs) without the language's run-time type
// information, which the game is built without.
using TypeTag = const void*;
namespace detail {
template <typename T>
inline char typeTagOf = 0;  // written to never, but not constant: no two are merged
}  // namespace detail
template <typename T>
TypeTag TagOf() {
  return &detail::typeTagOf<std::remove_cv_t<T>>;
}

// The types a component is looked up by besides its own: the bases that have components
// of several types under them, and the event handler interfaces. Every other type looked
// up is final, so a component of it is one added as it.
class Graphic;
class Text;
class MenuBase;
class PointerDownHandler;
class PointerUpHandler;
class PointerClickHandler;
class BeginDragHandler;
class DragHandler;
class EndDragHandler;
template <typename... T>
struct Types {};
using LookupBases = Types<Component, Graphic, Text, MenuBase, PointerDownHandler, PointerUpHandler, PointerClickHandler,
                          BeginDragHandler, DragHandler, EndDragHandler>;

namespace detail {
template <typename T, typename... B>
constexpr bool OneOf(Types<B...>) {
  return (std::is_same_v<T, B> || ...);
}
// `self` as the base B that is asked for, when it is one.
template <typename B, typename T>
void* AsBase(T* self, TypeTag want) {
  if constexpr (std::is_base_of_v<B, T>) {
    if (want == TagOf<B>()) return static_cast<B*>(self);
  }
  return nullptr;
}
template <typename T, typename... B>
void* AsType(Component* c, TypeTag want, Types<B...>) {
  T* self = static_cast<T*>(c);
  if (want == TagOf<T>()) return self;
  void* found = nullptr;
  ((found = found ? found : AsBase<B>(self, want)), ...);
  return found;
}
// The caster of the components added as T.
template <typename T>
void* AsAdded(Component* c, TypeTag want) {
  return AsType<T>(c, want, LookupBases{});
}
}  // namespace detail

// `c` as a T, or null when it is none (what a dynamic_cast would say).
template <typename T>
T* ComponentAs(const Component* c);

// A liveness token shared by an object or component and every WeakRef to it.
class LifeToken {
 public:
  LifeToken() : alive_(std::make_shared<bool>(true)) {}
  void Kill() { *alive_ = false; }
  bool alive() const { return *alive_; }
  std::weak_ptr<bool> Watch() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// A reference that reads as null once its target has been destroyed.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* target) { Reset(target); }  // NOLINT: implicit on purpose, like a pointer
  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? target->lifeToken().Watch() : std::weak_ptr<bool>{};
  }
  T* get() const {
    auto t = token_.lock();
    return (t && *t) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<bool> token_;
};

struct Transform {
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
};

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* object() const { return object_; }
  Engine& engine() const;
  const LifeToken& lifeToken() const { return life_; }
  bool alive() const { return life_.alive(); }

  // A disabled component gets no frame step; its object stays shown.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  template <typename T> T* GetComponent() const;

  // Timed routines owned by this component (see platform/routine.h).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  size_t RunningRoutineCount() const;

 protected:
  Component() = default;

  // Lifecycle hooks, called by the engine in this order: created (once, when the
  // object is first active), enabled, started (once, before the first frame step),
  // frame step each frame while enabled, disabled, destroyed.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStarted() {}
  // A component that has no frame step of its own is not asked again.
  virtual void OnFrame() { steps_ = false; }
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnApplicationPaused(bool /*paused*/) {}
  virtual void OnFocusChanged(bool /*hasFocus*/) {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend struct RoutineState;
  friend class RoutineScheduler;

  template <typename T>
  friend T* ComponentAs(const Component* c);

  SceneObject* object_ = nullptr;
  void* (*as_)(Component*, TypeTag) = nullptr;  // the caster of the type it was added as
  LifeToken life_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool steps_ = true;  // OnFrame may do something
  bool enabledHookCalled_ = false;
  bool destroyed_ = false;
};

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  Engine& engine() const { return *engine_; }
  const LifeToken& lifeToken() const { return life_; }
  bool alive() const { return life_.alive(); }

  // Shown or hidden. Hiding an object stops the timed routines of its components and
  // of everything below it, and calls their disabled hooks.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy: children keep their order; objects are found by index.
  SceneObject* parent() const { return parent_; }
  void SetParent(SceneObject* parent, bool keepWorldPosition = false);
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;           // direct children
  SceneObject* FindDescendant(const std::string& name) const;      // depth first
  size_t siblingIndex() const;

  // Transform, local and world.
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  Quat rotation() const;  // world
  void SetRotation(Quat world);
  Vec3 lossyScale() const;
  Vec3 LocalToWorld(Vec3 local) const;

  template <typename T, typename... Args> T* AddComponent(Args&&... args);
  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survives scene loads (only for objects without a parent).
  bool keptAcrossLoads() const { return kept_; }

 private:
  friend class Engine;
  SceneObject(Engine& engine, std::string name);
  void AttachComponent(Component* c);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  LifeToken life_;
  bool activeSelf_ = true;
  // activeInHierarchy as last worked out, valid while the engine's hierarchy is as it was.
  mutable uint64_t activeSeen_ = 0;
  mutable bool activeCached_ = false;
  bool kept_ = false;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* ComponentAs(const Component* c) {
  using Plain = std::remove_cv_t<T>;
  static_assert(std::is_final_v<Plain> || detail::OneOf<Plain>(LookupBases{}),
                "a type looked up is final, or one of LookupBases");
  return static_cast<T*>(c->as_(const_cast<Component*>(c), TagOf<Plain>()));
}

template <typename T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) return t;
  return nullptr;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
  for (auto* ch : children_) {
    auto more = ch->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <typename T>
T* Component::GetComponent() const {
  return object_ ? object_->GetComponent<T>() : nullptr;
}

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  raw->object_ = this;
  raw->as_ = &detail::AsAdded<T>;
  components_.push_back(std::move(owned));
  AttachComponent(raw);
  return raw;
}

}  // namespace gh
