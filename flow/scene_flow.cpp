// The flow between scenes: the start screen, levels and menus, the dialogs and side panels
// over them, the back key, the rewarded videos asked for, and the interface set up for each
// scene as it starts.

#include "flow/game_controller.h"

#include <fmt/format.h>

#include "audio/sound_manager.h"
#include "board/player.h"
#include "dialogs/message.h"
#include "flow/result_panels.h"
#include "localization/ui_localization.h"
#include "menus/inner_menu.h"
#include "menus/map.h"
#include "menus/menu_out.h"
#include "menus/setting.h"
#include "menus/shop.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "services/ads_manager.h"

namespace gh {

WeakRef<GameController> GameController::instance;

namespace {

void SetShown(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void BindCanvas(SceneObject* o, Camera* camera) {
  if (!o) return;
  if (Canvas* c = o->GetComponent<Canvas>()) c->SetCamera(camera);
}

// The results panels come after the controller in the start scene: hiding them asks
// whether they are there yet.
void HideResultPanels() {
  if (GameOverUIController* panels = GameOverUIController::instance.get()) panels->Hide();
}

Camera* SecondCamera(Camera* main) { return main ? main->FirstChildCamera() : nullptr; }

}  // namespace

// ---- lifecycle ----

void GameController::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
  Listen();
  SetCamera();
}

// A controller that is gone answers nothing (nor does the copy that gave way to the first).
void GameController::OnDestroyed() { listening_.clear(); }

void GameController::OnEnabled() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  StoryButtonAnim(MapUpgradeAvailable());
  regen_ = StartRoutine(RegenerateHearts());
}

void GameController::OnFrame() {
  // On the open world map the back key is the map's (it closes what lies on top of it).
  const bool mapOpen = Map::instance && Map::instance->isOpen();
  if (engine().input().backPressed && !mapOpen) HandleBackKey();
  // The level bar follows the hearts however they change: regenerated, spent, granted.
  if (heartCount && Progress().Hearts() != shownHearts_) UpdateScore();
  // The menu request handshake: the first frame after a request only moves it on; the
  // menu is made in the second.
  if (menuActive) {
    menuActive = false;
    menuEnabled = true;
  } else if (menuEnabled) {
    if (!innermenu) {
      if (menuPrefab) innermenu = engine().Instantiate(menuPrefab);
      // The start screen, or the bar of the level left behind, would show through a menu
      // moved onto the main camera.
      if (innermenu) {
        SetShown(startCanvas, false);
        SetShown(TopPanel, false);
      }
    } else if (!outMenu) {
      if (outMenuPrefab) outMenu = engine().Instantiate(outMenuPrefab);
      engine().Destroy(innermenu.get());
    }
    menuEnabled = false;
  }
}

// The back key closes the quit panel when it is up; otherwise it closes the settings or
// the shop when one is open; otherwise, over a dialog that shows a close button, it is that
// button; otherwise it opens the quit panel, above everything.
void GameController::HandleBackKey() {
  if (ExitPanel && ExitPanel->activeSelf()) {
    SetExitPanelShown(false);
    return;
  }
  // The settings and the shop lie over everything but the quit panel, a dialog included.
  if (CloseSidePanel()) return;
  if (Message* dialog = messageCanvas; dialog && dialog->object()->activeSelf() &&
                                       dialog->Kind() != MessageType::Empty && dialog->Parts().close &&
                                       dialog->Parts().close->object()->activeInHierarchy()) {
    dialog->CloseButton();
    return;
  }
  SetExitPanelShown(true);
}

void GameController::SetExitPanelShown(bool shown) {
  if (!ExitPanel) return;
  ExitPanel->SetActive(shown);
  if (shown)
    SetBlur(true);
  else if (!(settingCanvas && settingCanvas->activeSelf()) && !(shopCanvas && shopCanvas->activeSelf()))
    SetBlur(false);
}

// ---- flow ----

void GameController::FirstPlay() {
  const DataState& progress = Progress();
  if (!progress.IntroSeen()) {
    SetShown(introCanvas, true);
    return;
  }
  if (!progress.TutorialDone()) {
    engine().LoadScene("Building0");
    return;
  }
  GameManager* gm = Persistent<GameManager>();
  for (int i = static_cast<int>(kAllLevelTypes.size()) - 1; i >= 0; --i) {
    LevelType section = kAllLevelTypes[static_cast<size_t>(i)];
    if (progress.IsSectionOpen(section)) {
      Menu(LoadInnerMenu(section));
      return;
    }
    // A section not yet opened whose previous section is complete is asked for too; the
    // open section found further down replaces that request.
    if (i > 0 && gm) {
      LevelType previous = kAllLevelTypes[static_cast<size_t>(i - 1)];
      auto it = gm->levelControllers.find(previous);
      if (it != gm->levelControllers.end() && progress.SectionComplete(previous, it->second.maxLevel))
        Menu(LoadInnerMenu(section));
    }
  }
}

void GameController::LoadScene(const std::string& name) {
  win = false;
  StopRoutine(winPanelCo_);
  if (!Progress().CanStartLevel()) {
    afterADsLevelName = name;
    ShowMessage(MessageType::GetHeartsAndStartLevel);
    return;
  }
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::Background, 1.0f);
  engine().LoadScene(name);
}

void GameController::NextLevel() {
  if (levelIsLoad) return;
  win = false;
  levelIsLoad = true;
  levelNumber += 1;
  GameManager* gm = Persistent<GameManager>();
  const LevelType s = gm ? gm->levelType : LevelType::Building;
  int32_t maxLevel = 0;
  if (gm)
    if (auto it = gm->levelControllers.find(s); it != gm->levelControllers.end()) maxLevel = it->second.maxLevel;
  if (levelNumber < maxLevel) {
    auto load = engine().LoadSceneAsync(fmt::format("{}{}", LevelTypeName(s), levelNumber));
    load->allowSceneActivation = true;
    SetShown(loadingAdsPanel, false);
    StartRoutine(WaitForNextLevel(load));
    return;
  }
  levelIsLoad = false;
  HideResultPanels();
  SetShown(sectionEndCanvas, true);
}

Routine GameController::WaitForNextLevel(std::shared_ptr<AsyncSceneLoad> load) {
  while (!load->isDone) co_await NextFrame{};
  ShowMessage(MessageType::Empty);
  levelIsLoad = false;
}

void GameController::Menu(const Template& menuTemplate, bool fromController) {
  // The next level is already on its way (its panel's menu pressed right after Next).
  if (levelIsLoad) return;
  const LevelType current = CurrentSection();
  if (innermenu)
    menuPrefab = outMenuPrefab;
  else if (fromController)
    menuPrefab = LoadInnerMenu(current);
  else if (menuTemplate)
    menuPrefab = menuTemplate;
  else
    menuPrefab = LoadInnerMenu(current);
  if (Player* player = Player::instance.get()) {
    player->StopGame();
    // The menu opens over the level being left; nothing of the level shows through it.
    ClearLevelInterface();
  }
  menuActive = true;
  PlayButtonClickSound();
}

Template GameController::LoadInnerMenu(LevelType section) const {
  for (const auto& entry : innerMenuPrefabs)
    if (entry.type == section) return entry.innerMenuPrefab;
  return {};
}

void GameController::ClearLevelInterface() {
  StopRoutine(winPanelCo_);
  SetShown(TopPanel, false);
  HideResultPanels();
}

void GameController::ToStart() {
  StopRoutine(winPanelCo_);
  Camera* main = Camera::Main();
  BindCanvas(object(), main);
  BindCanvas(GameOverCanvas, SecondCamera(main));
  HideResultPanels();
  SetShown(ExitPanel, false);
  if (engine().activeSceneBuildIndex() == 1) {
    if (outMenu) engine().Destroy(outMenu.get());
    if (innermenu) engine().Destroy(innermenu.get());
    SetShown(startCanvas, true);
    return;
  }
  engine().LoadScene(1);
  SetShown(TopPanel, false);
  SetShown(startCanvas, true);
  levelNumber = 0;
}

void GameController::GoToStartAndShowMap() {
  mapReturnMenu_ = {};
  auto load = engine().LoadSceneAsync(engine().SceneName(1));
  StartRoutine(ShowMap(load));
}

void GameController::ShowMapFromLevelSelect() {
  Template shown;
  if (InnerMenu* inner = InnerMenu::instance.get())
    shown = LoadInnerMenu(inner->levelType);
  else if (MenuOut::instance.get())
    shown = outMenuPrefab;
  GoToStartAndShowMap();
  mapReturnMenu_ = std::move(shown);
}

Routine GameController::ShowMap(std::shared_ptr<AsyncSceneLoad> load) {
  while (!load->isDone) co_await NextFrame{};
  if (Map* map = Persistent<Map>()) map->Show();
  ToStart();
}

void GameController::Story() {
  mapReturnMenu_ = {};
  if (Map* map = Persistent<Map>()) map->Show();
}

void GameController::ReturnFromMap() {
  if (!mapReturnMenu_) return;
  const Template menu = std::move(mapReturnMenu_);
  mapReturnMenu_ = {};
  // A level select the way to the map did not take down is still there under it.
  if (InnerMenu::instance.get() || MenuOut::instance.get()) return;
  Menu(menu);
}

void GameController::ResetLevel() {
  if (win) return;
  if (Player* player = Player::instance.get()) {
    player->ResetBoard();
  }
}

void GameController::ShowLeaveLevelMessage() {
  if (WinPanelPending()) return;
  ShowMessage(MessageType::LeaveLevel);
}

void GameController::ShowRestartLevelMessage() {
  if (WinPanelPending()) return;
  ShowMessage(MessageType::RestartLevel);
}

void GameController::ShowMessage(MessageType kind) {
  if (messageCanvas) messageCanvas->Show(kind);
}

void GameController::PauseGame() { PauseLevelInPlay(); }

void GameController::ResumeGame() { ResumeLevelInPlay(); }

void GameController::Setting() {
  if (!settingCanvas) return;
  settingCanvas->SetActive(!settingCanvas->activeSelf());
  SetBlur(settingCanvas->activeSelf());
}

void GameController::Shop() {
  if (!shopCanvas) return;
  shopCanvas->SetActive(!shopCanvas->activeSelf());
  SetBlur(shopCanvas->activeSelf());
}

bool GameController::CloseSidePanel() {
  for (SceneObject* panel : {shopCanvas, settingCanvas}) {
    if (!panel || !panel->activeSelf()) continue;
    if (auto* shop = panel->GetComponent<gh::Shop>())
      shop->Exit();
    else if (auto* setting = panel->GetComponent<gh::Setting>())
      setting->Exit();
    else
      panel->SetActive(false);
    return true;
  }
  return false;
}

void GameController::SetActiveFalse(SceneObject* o) { SetShown(o, false); }

void GameController::SetBlur(bool value) {
  Camera* main = Camera::Main();
  Camera* target = value ? main : SecondCamera(main);
  if (innermenu) BindCanvas(innermenu.get(), target);
  if (outMenu) BindCanvas(outMenu.get(), target);
}

bool GameController::PanelOverLevel() const {
  const bool dialog =
      messageCanvas && messageCanvas->object()->activeSelf() && messageCanvas->Kind() != MessageType::Empty;
  auto shown = [](const SceneObject* panel) { return panel && panel->activeSelf(); };
  return dialog || shown(ExitPanel) || shown(settingCanvas) || shown(shopCanvas);
}

void GameController::Exit() { Device::Current().Quit(); }

void GameController::UpdateResourcesValues() {
  if (Map* map = Persistent<Map>()) map->UpdateResources();
  if (MenuOut* menu = MenuOut::instance.get()) menu->UpdateResources();
  if (InnerMenu* menu = InnerMenu::instance.get()) menu->UpdateResources();
}

void GameController::PlayButtonClickSound() { SoundManager::Play(SoundType::ButtonClick, 0.2f); }

void GameController::MenuMusic() {
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::BackgroundGeneral, 1.0f);
}

void GameController::ShowRewardedVideo(ADSType kind, std::function<void()> action) {
  if (Device::Current().InternetReachability() == NetworkReachability::NotReachable) {
    LogInfo("нет интернета");
    return;
  }
  SetShown(loadingAdsPanel, true);
  ADSManager* ads = Persistent<ADSManager>();
  if (!ads) return;
  // The reward is granted through the ad manager's own table; the caller's action runs
  // once the video has been watched.
  Rewards reward = Rewards::None;
  switch (kind) {
    case ADSType::RewardedVideoAds: reward = Rewards::MoreHearts; break;
    case ADSType::MoreTimeAndStepAds: reward = Rewards::None; break;
    case ADSType::GetTipAds: reward = Rewards::GetTip; break;
    case ADSType::None: break;
  }
  auto onWatched = [kind, action = std::move(action)] {
    if (kind == ADSType::MoreTimeAndStepAds)
      if (Player* player = Player::instance.get()) player->More();
    if (action) action();
  };
  ads->ShowRewardedVideo(reward, {}, std::move(onWatched));
}

void GameController::ChangeLanguage() {
  ShowLevelTitle();
  RefreshBoundTexts();
}

namespace {
// The first shown bound text on `o` or below it.
UiLocalization* FirstShownBinding(SceneObject* o) {
  for (UiLocalization* b : o->GetComponentsInChildren<UiLocalization>())
    if (b->object()->activeInHierarchy()) return b;
  return nullptr;
}
}  // namespace

void GameController::RefreshBoundTexts() {
  if (startCanvasButton)
    for (SceneObject* c : startCanvasButton->children())
      if (UiLocalization* b = FirstShownBinding(c)) b->SetText();
  if (playButton)
    if (UiLocalization* b = playButton->GetComponentInChildren<UiLocalization>(true)) b->SetText();
  if (shopCanvas)
    for (UiLocalization* b : shopCanvas->GetComponentsInChildren<UiLocalization>()) b->SetText();
  // The quit panel's inner container is its first child's first child.
  SceneObject* first = ExitPanel ? ExitPanel->child(0) : nullptr;
  if (SceneObject* inner = first ? first->child(0) : nullptr)
    for (SceneObject* c : inner->children())
      if (UiLocalization* b = FirstShownBinding(c)) b->SetText();
}

// ---- interface set-up ----

void GameController::SetCamera() {
  StopRoutine(winPanelCo_);  // a panel of the scene before never shows over this one
  if (TipButton && TipButton->GetBool("fliker")) TipButton->SetBool("fliker", false);
  if (engine().activeSceneBuildIndex() == 1 || engine().activeSceneName().empty()) {
    SetShown(TopPanel, false);
    SetShown(startCanvas, true);
    levelNumber = 0;
    if (Progress().TutorialDone()) {
      SetShown(startCanvasButton, true);
      StoryButtonAnim(MapUpgradeAvailable());
    } else {
      SetShown(startCanvasButton, false);
    }
  } else {
    ShowLevelBar();
    SetShown(startCanvas, false);
  }
  Camera* main = Camera::Main();
  BindCanvas(object(), main);
  BindCanvas(GameOverCanvas, SecondCamera(main));
  BindCanvas(allcanvas, SecondCamera(main));
  HideResultPanels();
}

void SetCamera::OnStarted() {
  if (GameController* gc = Persistent<GameController>()) gc->SetCamera();
}

}  // namespace gh
