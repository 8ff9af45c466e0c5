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

#include "board/game_numbers.h"
#include "board/level_result.h"
#include "board/types.h"
#include "dialogs/message_type.h"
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
  SceneObject* TopPanel = nullptr;
  SceneObject* introCanvas = nullptr;
  SceneObject* settingCanvas = nullptr;
  SceneObject* shopCanvas = nullptr;
  SceneObject* sectionEndCanvas = nullptr;
  SceneObject* ExitPanel = nullptr;
  SceneObject* loadingAdsPanel = nullptr;
  SceneObject* GameOverCanvas = nullptr;
  SceneObject* allcanvas = nullptr;
  SceneObject* levelNameTextContainer = nullptr;
  Text* heartCount = nullptr;
  Text* timeCounter = nullptr;
  Text* stepCounter = nullptr;
  Text* freeHint = nullptr;
  AnimationController* storyStartButton = nullptr;
  AnimationController* TipButton = nullptr;
  Template tipCubePrefab;
  float timeToTip = kHintShineSecondsBeforeEnd;
  // The level bar's counters near their end: the pill and its number change colour in the
  // last kTimeWarningSeconds seconds or kMovesWarning moves (board/game_numbers.h), and pulse
  // while some are left.
  // The pill is the counter's own image; its icons are its other images.
  Color counterTextColor{1, 1, 1, 1};
  Color counterIconColor{1, 1, 1, 1};
  Color counterWarningColor{1, 1, 1, 1};  // number and icons on the warning pill
  std::string counterPillSprite = "CounterPill";
  std::string counterWarningPillSprite = "CounterPillWarning";
  int32_t continuePlayStarsCost = kContinuePriceStars;

  // ---- state ----
  bool win = false;
  int32_t levelNumber = 0;
  bool mapUpdate = false;
  bool tipShine = false;
  bool levelIsLoad = false;
  std::string afterADsLevelName;

  // ---- level results (scoring) ----
  void Win(LevelResultData result);
  void Lose();
  // The start screen's map button pulses (`mapUpdate`) or rests.
  void StoryButtonAnim(bool value);
  // An upgrade of the world map can be bought now (Map::UpgradeAvailable); never without a map.
  bool MapUpgradeAvailable() const;
  // "Level" followed by the current level's number across all sections.
  std::string LevelTitle() const;
  void Repeat();
  void RetryLevelForADs();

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
  void SetTimer(int32_t time);
  void SetStep(int32_t moves);
  void UpdateScore();
  void UpdateResourcesValues();
  void PlayButtonClickSound();
  void MenuMusic();
  // Asks the ad manager for a real video: hearts for RewardedVideoAds, more time or
  // moves for MoreTimeAndStepAds, a hint for GetTipAds; `action` runs once the video
  // has been watched.
  void ShowRewardedVideo(ADSType kind, std::function<void()> action);
  // Refreshes the panels that live on the controller after a change of language.
  void ChangeLanguage();

  // ---- hints ----
  void GetTip();
  void TipButtonShine(bool value);
  SceneObject* GetTipCube();
  void UpdateFreeHint();

  // A level was won and its win panel has not shown yet.
  bool WinPanelPending() const { return winPanelCo_.running(); }
  // Ends what the level being left still had coming (its win panel) and takes its
  // interface away: the top bar and the result panels.
  void ClearLevelInterface();

  // ---- interface set-up for the scene that just started ----
  void SetCamera();

  // The heads-up texts as last set (what timeCounter and stepCounter show).
  std::string timeCounterText;
  std::string stepCounterText;
  // Whether the time and move counters show their warning, and whether they pulse.
  bool TimeWarning() const { return timeWarning_.shown; }
  bool StepWarning() const { return stepWarning_.shown; }
  bool TimePulses() const { return timeWarning_.pulsing; }
  bool StepPulses() const { return stepWarning_.pulsing; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // Away (out of focus, paused, a hidden page) and back: hearts.cpp.
  void OnFocusChanged(bool hasFocus) override;
  void OnApplicationPaused(bool paused) override;

 private:
  Routine ShowWinPanel(int32_t stars);
  Routine WaitForNextLevel(std::shared_ptr<AsyncSceneLoad> load);
  Routine ShowMap(std::shared_ptr<AsyncSceneLoad> load);
  Routine RegenerateHearts();
  // The game went away, or came back: back, the hearts are refilled for the wall-clock time
  // away that the heart countdown did not count, as at start-up.
  void WentAway();
  void CameBack();
  struct Away {
    DateTime since;       // the clock as the game went away
    double realTime = 0;  // the engine's real seconds then
  };
  std::optional<Away> away_;
  // Subscribes to the events of the layers below (listeners.cpp).
  void Listen();
  void RefreshBoundTexts();
  void ShowFreeHintBadge();
  void ShowLevelTitle();
  void ShowLevelBar();
  void HandleBackKey();
  struct CounterWarning {
    bool shown = false;
    bool pulsing = false;
  };
  void ShowCounterWarning(Text* counter, CounterWarning& state, bool shown, bool pulsing);
  // The level has ended (won or lost): its counters keep their colour but stop pulsing.
  void FreezeCounters();
  CounterWarning timeWarning_;
  CounterWarning stepWarning_;
  bool countersFrozen_ = false;
  bool firstActivation_ = true;
  std::vector<Subscription> listening_;
  RoutineHandle regen_;
  RoutineHandle winPanelCo_;
  // The level select the open map was opened from, made again when the map closes; empty
  // when the map was opened from the start screen or a section's end.
  Template mapReturnMenu_;
  void ReturnFromMap();
  // The hearts the level bar shows, kept in step with the state each frame.
  int32_t shownHearts_ = INT32_MIN;
};

// Placed in a scene: sets up the flow controller's interface for it when it starts.
class SetCamera : public Component {
 protected:
  void OnStarted() override;
};

}  // namespace gh
