#pragma once
// The persistent flow controller: one component that holds the flow's parts, each with its
// own header in flow/ and only the references it needs, and hears the events of the layers
// below for them:
//   scene_flow.h     the flow between scenes, menus, dialogs, side panels, the back key,
//                    the interface set up as each scene starts
//   level_bar.h      the level's bar: title, time and move counters with their warnings,
//                    the hearts shown
//   hints.h          the tip button, its shine, the tip cube, the free-hint badge
//   level_results.h  a level's win and loss: scoring, the win panel's pause, the retry,
//                    the map button's pulse
//   hearts.h         hearts coming back over time, and for the time the game was away
//   listeners.cpp    the events the flow answers, each with the part that answers it
// The start scene makes the parts' objects and hands each part its views (`Wire`). The
// results panels themselves are flow/result_panels.h.

#include <cstdint>
#include <vector>

#include "flow/hearts.h"
#include "flow/hints.h"
#include "flow/level_bar.h"
#include "flow/level_results.h"
#include "flow/scene_flow.h"
#include "platform/events.h"
#include "platform/object.h"

namespace gh {

class GameController : public Component {
 public:
  static WeakRef<GameController> instance;

  SceneFlow& flow() { return flow_; }
  const SceneFlow& flow() const { return flow_; }
  LevelBar& bar() { return bar_; }
  const LevelBar& bar() const { return bar_; }
  LevelResults& results() { return results_; }
  const LevelResults& results() const { return results_; }
  Hints& hints() { return hints_; }
  const Hints& hints() const { return hints_; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // Away (out of focus, paused, a hidden page) and back: the hearts (flow/hearts.h).
  void OnFocusChanged(bool hasFocus) override;
  void OnApplicationPaused(bool paused) override;

 private:
  // Subscribes to the events of the layers below (listeners.cpp).
  void Listen();
  // A level has ended, won or lost.
  void LevelEnded();
  // The level title and the panels' texts in the new language.
  void ChangeLanguage();

  LevelBar bar_;
  LevelResults results_{*this};
  Hints hints_{*this, results_};
  HeartRegeneration hearts_{*this};
  SceneFlow flow_{*this, bar_, hints_, results_};
  bool firstActivation_ = true;
  std::vector<Subscription> listening_;
};

// Placed in a scene: sets up the flow controller's interface for it when it starts.
class SetCamera : public Component {
 protected:
  void OnStarted() override;
};

}  // namespace gh
