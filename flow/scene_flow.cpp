// The flow between scenes: the start screen, levels and menus, the dialogs and side panels
// over them, the back key, the rewarded videos asked for, and the interface set up for each
// scene as it starts.

#include "flow/scene_flow.h"

#include <utility>

#include "audio/sound_manager.h"
#include "board/level_data.h"
#include "board/player.h"
#include "dialogs/message.h"
#include "flow/hints.h"
#include "flow/level_bar.h"
#include "flow/level_results.h"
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
#include "platform/events.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "services/ads_manager.h"

namespace gh {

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

void SceneFlow::Wire(Views views) { views_ = std::move(views); }

// ---- the frame ----

void SceneFlow::Step() {
  // On the open world map the back key is the map's (it closes what lies on top of it).
  const bool mapOpen = Map::instance && Map::instance->isOpen();
  if (host_.engine().input().backPressed && !mapOpen) HandleBackKey();
  // The menu request handshake: the first frame after a request only moves it on; the
  // menu is made in the second.
  if (menuActive_) {
    menuActive_ = false;
    menuEnabled_ = true;
  } else if (menuEnabled_) {
    if (!innermenu_) {
      if (menuPrefab_) innermenu_ = host_.engine().Instantiate(menuPrefab_);
      // The start screen, or the bar of the level left behind, would show through a menu
      // moved onto the main camera.
      if (innermenu_) {
        SetShown(views_.startScreen, false);
        bar_.Hide();
      }
    } else if (!outMenu_) {
      if (views_.carousel) outMenu_ = host_.engine().Instantiate(views_.carousel);
      host_.engine().Destroy(innermenu_.get());
    }
    menuEnabled_ = false;
  }
}

// The back key closes the quit panel when it is up; otherwise it closes the settings or
// the shop when one is open; otherwise, over a dialog that shows a close button, it is that
// button; otherwise a screen with a back of its own takes it (a panel of the start screen
// closes, the puzzle scene is left); otherwise it opens the quit panel, above everything.
void SceneFlow::HandleBackKey() {
  if (views_.quitPanel && views_.quitPanel->activeSelf()) {
    SetExitPanelShown(false);
    return;
  }
  // The settings and the shop lie over everything but the quit panel, a dialog included.
  if (CloseSidePanel()) return;
  if (Message* dialog = views_.dialog; dialog && dialog->object()->activeSelf() &&
                                       dialog->Kind() != MessageType::Empty && dialog->Parts().close &&
                                       dialog->Parts().close->object()->activeInHierarchy()) {
    dialog->CloseButton();
    return;
  }
  if (Events<BackKeyAsked>::Raise(host_.engine()).taken) return;
  SetExitPanelShown(true);
}

void SceneFlow::SetExitPanelShown(bool shown) {
  if (!views_.quitPanel) return;
  views_.quitPanel->SetActive(shown);
  if (shown)
    SetBlur(true);
  else if (!(views_.settings && views_.settings->activeSelf()) && !(views_.shop && views_.shop->activeSelf()))
    SetBlur(false);
}

// ---- flow ----

void SceneFlow::FirstPlay() {
  const DataState& progress = Progress();
  if (!progress.IntroSeen()) {
    SetShown(views_.intro, true);
    return;
  }
  if (!progress.TutorialDone()) {
    host_.engine().LoadScene(LevelSceneName(kFirstLevel));
    return;
  }
  for (int i = static_cast<int>(kAllLevelTypes.size()) - 1; i >= 0; --i) {
    LevelType section = kAllLevelTypes[static_cast<size_t>(i)];
    if (progress.IsSectionOpen(section)) {
      Menu(LoadInnerMenu(section));
      return;
    }
    // A section not yet opened whose previous section is complete is asked for too; the
    // open section found further down replaces that request.
    if (i > 0) {
      LevelType previous = kAllLevelTypes[static_cast<size_t>(i - 1)];
      const std::optional<int32_t> levels = SectionLevelCount(previous);
      if (levels && progress.SectionComplete(previous, *levels)) Menu(LoadInnerMenu(section));
    }
  }
}

void SceneFlow::LoadLevel(LevelId level) {
  results_.ForgetWin();
  results_.CancelWinPanel();
  if (!Progress().CanStartLevel()) {
    afterADsLevel_ = level;
    ShowMessage(MessageType::GetHeartsAndStartLevel);
    return;
  }
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::Background, 1.0f);
  host_.engine().LoadScene(LevelSceneName(level));
}

void SceneFlow::NextLevel() {
  if (levelIsLoad_) return;
  results_.ForgetWin();
  levelIsLoad_ = true;
  const LevelId played = CurrentLevel();
  const LevelId next{played.section, played.number + 1};
  if (next.number < SectionLevelCount(next.section).value_or(0)) {
    auto load = host_.engine().LoadSceneAsync(LevelSceneName(next));
    load->allowSceneActivation = true;
    SetShown(views_.loadingPanel, false);
    host_.StartRoutine(WaitForNextLevel(load));
    return;
  }
  levelIsLoad_ = false;
  HideResultPanels();
  SetShown(views_.sectionEnd, true);
}

Routine SceneFlow::WaitForNextLevel(std::shared_ptr<AsyncSceneLoad> load) {
  while (!load->isDone) co_await NextFrame{};
  ShowMessage(MessageType::Empty);
  levelIsLoad_ = false;
}

void SceneFlow::Menu(const Template& menuTemplate, bool fromController) {
  // The next level is already on its way (its panel's menu pressed right after Next).
  if (levelIsLoad_) return;
  const LevelType current = CurrentSection();
  if (innermenu_)
    menuPrefab_ = views_.carousel;
  else if (fromController)
    menuPrefab_ = LoadInnerMenu(current);
  else if (menuTemplate)
    menuPrefab_ = menuTemplate;
  else
    menuPrefab_ = LoadInnerMenu(current);
  if (Player* player = Player::instance.get()) {
    player->StopGame();
    // The menu opens over the level being left; nothing of the level shows through it.
    ClearLevelInterface();
  }
  menuActive_ = true;
  PlayButtonClickSound();
}

void SceneFlow::AdoptMenu(SceneObject* menu) {
  if (menu && menu->GetComponent<MenuOut>())
    outMenu_ = menu;
  else
    innermenu_ = menu;
}

Template SceneFlow::LoadInnerMenu(LevelType section) const {
  for (const auto& entry : views_.levelSelects)
    if (entry.type == section) return entry.innerMenuPrefab;
  return {};
}

void SceneFlow::ClearLevelInterface() {
  results_.CancelWinPanel();
  bar_.Hide();
  HideResultPanels();
}

void SceneFlow::ToStart() {
  results_.CancelWinPanel();
  Camera* main = Camera::Main();
  BindCanvas(host_.object(), main);
  BindCanvas(views_.resultsCanvas, SecondCamera(main));
  HideResultPanels();
  SetShown(views_.quitPanel, false);
  if (host_.engine().activeSceneBuildIndex() == 1) {
    if (outMenu_) host_.engine().Destroy(outMenu_.get());
    if (innermenu_) host_.engine().Destroy(innermenu_.get());
    SetShown(views_.startScreen, true);
    return;
  }
  host_.engine().LoadScene(1);
  bar_.Hide();
  SetShown(views_.startScreen, true);
}

void SceneFlow::GoToStartAndShowMap() {
  mapReturnMenu_ = {};
  auto load = host_.engine().LoadSceneAsync(host_.engine().SceneName(1));
  host_.StartRoutine(ShowMap(load));
}

void SceneFlow::ShowMapFromLevelSelect() {
  Template shown;
  if (InnerMenu* inner = InnerMenu::instance.get())
    shown = LoadInnerMenu(inner->levelType);
  else if (MenuOut::instance.get())
    shown = views_.carousel;
  GoToStartAndShowMap();
  mapReturnMenu_ = std::move(shown);
}

Routine SceneFlow::ShowMap(std::shared_ptr<AsyncSceneLoad> load) {
  while (!load->isDone) co_await NextFrame{};
  if (Map* map = Persistent<Map>()) map->Show();
  ToStart();
}

void SceneFlow::Story() {
  mapReturnMenu_ = {};
  if (Map* map = Persistent<Map>()) map->Show();
}

void SceneFlow::ReturnFromMap() {
  if (!mapReturnMenu_) return;
  const Template menu = std::move(mapReturnMenu_);
  mapReturnMenu_ = {};
  // A level select the way to the map did not take down is still there under it.
  if (InnerMenu::instance.get() || MenuOut::instance.get()) return;
  Menu(menu);
}

void SceneFlow::ResetLevel() {
  if (results_.Won()) return;
  if (Player* player = Player::instance.get()) {
    player->ResetBoard();
  }
}

void SceneFlow::ShowLeaveLevelMessage() {
  if (results_.WinPanelPending()) return;
  ShowMessage(MessageType::LeaveLevel);
}

void SceneFlow::ShowRestartLevelMessage() {
  if (results_.WinPanelPending()) return;
  ShowMessage(MessageType::RestartLevel);
}

void SceneFlow::ShowMessage(MessageType kind) {
  if (views_.dialog) views_.dialog->Show(kind);
}
void SceneFlow::Setting() {
  if (!views_.settings) return;
  views_.settings->SetActive(!views_.settings->activeSelf());
  SetBlur(views_.settings->activeSelf());
}

void SceneFlow::Shop() {
  if (!views_.shop) return;
  views_.shop->SetActive(!views_.shop->activeSelf());
  SetBlur(views_.shop->activeSelf());
}

bool SceneFlow::CloseSidePanel() {
  for (SceneObject* panel : {views_.shop, views_.settings}) {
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

void SceneFlow::SetBlur(bool value) {
  Camera* main = Camera::Main();
  Camera* target = value ? main : SecondCamera(main);
  if (innermenu_) BindCanvas(innermenu_.get(), target);
  if (outMenu_) BindCanvas(outMenu_.get(), target);
}

bool SceneFlow::PanelOverLevel() const {
  const bool dialog =
      views_.dialog && views_.dialog->object()->activeSelf() && views_.dialog->Kind() != MessageType::Empty;
  auto shown = [](const SceneObject* panel) { return panel && panel->activeSelf(); };
  return dialog || shown(views_.quitPanel) || shown(views_.settings) || shown(views_.shop);
}

void SceneFlow::Exit() { Device::Current().Quit(); }

void PlayButtonClickSound() { SoundManager::Play(SoundType::ButtonClick, 0.2f); }

void SceneFlow::ShowRewardedVideo(ADSType kind, std::function<void()> action) {
  if (Device::Current().InternetReachability() == NetworkReachability::NotReachable) {
    LogInfo("нет интернета");
    return;
  }
  SetShown(views_.loadingPanel, true);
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

namespace {
// The first shown bound text on `o` or below it.
UiLocalization* FirstShownBinding(SceneObject* o) {
  for (UiLocalization* b : o->GetComponentsInChildren<UiLocalization>())
    if (b->object()->activeInHierarchy()) return b;
  return nullptr;
}
}  // namespace

void SceneFlow::RefreshBoundTexts() {
  if (views_.startButtons)
    for (SceneObject* c : views_.startButtons->children())
      if (UiLocalization* b = FirstShownBinding(c)) b->SetText();
  if (views_.playButton)
    if (UiLocalization* b = views_.playButton->GetComponentInChildren<UiLocalization>(true)) b->SetText();
  if (views_.shop)
    for (UiLocalization* b : views_.shop->GetComponentsInChildren<UiLocalization>()) b->SetText();
  // The quit panel's inner container is its first child's first child.
  SceneObject* first = views_.quitPanel ? views_.quitPanel->child(0) : nullptr;
  if (SceneObject* inner = first ? first->child(0) : nullptr)
    for (SceneObject* c : inner->children())
      if (UiLocalization* b = FirstShownBinding(c)) b->SetText();
}

// ---- interface set-up ----

// The bar for the level that just started, with the free hints on its hint button.
void SceneFlow::ShowLevelBar() {
  bar_.Show();
  hints_.ShowForLevel();
}

void SceneFlow::SetCamera() {
  results_.CancelWinPanel();  // a panel of the scene before never shows over this one
  hints_.StillForNewScene();
  if (host_.engine().activeSceneBuildIndex() == 1 || host_.engine().activeSceneName().empty()) {
    bar_.Hide();
    SetShown(views_.startScreen, true);
    if (Progress().TutorialDone()) {
      SetShown(views_.startButtons, true);
      results_.ShowMapUpgrade(MapUpgradeAvailable());
    } else {
      SetShown(views_.startButtons, false);
    }
  } else {
    ShowLevelBar();
    SetShown(views_.startScreen, false);
  }
  Camera* main = Camera::Main();
  BindCanvas(host_.object(), main);
  BindCanvas(views_.resultsCanvas, SecondCamera(main));
  BindCanvas(views_.menuCanvas, SecondCamera(main));
  HideResultPanels();
}

}  // namespace gh
