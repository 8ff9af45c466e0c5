#pragma once
// The engine: owns every scene object, runs the frame, the timed routines, scene
// loads and the application events. One Engine exists while the game runs; tests
// make one per case.
//
// Order of one frame (Step):
//   1. time advances; input for this frame is in place (set by the backend before Step)
//   2. started hooks of components that have not started yet, then routines waiting
//      for a fixed step (one fixed step per frame)
//   3. frame step of every enabled component on a shown object, in creation order
//   4. routines waiting for the next frame, game or real seconds, or a condition
//   5. animation controllers and tweens (registered frame-late updaters)
//   6. the draw callback (the backend draws the frame)
//   7. routines waiting for the end of the frame
//   8. delayed destroys come due; destroyed objects are freed; a requested scene load
//      happens (the old scene's objects go, the new scene is built)

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

struct Time {
  float deltaTime = 0;          // game seconds of this frame (scaled)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  // The frame's whole length: as unscaledDeltaTime, but not capped where the backend caps the
  // step after a slow frame (a scripted run's fixed step stays exact). What must end within
  // a real time however slow the frames (the map's flight) counts this.
  float frameSeconds = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double time = 0;              // game seconds since start
  double unscaledTime = 0;      // real seconds since start
  uint64_t frameCount = 0;
};

// A template: builds an object (and its children) below `parent` and returns it.
using Template = std::function<SceneObject*(Engine&, SceneObject* parent)>;
// A scene builder: creates the scene's objects.
using SceneBuilder = std::function<void(Engine&)>;

struct AsyncSceneLoad {
  std::string sceneName;
  float progress = 0;                // reaches 0.9 when loaded, 1 when activated
  bool allowSceneActivation = true;  // while false the load holds at 0.9
  bool isDone = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game runs in (the most recently made one).
  static Engine& Current();
  static bool HasCurrent();

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const Template& t, SceneObject* parent = nullptr);
  // Destroys at once: hooks run, routines end, every WeakRef reads empty; the memory
  // is freed at the end of the frame. With a delay, the same happens that much later
  // in game time.
  void Destroy(SceneObject* object, float delaySeconds = 0);
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);
  // Shown objects with the tag, in creation order.
  std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
  SceneObject* FindObject(const std::string& name) const;  // the first shown object so named
  template <typename T> T* FindComponent(bool includeInactive = false) const;
  template <typename T> std::vector<T*> FindComponents(bool includeInactive = false) const;
  // The same into `out` (cleared first), whose storage is kept between calls.
  template <typename T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;
  std::vector<SceneObject*> RootObjects() const;
  size_t ObjectCount() const;

  // Objects created inside a batch get their created/enabled hooks when the
  // outermost batch ends, in creation order (so a scene's objects all exist first).
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // Scenes: build index is the order of registration.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  int SceneBuildIndex(const std::string& name) const;  // -1 when unknown
  std::string SceneName(int buildIndex) const;
  // Loads at the end of the current frame (or at the next Step when called between frames).
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  // Loads now, outside any frame (start-up and tests).
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneBuildIndex() const { return SceneBuildIndex(activeScene_); }
  // Called after each scene has been built and its created hooks have run.
  std::vector<std::function<void(const std::string&)>> sceneLoaded;

  // The frame.
  // `frameSeconds`: the frame's length before the backend capped the step (default: the step).
  void Step(float unscaledSeconds, float frameSeconds = -1);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  RoutineScheduler& routines() { return routines_; }

  // Real seconds until something the engine has scheduled comes due (a routine's wait,
  // a delayed destroy, a scene load): 0 when the next frame has work, infinity when
  // nothing is scheduled. A backend whose picture has not changed for a while may wait
  // that long (or for input) before the next frame.
  double SecondsUntilScheduled() const;
  // A component whose state or picture changes by the clock alone (a countdown's next
  // second, a warning that starts at a set time left) tells so from its frame step: the
  // game seconds until then. It counts in SecondsUntilScheduled until the next frame step,
  // which collects them anew.
  void ChangesIn(double gameSeconds);

  // Called at the draw point of every frame (the backend renders there).
  std::function<void()> onDraw;
  // Late updaters: animation controllers, tweens. Keyed by owner so they die with it.
  void AddLateUpdater(Component* owner, std::function<void(float dt, float unscaledDt)> fn);

  // Application events, forwarded to every component.
  void SetApplicationPaused(bool paused);
  void SetFocus(bool hasFocus);

  // State that a part of the program keeps for each engine (the tween runner, the event
  // system, event handlers): a T made on first use and freed with the engine, so two
  // engines never share it.
  template <typename T> T& Local();

 private:
  friend class SceneObject;
  friend class Component;
  void ComponentAttached(Component* c);
  void Activate(SceneObject* o);
  void Deactivate(SceneObject* o);
  void CreateAndEnable(Component* c);
  void DestroyRecursive(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void RunStarts();
  void PerformSceneLoad(const std::string& name);
  void FreeDestroyed();
  void ForEachComponent(const std::function<void(Component*)>& fn);
  // The components (destroyed ones too, until freed) of which `is` holds, in creation
  // order: the list is made again only after a component came or was freed.
  const std::vector<Component*>& ComponentsOfType(TypeTag type, bool (*is)(const Component*)) const;
  template <typename T>
  const std::vector<Component*>& ComponentsOfType() const;

  static Engine*& CurrentSlot();

  std::map<TypeTag, std::shared_ptr<void>> locals_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order; destroyed ones pruned at frame end
  uint64_t componentsVersion_ = 1;      // counts the changes of components_
  struct TypeList {
    uint64_t version = 0;
    std::vector<Component*> components;
  };
  mutable std::map<TypeTag, TypeList> ofType_;
  // Counts what can change whether an object is shown in the hierarchy (shown, hidden,
  // moved, destroyed); objects keep their answer while it stays.
  uint64_t hierarchyVersion_ = 1;
  size_t unstarted_ = 0;              // components created and not yet started (or destroyed)
  uint64_t enabledVersion_ = 1;       // counts the components enabled or disabled
  // What the last pass over the components that wait to start saw, when none could: while
  // it stays, none can (they wait for an object shown or a component enabled).
  std::tuple<uint64_t, uint64_t, uint64_t, size_t> startsLooked_{};
  bool destroyedSinceFreed_ = false;  // something was destroyed since destroyed objects were last freed
  std::vector<Component*> pendingCreate_;
  int batchDepth_ = 0;
  bool inFrame_ = false;

  struct DelayedDestroy {
    WeakRef<SceneObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;
  double changesIn_ = std::numeric_limits<double>::infinity();  // game seconds, this frame's ChangesIn

  struct LateUpdater {
    WeakRef<Component> owner;
    std::unique_ptr<std::function<void(float, float)>> fn;
  };
  std::vector<LateUpdater> lateUpdaters_;

  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;

  Time time_;
  Input input_;
  RoutineScheduler routines_;
  Engine* previous_ = nullptr;
};

// The single-instance rule of persistent components: the first copy claims `instance`
// (and, with `keepAcrossLoads`, its object survives scene loads); a later copy destroys its
// own object at once. Returns whether `self` holds the claim. The reference reads empty
// once the holder is destroyed, so nothing needs to give the claim back.
template <typename T>
bool ClaimSingleInstance(WeakRef<T>& instance, T* self, bool keepAcrossLoads) {
  if (instance && instance.get() != self) {
    self->engine().Destroy(self->object());
    return false;
  }
  instance = self;
  if (keepAcrossLoads) self->engine().DontDestroyOnLoad(self->object());
  return true;
}

template <typename T>
const std::vector<Component*>& Engine::ComponentsOfType() const {
  return ComponentsOfType(TagOf<T>(), [](const Component* c) { return ComponentAs<const T>(c) != nullptr; });
}

template <typename T>
T* Engine::FindComponent(bool includeInactive) const {
  for (Component* c : ComponentsOfType<T>()) {
    if (c->destroyed_) continue;
    if (!includeInactive && !c->object()->activeInHierarchy()) continue;
    if (auto* t = ComponentAs<T>(c)) return t;
  }
  return nullptr;
}

template <typename T>
T& Engine::Local() {
  std::shared_ptr<void>& slot = locals_[TagOf<T>()];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

template <typename T>
std::vector<T*> Engine::FindComponents(bool includeInactive) const {
  std::vector<T*> out;
  FindComponents(out, includeInactive);
  return out;
}

template <typename T>
void Engine::FindComponents(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  for (Component* c : ComponentsOfType<T>()) {
    if (c->destroyed_) continue;
    if (!includeInactive && !c->object()->activeInHierarchy()) continue;
    if (auto* t = ComponentAs<T>(c)) out.push_back(t);
  }
}

}  // namespace gh
