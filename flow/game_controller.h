#pragma once
// The persistent flow controller. One component, its jobs defined file by file in flow/:
//   scene_flow.cpp     the flow between scenes, menus, dialogs, side panels, the back key,
//                      the interface set up as each scene starts
//   level_bar.cpp      the level's bar: title, time and move counters with their warnings,
//                      the hearts shown
//   hints.cpp          the tip event, the tip button, the tip cube, the free-hint badge
//   level_results.cpp  a level's win and loss: scoring, the win panel's pause, the retry
//   hearts.cpp         hearts coming back over time
//   listeners.cpp      the events of the layers below that the flow answers
// The results panels themselves are flow/result_panels.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/level_result.h"
#include "board/types.h"
#include "dialogs/message_type.h"
#include "flow/hearts.h"
#include "flow/hints.h"
#include "flow/level_bar.h"
#include "flow/level_results.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "services/ads_types.h"

namespace gh {

class AnimationController;
class Canvas;
class Message;
class Text;

struct LevelTypePrefabs {
  LevelType type = LevelType::Building;
  Template innerMenuPrefab;
};

class GameController : public Component {
 public:
  static WeakRef<GameController> instance;

  // ---- configured in the start scene ----
  Message* messageCanvas = nullptr;
  Template outMenuPrefab;
  std::vector<LevelTypePrefabs> innerMenuPrefabs;
  Template menuPrefab;
  WeakRef<SceneObject> innermenu;
  WeakRef<SceneObject> outMenu;
  bool menuActive = false;
  bool menuEnabled = false;

  SceneObject* startCanvas = nullptr;
  SceneObject* startCanvasButton = nullptr;
  SceneObject* playButton = nullptr;
  SceneObject* introCanvas = nullptr;
  SceneObject* settingCanvas = nullptr;
  SceneObject* shopCanvas = nullptr;
  SceneObject* sectionEndCanvas = nullptr;
  SceneObject* ExitPanel = nullptr;
  SceneObject* loadingAdsPanel = nullptr;
  SceneObject* GameOverCanvas = nullptr;
  SceneObject* allcanvas = nullptr;
  int32_t continuePlayStarsCost = 1;

  // ---- state ----
  int32_t levelNumber = 0;
  bool levelIsLoad = false;
  std::string afterADsLevelName;

  // ---- flow ----
  void FirstPlay();
  void LoadScene(const std::string& name);
  void SetAfterADsLevelName(const std::string& name) { afterADsLevelName = name; }
  void LoadAfterADsLevel() { LoadScene(afterADsLevelName); }
  void NextLevel();
  // `menuTemplate` is the chosen template, or empty; `fromController` stands for "the
  // controller's own object was passed": the current section's level menu.
  void Menu(const Template& menuTemplate = {}, bool fromController = false);
  Template LoadInnerMenu(LevelType section) const;
  void ToStart();
  // To the start screen with the map open over it; the map's Back then leaves it there.
  void GoToStartAndShowMap();
  // The same from the level select shown now: the map's Back makes that level select again.
  void ShowMapFromLevelSelect();
  // The start screen's map button.
  void Story();
  void ResetLevel();
  // Leave, restart and the hint do nothing between a win and its panel.
  void ShowLeaveLevelMessage();
  void ShowRestartLevelMessage();
  void ShowMessage(MessageType kind);
  void PauseGame();
  void ResumeGame();
  void Setting();
  void Shop();
  // Closes the shop or the settings panel if one is open (the back key's first use);
  // false when neither is.
  bool CloseSidePanel();
  void SetActiveFalse(SceneObject* object);
  // Shows or hides the quit panel; shown, the menus are blurred behind it, hidden, they
  // come back unless the settings or the shop still cover them.
  void SetExitPanelShown(bool shown);
  void SetBlur(bool value);
  // Whether a dialog or a panel lies over the level in play (the dialog, the quit panel, the
  // settings, the shop): the level's clock holds while one does.
  bool PanelOverLevel() const;
  void Exit();
  void PlayButtonClickSound();
  void MenuMusic();
  // Asks the ad manager for a real video: hearts for RewardedVideoAds, more time or
  // moves for MoreTimeAndStepAds, a hint for GetTipAds; `action` runs once the video
  // has been watched.
  void ShowRewardedVideo(ADSType kind, std::function<void()> action);
  // Refreshes the panels that live on the controller after a change of language.
  void ChangeLanguage();

  // Ends what the level being left still had coming (its win panel) and takes its
  // interface away: the top bar and the result panels.
  void ClearLevelInterface();

  // The level's bar; a level's end and the map button.
  LevelBar& bar() { return bar_; }
  const LevelBar& bar() const { return bar_; }
  LevelResults& results() { return results_; }
  const LevelResults& results() const { return results_; }
  Hints& hints() { return hints_; }
  const Hints& hints() const { return hints_; }

  // ---- interface set-up for the scene that just started ----
  void SetCamera();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // Away (out of focus, paused, a hidden page) and back: the hearts (flow/hearts.h).
  void OnFocusChanged(bool hasFocus) override;
  void OnApplicationPaused(bool paused) override;

 private:
  Routine WaitForNextLevel(std::shared_ptr<AsyncSceneLoad> load);
  Routine ShowMap(std::shared_ptr<AsyncSceneLoad> load);
  LevelBar bar_;
  LevelResults results_{*this};
  Hints hints_{*this, results_};
  HeartRegeneration hearts_{*this, bar_};
  // Subscribes to the events of the layers below (listeners.cpp).
  void Listen();
  void LevelEnded();
  void RefreshBoundTexts();
  void ShowLevelBar();
  void HandleBackKey();
  bool firstActivation_ = true;
  std::vector<Subscription> listening_;
  // The level select the open map was opened from, made again when the map closes; empty
  // when the map was opened from the start screen or a section's end.
  Template mapReturnMenu_;
  void ReturnFromMap();
};

// Placed in a scene: sets up the flow controller's interface for it when it starts.
class SetCamera : public Component {
 protected:
  void OnStarted() override;
};

}  // namespace gh
