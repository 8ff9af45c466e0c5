/*
 * Pins down when the engine runs component hooks, destroys objects, loads scenes and ends
 * routines, and how transforms compose. A Probe appends its name and the hook to the fixture's
 * event list, and tests drive the engine with Step and compare that list with the expected
 * sequence. Clearing it between phases leaves only what the next action caused. Outside a batch,
 * enabling, disabling and plain destruction act at once, while starts, frame hooks, delayed
 * destruction and requested scene loads wait for a Step. Later tests use hooks that change the
 * hierarchy while the engine is working through it.
 */
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh {
namespace {

// Points at the running fixture's list. Probe hooks use it unchecked, so it must be set whenever a
// hook can run, the engine's teardown included.
std::vector<std::string>* gEvents = nullptr;

// Records each hook as "name:hook", so one list shows the order across several components and
// objects.
class Probe final : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  void OnCreated() override { gEvents->push_back(name + ":created"); }
  void OnEnabled() override { gEvents->push_back(name + ":enabled"); }
  void OnStarted() override { gEvents->push_back(name + ":started"); }
  void OnFrame() override { gEvents->push_back(name + ":frame"); }
  void OnDisabled() override { gEvents->push_back(name + ":disabled"); }
  void OnDestroyed() override { gEvents->push_back(name + ":destroyed"); }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { gEvents = &events; }
  ~EngineTest() override {
    // Resetting here, before the pointer is cleared, matters: left to the member's own destructor,
    // the engine would go after this body and its hooks would write through a null pointer.
    engine_.reset();  // its teardown hooks still record into `events`
    gEvents = nullptr;
  }
  std::vector<std::string> events;
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  // Lets tests write `engine.`; it dangles once the destructor has reset engine_, so nothing may
  // use it after that.
  Engine& engine = *engine_;
};

using Events = std::vector<std::string>;

TEST_F(EngineTest, LifecycleOrderAcrossFrames) {
  auto* o = engine.CreateObject("a");
  o->AddComponent<Probe>("a");
  EXPECT_EQ(events, (Events{"a:created", "a:enabled"}));
  engine.Step(0.1f);
  engine.Step(0.1f);
  // The start comes in the first Step, just before the first frame hook, and is not repeated in
  // the second.
  EXPECT_EQ(events, (Events{"a:created", "a:enabled", "a:started", "a:frame", "a:frame"}));
  events.clear();
  engine.Destroy(o);
  // No Step in between: both hooks have run by the time Destroy returns.
  EXPECT_EQ(events, (Events{"a:disabled", "a:destroyed"}));
}

TEST_F(EngineTest, BatchDefersCreatedHooksUntilAllObjectsExist) {
  engine.BeginBatch();
  engine.CreateObject("a")->AddComponent<Probe>("a");
  engine.CreateObject("b")->AddComponent<Probe>("b");
  EXPECT_TRUE(events.empty());
  engine.EndBatch();
  // The hooks run object by object, with a enabled before b is created.
  EXPECT_EQ(events, (Events{"a:created", "a:enabled", "b:created", "b:enabled"}));
}

TEST_F(EngineTest, HiddenObjectIsCreatedOnlyWhenFirstShown) {
  auto* parent = engine.CreateObject("parent");
  parent->SetActive(false);
  auto* child = engine.CreateObject("child", parent);
  child->AddComponent<Probe>("c");
  engine.Step(0.1f);
  // Not even the created hook has run, although the component was attached and a frame has passed.
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  engine.Step(0.1f);
  EXPECT_EQ(events, (Events{"c:created", "c:enabled", "c:started", "c:frame"}));
  events.clear();
  parent->SetActive(false);
  EXPECT_EQ(events, (Events{"c:disabled"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // Hiding the parent leaves the child's own flag alone, which is how the child comes back when
  // the parent is shown.
  EXPECT_TRUE(child->activeSelf());
}

// Whether an object is shown and which components are found are kept between changes;
// every change of the hierarchy (shown, hidden, moved, destroyed, a component added or
// freed) is seen at once.
TEST_F(EngineTest, ShownObjectsAndFoundComponentsFollowEveryChange) {
  auto* root = engine.CreateObject("root");
  auto* other = engine.CreateObject("other");
  auto* child = engine.CreateObject("child", root);
  child->AddComponent<Probe>("c");
  auto found = [&] { return engine.FindComponents<Probe>().size(); };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool childShown;
    size_t probes, all;  // found among the shown objects, and among all
  };
  // Each row builds on the state the rows before it left, so their order matters. The row that
  // destroys the parent has to stay last: `child` goes with it and is still read afterwards, which
  // works only until the next Step frees the memory.
  const Step steps[] = {
      {"as made", [] {}, true, 1, 1},
      {"parent hidden", [&] { root->SetActive(false); }, false, 0, 1},
      {"moved under a shown one", [&] { child->SetParent(other); }, true, 1, 1},
      {"that one hidden", [&] { other->SetActive(false); }, false, 0, 1},
      {"moved back, parent shown",
       [&] {
         child->SetParent(root);
         root->SetActive(true);
       },
       true, 1, 1},
      {"a second probe",
       [&] {
         // `other` was hidden three rows earlier; unless it is shown again, its new probe would
         // count only among all, not among the shown.
         other->SetActive(true);
         other->AddComponent<Probe>("o");
       },
       true, 2, 2},
      {"the other destroyed", [&] { engine.Destroy(other); }, true, 1, 1},
      {"and freed", [&] { engine.Step(0.1f); }, true, 1, 1},
      {"the parent destroyed", [&] { engine.Destroy(root); }, false, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(child->activeInHierarchy(), step.childShown);
    EXPECT_EQ(found(), step.probes);
    EXPECT_EQ(engine.FindComponents<Probe>(true).size(), step.all);
  }
}

TEST_F(EngineTest, DisabledComponentGetsNoFrameStepButObjectStaysShown) {
  auto* o = engine.CreateObject("a");
  auto* p = o->AddComponent<Probe>("a");
  // Gets the start out of the way, so the empty list below can only mean that the frame hook was
  // held back.
  engine.Step(0.1f);
  p->SetEnabled(false);
  events.clear();
  engine.Step(0.1f);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(o->activeInHierarchy());
}

// A component that cannot start yet (disabled, or its object hidden after it was made)
// waits through any number of frames and starts in the first frame after it can.
TEST_F(EngineTest, AComponentWaitingToStartStartsInTheFirstFrameItCan) {
  auto* waiting = engine.CreateObject("a")->AddComponent<Probe>("a");
  waiting->SetEnabled(false);
  auto* hidden = engine.CreateObject("b");
  hidden->AddComponent<Probe>("b");
  engine.Step(0.1f);  // b starts here; it is hidden after
  hidden->SetActive(false);
  // Attached to an object already hidden, so c gets no hook until the object is shown, while b
  // beside it has already started.
  hidden->AddComponent<Probe>("c");
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  events.clear();
  waiting->SetEnabled(true);
  engine.Step(0.1f);
  EXPECT_EQ(events, (Events{"a:enabled", "a:started", "a:frame"}));
  events.clear();
  hidden->SetActive(true);
  engine.Step(0.1f);
  // b was created and started earlier, so it is only enabled again, while c goes through its whole
  // opening sequence. The start of c comes before every frame hook, even that of a, which was made
  // first.
  EXPECT_EQ(events, (Events{"b:enabled", "c:created", "c:enabled", "c:started", "a:frame", "b:frame", "c:frame"}));
}

TEST_F(EngineTest, WeakRefsReadEmptyOnceDestroyed) {
  auto* o = engine.CreateObject("a");
  auto* p = o->AddComponent<Probe>("a");
  WeakRef<SceneObject> ro = o;
  WeakRef<Probe> rp = p;
  EXPECT_EQ(ro.get(), o);
  EXPECT_EQ(rp.get(), p);
  engine.Destroy(o);
  // The refs are empty as soon as Destroy returns, before the memory is freed.
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  engine.Step(0.1f);  // memory freed; the refs stay empty
  EXPECT_EQ(ro.get(), nullptr);
}

TEST_F(EngineTest, DestroyAfterDelayCountsGameTime) {
  auto* o = engine.CreateObject("a");
  WeakRef<SceneObject> ref = o;
  // Two steps make 0.2, short of 0.25; the third makes 0.3 and the object goes.
  engine.Destroy(o, 0.25f);
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_TRUE(ref);
  engine.Step(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, SceneLoadKeepsOnlyKeptObjectsAndBuildsTheNewScene) {
  // The thing has the same tag as the new scene's tiles, so the count of two at the end also shows
  // that it is gone.
  engine.RegisterScene("logo", [](Engine& e) { e.CreateObject("logoThing")->SetTag("Tile"); });
  engine.RegisterScene("start", [](Engine& e) {
    e.CreateObject("t1")->SetTag("Tile");
    e.CreateObject("t2")->SetTag("Tile");
  });
  // Indices follow the order of registration from 0, so LoadScene(1) below means "start".
  EXPECT_EQ(engine.SceneBuildIndex("start"), 1);
  engine.LoadSceneNow("logo");
  auto* keeper = engine.CreateObject("keeper");
  auto* keptChild = engine.CreateObject("keptChild", keeper);
  // Only the parent is marked; the child stays because it hangs under it.
  engine.DontDestroyOnLoad(keeper);
  WeakRef<SceneObject> logoThing = engine.FindObject("logoThing");
  engine.LoadScene(1);
  EXPECT_TRUE(logoThing);  // loads happen at the end of the frame
  engine.Step(0.1f);
  EXPECT_FALSE(logoThing);
  EXPECT_EQ(engine.activeSceneName(), "start");
  EXPECT_EQ(engine.FindObject("keeper"), keeper);
  EXPECT_EQ(keeper->child(0), keptChild);
  auto tiles = engine.FindObjectsWithTag("Tile");
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->name(), "t1");
}

TEST_F(EngineTest, BackgroundLoadHoldsUntilActivationIsAllowed) {
  // A scene may have no builder; loading it gives an empty scene.
  engine.RegisterScene("a", nullptr);
  engine.RegisterScene("b", [](Engine& e) { e.CreateObject("inB"); });
  engine.LoadSceneNow("a");
  auto op = engine.LoadSceneAsync("b");
  op->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  // Progress stops at 0.9 however many frames pass, and one Step after activation is allowed
  // finishes the load.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.activeSceneName(), "a");
  op->allowSceneActivation = true;
  engine.Step(0.1f);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine.activeSceneName(), "b");
  EXPECT_NE(engine.FindObject("inB"), nullptr);
}

TEST_F(EngineTest, ChildrenKeepOrderAndWorldTransformComposes) {
  auto* parent = engine.CreateObject("p");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = Quat::AboutZ(90);
  parent->transform().localScale = {2, 2, 1};
  auto* a = engine.CreateObject("a", parent);
  auto* b = engine.CreateObject("b", parent);
  a->transform().localPosition = {1, 0, 0};
  EXPECT_EQ(parent->child(0), a);
  EXPECT_EQ(parent->child(1), b);
  // Scale, then rotation, then translation: {1, 0} doubles to {2, 0}, turns to {0, 2} and moves to
  // {10, 2}.
  Vec3 p = a->position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // The inverse: {12, 0} is {2, 0} from the parent, turned back {0, -2}, halved {0, -1}.
  a->SetPosition({12, 0, 0});
  EXPECT_NEAR(a->transform().localPosition.x, 0, 1e-5);
  EXPECT_NEAR(a->transform().localPosition.y, -1, 1e-5);
  b->SetParent(nullptr);
  EXPECT_EQ(parent->childCount(), 1u);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Hooks that make, attach or re-parent while the engine is destroying or hiding things.
class SpawnsOnDestroy : public Component {
 public:
  // With three such objects in the scene, an unload makes 150 new ones while the engine is still
  // destroying.
  int spawn = 50;
  void OnDestroyed() override {
    for (int i = 0; i < spawn; ++i) engine().CreateObject("fx");
  }
};
class AddsOnDestroy : public Component {
 public:
  void OnDestroyed() override { object()->AddComponent<Probe>("late"); }
};
class AddsOnDisable : public Component {
 public:
  void OnDisabled() override {
    // All are attached while the engine is disabling this object's components, so the list it
    // works through grows under it.
    for (int i = 0; i < 20; ++i) object()->AddComponent<Probe>("late");
  }
};

TEST_F(EngineTest, HooksThatMakeObjectsWhileASceneUnloadsAreSafe) {
  engine.RegisterScene("a", [](Engine& e) {
    for (int i = 0; i < 3; ++i) e.CreateObject("thing")->AddComponent<SpawnsOnDestroy>();
  });
  engine.RegisterScene("b", nullptr);
  engine.LoadSceneNow("a");
  engine.LoadSceneNow("b");
  EXPECT_EQ(engine.FindObject("thing"), nullptr);
  engine.Step(0.1f);
  engine.LoadSceneNow("a");  // and again when the engine itself goes, at the end of the test
}

TEST_F(EngineTest, ComponentsAddedToADestroyedObjectGoWithIt) {
  auto* o = engine.CreateObject("a");
  o->AddComponent<AddsOnDestroy>();
  engine.Destroy(o);
  // Frames in which anything left over from the destruction can settle; the list is cleared after
  // them.
  engine.Step(0.1f);
  engine.Step(0.1f);
  events.clear();
  engine.Step(0.1f);
  EXPECT_TRUE(events.empty()) << "a component of a destroyed object never runs";
}

TEST_F(EngineTest, NothingHangsOffADestroyedObject) {
  auto* parent = engine.CreateObject("p");
  auto* live = engine.CreateObject("live");
  engine.Destroy(parent);
  WeakRef<SceneObject> child = engine.CreateObject("c", parent);
  EXPECT_FALSE(child) << "made under a destroyed parent, it goes with it";
  // The destroyed parent is refused, and `live` becomes a root object.
  live->SetParent(parent);
  EXPECT_EQ(live->parent(), nullptr);
  engine.Step(0.1f);
  // The parent's memory is freed by now; a link kept to it would be followed when the world
  // position is worked out.
  EXPECT_EQ(live->position().x, 0);
}

TEST_F(EngineTest, DisabledHooksMayAddComponents) {
  auto* o = engine.CreateObject("a");
  o->AddComponent<AddsOnDisable>();
  o->AddComponent<Probe>("second");
  engine.Step(0.1f);
  o->SetActive(false);
  // Exactly once: the probes added during the walk make the engine neither skip the second
  // component nor visit it twice. Their own events carry the name "late" and do not count.
  EXPECT_EQ(std::count(events.begin(), events.end(), "second:disabled"), 1);
  engine.Destroy(o);
  engine.Step(0.1f);
}

TEST_F(EngineTest, AKeptHiddenObjectShownWhileASceneIsBuiltIsEnabledAgain) {
  auto* kept = engine.CreateObject("kept");
  kept->AddComponent<Probe>("k");
  engine.DontDestroyOnLoad(kept);
  kept->SetActive(false);
  // The builder holds a plain pointer, which stays valid because the object is kept across the
  // load.
  engine.RegisterScene("next", [kept](Engine&) { kept->SetActive(true); });
  events.clear();
  engine.LoadSceneNow("next");
  // Enabled once and not created again, since its created hook ran before it was hidden.
  EXPECT_EQ(events, (Events{"k:enabled"}));
  events.clear();
  kept->SetActive(false);
  EXPECT_EQ(events, (Events{"k:disabled"}));
}

class DestroysFromACondition : public Component {
 public:
  int polls = 0;
  Routine Watch() {
    int local = 0;  // lives in the coroutine frame the condition refers to
    // The second poll destroys the component and its object from inside the condition, which then
    // still reads `local`. The coroutine frame must therefore outlive that call, even though the
    // routine's owner is already destroyed.
    co_await WaitUntil{[this, &local] {
      ++local;
      if (++polls == 2) engine().Destroy(object());
      return local > 100;
    }};
  }
};

TEST_F(EngineTest, AConditionThatDestroysItsOwnerEndsTheRoutineSafely) {
  auto* o = engine.CreateObject("a");
  auto* c = o->AddComponent<DestroysFromACondition>();
  c->StartRoutine(c->Watch());
  // Five frames cannot bring `local` past 100, so the routine can end only because its owner was
  // destroyed.
  for (int i = 0; i < 5; ++i) engine.Step(0.1f);
  EXPECT_EQ(engine.routines().size(), 0u);
  EXPECT_EQ(engine.FindObject("a"), nullptr);
}

}  // namespace
}  // namespace gh
