#pragma once
// The flow between scenes: the start screen, loading levels and the next level, the menus'
// request handshake, the dialog, the settings and the shop with the blur behind them, the quit
// panel and the back key, rewarded videos asked for, and the interface set up as each scene
// starts. A part of the flow controller (flow/game_controller.h); the start scene makes its
// panels and hands them over as `SceneFlow::Views`.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/types.h"
#include "dialogs/message_type.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "services/ads_types.h"

namespace gh {

class Hints;
class LevelBar;
class LevelResults;
class Message;

struct LevelTypePrefabs {
  LevelType type = LevelType::Building;
  Template innerMenuPrefab;
};

class SceneFlow {
 public:
  struct Views {
    Message* dialog = nullptr;
    SceneObject* startScreen = nullptr;
    SceneObject* startButtons = nullptr;  // the start screen's row under Play, once the tutorial is done
    SceneObject* playButton = nullptr;
    SceneObject* intro = nullptr;
    SceneObject* settings = nullptr;
    SceneObject* shop = nullptr;
    SceneObject* sectionEnd = nullptr;
    SceneObject* quitPanel = nullptr;
    SceneObject* loadingPanel = nullptr;  // the wait for a video
    SceneObject* resultsCanvas = nullptr;
    SceneObject* menuCanvas = nullptr;
    Template carousel{};
    std::vector<LevelTypePrefabs> levelSelects{};
  };
  // `host` is the controller: its object is the canvas of the start screen and the level
  // bar, and it runs the routines that wait for a scene.
  SceneFlow(Component& host, LevelBar& bar, Hints& hints, LevelResults& results)
      : host_(host), bar_(bar), hints_(hints), results_(results) {}
  void Wire(Views views);
  const Views& wired() const { return views_; }

  // The frame's work: the back key, the menu handshake.
  void Step();

  // ---- scenes and levels ----
  void FirstPlay();
  // Loads the level's scene once a heart allows it; without one the level waits, remembered,
  // for the video that brings one.
  void LoadLevel(LevelId level);
  // The level asked for while no heart was held, loaded once a video gives one.
  const std::optional<LevelId>& AfterADsLevel() const { return afterADsLevel_; }
  void SetAfterADsLevel(std::optional<LevelId> level) { afterADsLevel_ = level; }
  void LoadAfterADsLevel() {
    if (afterADsLevel_) LoadLevel(*afterADsLevel_);
  }
  void NextLevel();
  // The next level is on its way.
  bool LevelIsLoading() const { return levelIsLoad_; }
  void ToStart();
  // To the start screen with the map open over it; the map's Back then leaves it there.
  void GoToStartAndShowMap();
  // The same from the level select shown now: the map's Back makes that level select again.
  void ShowMapFromLevelSelect();
  // The map closed: the level select it was opened from is made again, if it was.
  void ReturnFromMap();
  // The start screen's map button.
  void Story();
  void ResetLevel();
  // Ends what the level being left still had coming (its win panel) and takes its
  // interface away: the top bar and the result panels.
  void ClearLevelInterface();
  // Sets up the interface for the scene that just started.
  void SetCamera();

  // ---- menus ----
  // `menuTemplate` is the chosen template, or empty; `fromController` stands for "the
  // controller's own object was passed": the current section's level menu. The menu is made
  // on the second frame after the request.
  void Menu(const Template& menuTemplate = {}, bool fromController = false);
  Template LoadInnerMenu(LevelType section) const;
  // A menu has been asked for and is not made yet.
  bool MenuRequested() const { return menuActive_ || menuEnabled_; }
  SceneObject* LevelSelect() const { return innermenu_.get(); }
  SceneObject* Carousel() const { return outMenu_.get(); }
  // A menu made outside the request (as a test opens one) is the one shown: a carousel
  // (`MenuOut`) as the carousel, anything else as the level select.
  void AdoptMenu(SceneObject* menu);
  void SetBlur(bool value);

  // ---- dialog and panels ----
  // Leave, restart and the hint do nothing between a win and its panel.
  void ShowLeaveLevelMessage();
  void ShowRestartLevelMessage();
  void ShowMessage(MessageType kind);
  Message* Dialog() const { return views_.dialog; }
  void Setting();
  void Shop();
  // Closes the shop or the settings panel if one is open (the back key's first use);
  // false when neither is.
  bool CloseSidePanel();
  // Shows or hides the quit panel; shown, the menus are blurred behind it, hidden, they
  // come back unless the settings or the shop still cover them.
  void SetExitPanelShown(bool shown);
  // Whether a dialog or a panel lies over the level in play (the dialog, the quit panel, the
  // settings, the shop): the level's clock holds while one does.
  bool PanelOverLevel() const;
  void Exit();
  // Asks the ad manager for a real video: hearts for RewardedVideoAds, more time or
  // moves for MoreTimeAndStepAds, a hint for GetTipAds; `action` runs once the video
  // has been watched.
  void ShowRewardedVideo(ADSType kind, std::function<void()> action);
  // The texts of the panels on the controller after a change of language.
  void RefreshBoundTexts();

 private:
  Routine WaitForNextLevel(std::shared_ptr<AsyncSceneLoad> load);
  Routine ShowMap(std::shared_ptr<AsyncSceneLoad> load);
  void HandleBackKey();
  void ShowLevelBar();

  Component& host_;
  LevelBar& bar_;
  Hints& hints_;
  LevelResults& results_;
  Views views_;

  bool levelIsLoad_ = false;
  std::optional<LevelId> afterADsLevel_;
  // The menu request handshake: the template asked for, the request, its second frame.
  Template menuPrefab_;
  bool menuActive_ = false;
  bool menuEnabled_ = false;
  WeakRef<SceneObject> innermenu_;
  WeakRef<SceneObject> outMenu_;
  // The level select the open map was opened from, made again when the map closes; empty
  // when the map was opened from the start screen or a section's end.
  Template mapReturnMenu_;
};

// A button's click.
void PlayButtonClickSound();

}  // namespace gh
