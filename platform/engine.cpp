/*
 * Keeps scene objects and components alive through their created, enabled, started, disabled and
 * destroyed hooks, and drives the frame that calls them. Attaching a component, showing its object
 * or ending a batch leads to CreateAndEnable, while RunStarts gives the started hook at the next
 * Step. Destruction has two stages: flags and hooks at once, then FreeDestroyed releases the
 * memory, so lists being walked keep readable entries until then. Hooks may call back into the
 * engine at nearly any point, which is why loops here copy lists, go by index or test the flags
 * again.
 */
#include "platform/engine.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/log.h"

namespace gh {

// Engines nest like a stack: the constructor remembers the engine in this slot and the destructor
// puts it back, provided the dying engine is still the current one.
Engine*& Engine::CurrentSlot() {
  static Engine* current = nullptr;
  return current;
}

Engine::Engine() : previous_(CurrentSlot()) { CurrentSlot() = this; }

Engine::~Engine() {
  // Routines end before the objects they may refer to. The second stop, after the rounds, catches
  // routines that destroyed hooks began, before the objects are freed.
  routines_.StopEverything();
  // Destroyed hooks may make objects of their own; a few rounds take those too.
  for (int round = 0; round < 8; ++round) {
    std::vector<SceneObject*> roots = RootObjects();
    if (roots.empty()) break;
    for (SceneObject* o : roots)
      if (!o->destroyed_) DestroyRecursive(o);
  }
  routines_.StopEverything();
  objects_.clear();
  if (CurrentSlot() == this) CurrentSlot() = previous_;
}

Engine& Engine::Current() { return *CurrentSlot(); }
bool Engine::HasCurrent() { return CurrentSlot() != nullptr; }

// ---- objects ----

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
  SceneObject* o = objects_.back().get();
  if (parent && parent->destroyed_) {
    // A child of a destroyed object would outlive its parent: it goes with it.
    LogWarning("'{}' was made under the destroyed object '{}'", o->name_, parent->name_);
    // The caller still gets a usable pointer, but the object is never linked to the parent and is
    // freed by the next FreeDestroyed. Components attached to it are marked destroyed too and get
    // no hooks.
    o->destroyed_ = true;
    destroyedSinceFreed_ = true;
    ++hierarchyVersion_;
    o->life_.Kill();
    return o;
  }
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  return o;
}

SceneObject* Engine::Instantiate(const Template& t, SceneObject* parent) {
  if (!t) return nullptr;
  // The batch holds back hooks until the template has built the whole tree, so a created hook can
  // find its siblings and children. Inside an outer batch they wait for that one's end.
  BeginBatch();
  SceneObject* o = t(*this, parent);
  EndBatch();
  return o;
}

void Engine::ComponentAttached(Component* c) {
  components_.push_back(c);
  ++componentsVersion_;
  if (c->object()->destroyed_) {
    // Never created: it is freed with its object at the end of the frame.
    c->destroyed_ = true;
    destroyedSinceFreed_ = true;
    c->life_.Kill();
    return;
  }
  if (batchDepth_ > 0) {
    pendingCreate_.push_back(c);
    return;
  }
  // On a hidden object nothing happens yet: the component stays uncreated until Activate reaches
  // it.
  if (c->object()->activeInHierarchy()) CreateAndEnable(c);
}

void Engine::EndBatch() {
  if (--batchDepth_ > 0) return;
  batchDepth_ = 0;
  // The list is moved out first because a hook may open a batch of its own, which then fills and
  // drains a fresh pendingCreate_ without disturbing this loop.
  auto pending = std::move(pendingCreate_);
  pendingCreate_.clear();
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    // New components, and created ones whose object was shown inside the batch.
    if (!c->destroyed_ && c->object()->activeInHierarchy()) CreateAndEnable(c);
  }
}

// Can be called repeatedly for the same component, as when it was queued twice in a batch:
// created_ and enabledHookCalled_ let each hook through once. Both are set before their hook runs,
// so a hook that leads back here does not repeat itself. unstarted_ is raised before OnCreated so
// that a destroy from within that hook can lower it again.
void Engine::CreateAndEnable(Component* c) {
  if (!c->created_) {
    c->created_ = true;
    ++unstarted_;
    c->OnCreated();
  }
  // The created hook may have destroyed the object, hidden it or disabled the component.
  if (c->destroyed_ || !c->enabled_ || c->enabledHookCalled_ || !c->object()->activeInHierarchy()) return;
  c->enabledHookCalled_ = true;
  c->OnEnabled();
}

void Engine::Activate(SceneObject* o) {
  if (batchDepth_ > 0) {
    // Hooks of a batch run when it ends; queue what this object already holds.
    for (auto& c : o->components_)
      if (!c->created_ || (c->enabled_ && !c->enabledHookCalled_)) pendingCreate_.push_back(c.get());
  } else {
    // Copy: hooks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps)
      if (!c->destroyed_ && o->activeInHierarchy()) CreateAndEnable(c);
  }
  // An object's own components come before its children, so a parent's hooks have run when a
  // child's do. The visibility test is repeated for each child because an earlier hook may have
  // hidden this object.
  auto children = o->children_;
  for (SceneObject* ch : children)
    if (ch->activeSelf_ && !ch->destroyed_ && o->activeInHierarchy()) Activate(ch);
}

void Engine::Deactivate(SceneObject* o) {
  // Copy: disabled hooks may add components.
  std::vector<Component*> comps;
  for (auto& c : o->components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    // Hiding ends routines for good, even those of a component whose enabled hook never ran.
    // created_ and started_ stay set, so showing the object again brings only OnEnabled.
    routines_.StopAll(c);
    if (c->enabledHookCalled_) {
      c->enabledHookCalled_ = false;
      c->OnDisabled();
    }
  }
  auto children = o->children_;
  for (SceneObject* ch : children)
    if (ch->activeSelf_ && !ch->destroyed_) Deactivate(ch);
}

void Engine::Destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    // The due moment is in game time: a delay of 2 asked for at time 10 comes due at 12, later in
    // real time when timeScale is below 1, and not while it is 0.
    delayed_.push_back({object, time_.time + delaySeconds});
    return;
  }
  if (object->parent_) {
    auto& sib = object->parent_->children_;
    // Only the top of the destroyed tree is unlinked from its parent. Objects below keep their
    // links, as they go together with it.
    sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
    object->parent_ = nullptr;
  }
  DestroyRecursive(object);
}

void Engine::DestroyRecursive(SceneObject* o) {
  // Marked before any hook runs, so that an object or component a hook adds here is born destroyed
  // instead of outliving the tree. Children go before this object's own components.
  o->destroyed_ = true;
  destroyedSinceFreed_ = true;
  ++hierarchyVersion_;
  auto children = o->children_;
  for (SceneObject* ch : children)
    if (!ch->destroyed_) DestroyRecursive(ch);
  // By index: destroyed hooks may add components, which go too.
  for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(o->components_[i].get());
  o->life_.Kill();
}

void Engine::Destroy(Component* component) {
  if (component && !component->destroyed_) DestroyComponentNow(component);
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  routines_.StopAll(c);
  if (c->enabledHookCalled_) {
    c->enabledHookCalled_ = false;
    c->OnDisabled();
  }
  c->destroyed_ = true;
  destroyedSinceFreed_ = true;
  // Mirrors the increment in CreateAndEnable: only a component that was created but not started is
  // still counted. One that was never created gets no destroyed hook either.
  if (c->created_ && !c->started_) --unstarted_;
  if (c->created_) c->OnDestroyed();
  routines_.StopAll(c);  // in case the destroyed hook started one
  c->life_.Kill();
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  while (object->parent_) object = object->parent_;  // the whole tree is kept
  // The flag sits on the root because PerformSceneLoad looks only at roots when it chooses what
  // goes.
  object->kept_ = true;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

SceneObject* Engine::FindObject(const std::string& name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Engine::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && !o->parent_) out.push_back(o.get());
  return out;
}

size_t Engine::ObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->destroyed_; }));
}

void Engine::AddLateUpdater(Component* owner, std::function<void(float, float)> fn) {
  lateUpdaters_.push_back({owner, std::make_unique<std::function<void(float, float)>>(std::move(fn))});
}

// ---- scenes ----

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& s : scenes_) {
    if (s.first == name) {
      // Registering a known name again swaps the builder in place, so the scene keeps its build
      // index.
      s.second = std::move(builder);
      return;
    }
  }
  scenes_.emplace_back(name, std::move(builder));
}

bool Engine::HasScene(const std::string& name) const { return SceneBuildIndex(name) >= 0; }

int Engine::SceneBuildIndex(const std::string& name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == name) return static_cast<int>(i);
  return -1;
}

std::string Engine::SceneName(int buildIndex) const {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) return {};
  return scenes_[static_cast<size_t>(buildIndex)].first;
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    LogError("scene '{}' is not in the build", name);
    return;
  }
  // Only a request is stored, so of several in one frame the last wins.
  pendingScene_ = name;
}

void Engine::LoadScene(int buildIndex) {
  std::string name = SceneName(buildIndex);
  if (name.empty()) {
    LogError("no scene with build index {}", buildIndex);
    return;
  }
  pendingScene_ = name;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->sceneName = name;
  if (!HasScene(name)) {
    LogError("scene '{}' is not in the build", name);
    // An unknown scene gives an operation that is already done, with progress still 0, so a caller
    // waiting on isDone does not hang.
    op->isDone = true;
    return op;
  }
  asyncLoads_.push_back(op);
  return op;
}

void Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    LogError("scene '{}' is not in the build", name);
    return;
  }
  // This frees destroyed objects and shrinks components_ straight away, which the loops of a
  // running frame rely on not happening; hence its place outside Step.
  PerformSceneLoad(name);
}

// The name must be registered, since the index is used unchecked; the callers test this first.
void Engine::PerformSceneLoad(const std::string& name) {
  // Everything that is not kept goes, then the new scene is built in one batch. The
  // roots are listed first: destroyed hooks may make objects, which are not destroyed
  // here but belong to the new scene.
  for (SceneObject* o : RootObjects())
    if (!o->destroyed_ && !o->kept_) DestroyRecursive(o);
  FreeDestroyed();
  activeScene_ = name;
  // A copy, because a builder that registers another scene can make scenes_ reallocate while it
  // runs.
  SceneBuilder builder = scenes_[static_cast<size_t>(SceneBuildIndex(name))].second;
  BeginBatch();
  if (builder) builder(*this);
  EndBatch();
  auto listeners = sceneLoaded;
  for (auto& l : listeners)
    if (l) l(name);
}

// ---- the frame ----

void Engine::RunStarts() {
  // A component on a hidden object can keep unstarted_ above zero for a long time. Comparing these
  // counters spares later frames the scan over components_ until one of them moves.
  auto looking = [&] { return std::tuple(hierarchyVersion_, componentsVersion_, enabledVersion_, unstarted_); };
  if (unstarted_ == 0 || looking() == startsLooked_) return;
  // Components made during a started hook start in the same pass.
  for (size_t pass = 0; pass < 16 && unstarted_ > 0; ++pass) {
    bool any = false;
    // The size is read anew each time round, so components appended by a started hook are reached
    // in this pass. Further passes serve those earlier in the list that a later hook made ready.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      --unstarted_;
      any = true;
      c->OnStarted();
    }
    if (!any) {
      startsLooked_ = looking();
      break;
    }
  }
}

void Engine::Step(float unscaledSeconds, float frameSeconds) {
  inFrame_ = true;
  time_.unscaledDeltaTime = unscaledSeconds;
  time_.frameSeconds = frameSeconds >= 0 ? frameSeconds : unscaledSeconds;
  time_.deltaTime = unscaledSeconds * time_.timeScale;
  time_.unscaledTime += unscaledSeconds;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  // Forgets last frame's reports, so that ChangesIn can take the minimum of the new ones.
  changesIn_ = std::numeric_limits<double>::infinity();

  if (!pendingScene_.empty()) {  // a load asked for between frames
    std::string name = std::exchange(pendingScene_, {});
    PerformSceneLoad(name);
  }

  RunStarts();

  // One fixed step per frame, before the frame step.
  routines_.ResumeFixedStep();

  // The count is fixed here, so components added during the loop wait for the next frame, where
  // RunStarts comes first. Access is by index because additions can move the vector's storage.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->steps_ && c->started_ && c->isActiveAndEnabled()) c->OnFrame();
  }

  routines_.ResumeFrameWaits(time_.frameCount, time_.time, time_.unscaledTime);

  for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
    auto& u = lateUpdaters_[i];
    Component* owner = u.owner.get();
    if (owner && owner->isActiveAndEnabled()) {
      // The updater may add others, which moves the list but not the functions.
      const std::function<void(float, float)>& fn = *u.fn;
      fn(time_.deltaTime, time_.unscaledDeltaTime);
    }
  }
  // Pruned after the loop so that its indices hold. An updater whose owner is merely hidden or
  // disabled stays registered.
  std::erase_if(lateUpdaters_, [](const LateUpdater& u) { return !u.owner; });

  if (onDraw) onDraw();

  routines_.ResumeEndOfFrame();

  // Delayed destroys that came due.
  auto delayed = std::move(delayed_);
  delayed_.clear();
  // Destroy runs hooks that may ask for delayed destroys themselves; those land in the emptied
  // delayed_, beside the entries put back here because they are not due.
  for (auto& d : delayed) {
    if (!d.object) continue;
    if (time_.time >= d.at)
      Destroy(d.object.get());
    else
      delayed_.push_back(d);
  }

  // Background loads: loaded over a few frames, activated when allowed.
  std::string asyncActivation;
  for (auto& op : asyncLoads_) {
    if (op->isDone) continue;
    // Progress goes 0.3, 0.6, 0.9 over three Steps and then holds. Only one load is activated per
    // frame, the first in the list that is ready and allowed; others wait for a later frame.
    op->progress = std::min(0.9f, op->progress + 0.3f);
    if (op->progress >= 0.9f && op->allowSceneActivation && asyncActivation.empty()) asyncActivation = op->sceneName;
  }

  input_.EndFrame();
  FreeDestroyed();
  inFrame_ = false;

  std::string next = std::exchange(pendingScene_, {});
  // A direct LoadScene request takes precedence over a finished background load, which keeps its
  // place in asyncLoads_ and gets its turn later, unless it names the same scene and is completed
  // along with it.
  if (next.empty()) next = asyncActivation;
  if (!next.empty()) {
    PerformSceneLoad(next);
    for (auto& op : asyncLoads_) {
      if (op->sceneName == next && !op->isDone) {
        op->progress = 1.0f;
        op->isDone = true;
      }
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->isDone; });
}

double Engine::SecondsUntilScheduled() const {
  if (!pendingScene_.empty() || !asyncLoads_.empty() || !pendingCreate_.empty()) return 0;
  if (unstarted_ > 0)
    for (const Component* c : components_)
      if (!c->started_ && c->created_ && c->isActiveAndEnabled()) return 0;  // starts next frame
  double soonest = routines_.SecondsUntilDue(time_.time, time_.unscaledTime, time_.timeScale);
  // Game seconds are turned into real ones: with 2 left and timeScale 0.5 the answer is 4. At
  // timeScale 0 game time stands still, so these entries are left out, which also avoids dividing
  // by zero.
  for (const DelayedDestroy& d : delayed_)
    if (d.object && time_.timeScale > 0) soonest = std::min(soonest, std::max(0.0, (d.at - time_.time) / time_.timeScale));
  if (time_.timeScale > 0) soonest = std::min(soonest, changesIn_ / time_.timeScale);
  return soonest;
}

// The soonest report wins: 3 and then 1.5 leaves 1.5, and a negative value counts as 0.
void Engine::ChangesIn(double gameSeconds) { changesIn_ = std::min(changesIn_, std::max(0.0, gameSeconds)); }

void Engine::FreeDestroyed() {
  if (!destroyedSinceFreed_) return;
  destroyedSinceFreed_ = false;
  // The raw pointers must leave components_ and pendingCreate_ before objects_ releases the
  // objects that own them, because both filters read destroyed_ through those pointers. The
  // version moves only if something was removed, which makes ComponentsOfType rebuild its lists.
  if (std::erase_if(components_, [](Component* c) { return c->destroyed_; }) > 0) ++componentsVersion_;
  std::erase_if(pendingCreate_, [](Component* c) { return c->destroyed_; });
  std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
}

const std::vector<Component*>& Engine::ComponentsOfType(TypeTag type, bool (*is)(const Component*)) const {
  TypeList& list = ofType_[type];
  // A new entry has version 0 while componentsVersion_ starts at 1, so the first query for a type
  // always fills its list.
  if (list.version != componentsVersion_) {
    list.components.clear();
    for (Component* c : components_)
      if (is(c)) list.components.push_back(c);
    list.version = componentsVersion_;
  }
  return list.components;
}

void Engine::ForEachComponent(const std::function<void(Component*)>& fn) {
  // A snapshot, since a hook may attach components; ones destroyed along the way are skipped by
  // their flag.
  std::vector<Component*> snapshot = components_;
  for (Component* c : snapshot)
    if (!c->destroyed_ && c->created_) fn(c);
}

void Engine::SetApplicationPaused(bool paused) {
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) c->OnApplicationPaused(paused);
  });
}

void Engine::SetFocus(bool hasFocus) {
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) c->OnFocusChanged(hasFocus);
  });
}

}  // namespace gh
