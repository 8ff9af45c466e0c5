#include "services/ads_manager.h"

#include "board/player.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "progress/data_state.h"
#include "progress/progress_events.h"
#include "services/service_events.h"

namespace gh {
namespace {

void Save(const char* what) { Progress().SaveOrLog(fmt::format("after {}", what)); }

// A request checks for a video at most this many times, 3 seconds apart.
constexpr int32_t kLastRetry = 2;
constexpr float kRetrySeconds = 3.0f;

}  // namespace

WeakRef<ADSManager> ADSManager::instance;

// ---- set-up ----

void ADSManager::OnCreated() {
  if (instance.get()) return;  // a later copy stays idle
  instance = this;
  if (!sdk) sdk = CurrentAdsSdk();
  if (!sdk) {
    LogWarning("rewarded videos: no ad provider is installed; no video will ever be available");
    return;
  }
  sdk->ValidateIntegration();
  WeakRef<ADSManager> self(this);
  AdsHandlers handlers;
  handlers.opened = [self] {
    if (ADSManager* m = self.get()) m->RewardedVideoAdOpenedEvent();
  };
  handlers.closed = [self] {
    if (ADSManager* m = self.get()) m->RewardedVideoAdClosedEvent();
  };
  handlers.rewarded = [self](const std::string& placement) {
    if (ADSManager* m = self.get()) m->RewardedVideoAdRewardedEvent(placement);
  };
  handlers.showFailed = [self](const std::string& error) {
    if (ADSManager* m = self.get()) m->RewardedVideoAdShowFailedEvent(error);
  };
  sdk->SetHandlers(std::move(handlers));
  sdk->Init(settings.appKey, AdUnit::RewardedVideo);
  for (const auto& [key, value] : settings.metaData) sdk->SetMetaData(key, value);
}

void ADSManager::OnDestroyed() {
  if (instance.get() != this) return;
  instance.Reset();
  if (sdk) sdk->SetHandlers({});
}

void ADSManager::OnApplicationPaused(bool paused) {
  if (instance.get() != this) return;
  LogInfo("rewarded videos: application {}", paused ? "paused" : "resumed");
  if (sdk) sdk->OnApplicationPause(paused);
}

// ---- requests ----

void ADSManager::ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage) {
  ShowRewardedVideo(reward, std::move(hideMessage), {});
}

void ADSManager::ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage,
                                   std::function<void()> onWatched) {
  m_reward = reward;
  m_hideMessage = std::move(hideMessage);
  m_onWatched = std::move(onWatched);
  SetLoadingPanel(true);
  PauseLevelInPlay();  // the level holds still while the video loads and plays

  if (sdk && sdk->IsRewardedVideoAvailable()) {
    LogInfo("Show AD");
    ExecuteHideMessage();
    m_counterWaitRewardedAD = 0;
    // A retry still pending from an earlier request would show a second video.
    StopRoutine(m_waitReward);
    sdk->ShowRewardedVideo();
    return;
  }

  LogInfo("Rewarded Video Not Available");
  if (m_counterWaitRewardedAD >= kLastRetry) {
    LogInfo("Stop ad wait, return to the game");
    m_counterWaitRewardedAD = 0;
    SetLoadingPanel(false);
    ResumeLevelInPlay();
    StopRoutine(m_waitReward);
    return;
  }
  StopRoutine(m_waitReward);
  m_waitReward = StartRoutine(WaitReward());
  if (!m_waitReward.running()) LogError("rewarded videos: the manager is not running; the request is dropped");
}

Routine ADSManager::WaitReward() {
  LogInfo("Wait reward ad 3 sec and retry");
  co_await WaitRealSeconds{kRetrySeconds};
  ++m_counterWaitRewardedAD;
  ShowRewardedVideo(m_reward, m_hideMessage, m_onWatched);
}

void ADSManager::ExecuteHideMessage() {
  std::function<void()> hide = std::move(m_hideMessage);
  m_hideMessage = nullptr;
  if (hide) hide();
}

// ---- events from the provider ----

void ADSManager::RewardedVideoAdOpenedEvent() {
  LogInfo("AD Rewarded Opened");
  SetLoadingPanel(false);
  ExecuteHideMessage();
}

void ADSManager::RewardedVideoAdShowFailedEvent(const std::string& /*error*/) {
  LogInfo("AD Rewarded ShowFailed");
  SetLoadingPanel(false);
  // The dialog goes first: closing the offer of more time leaves the level held, and the
  // resume lets it run.
  ExecuteHideMessage();
  ResumeLevelInPlay();
  m_onWatched = nullptr;  // nothing was watched
}

void ADSManager::RewardedVideoAdClosedEvent() {
  LogInfo("AD Rewarded Closed");
  SetLoadingPanel(false);
  ResumeLevelInPlay();
}

void ADSManager::RewardedVideoAdRewardedEvent(const std::string& /*placement*/) {
  LogInfo("AD Rewarded Reward");
  SetLoadingPanel(false);
  ResumeLevelInPlay();
  GrantReward();
  std::function<void()> watched = std::move(m_onWatched);
  m_onWatched = nullptr;
  if (watched) watched();
}

void ADSManager::GrantReward() {
  switch (m_reward) {
    case Rewards::None: break;
    case Rewards::MoreTime:
      if (Player* player = Player::instance.get()) player->AddMoreTime(m_time);
      break;
    case Rewards::MoreHearts:
    case Rewards::MoreHeartsAndStartLevel:
      Progress().IncreaseHearts(m_hearts);
      Save("a rewarded video");
      Events<ResourcesChanged>::Raise(engine());
      if (m_reward == Rewards::MoreHeartsAndStartLevel) Events<WaitingLevelWanted>::Raise(engine());
      break;
    case Rewards::MoreStars:
      Progress().IncreaseScore(m_stars);
      Save("a rewarded video");
      Events<ResourcesChanged>::Raise(engine());
      break;
    case Rewards::GetTip:
      if (Player* player = Player::instance.get()) player->GetTip([] {});
      break;
    case Rewards::RetryLevel:
      Events<LevelRestartWanted>::Raise(engine());
      break;
  }
}

void ADSManager::SetLoadingPanel(bool shown) {
  // Without a panel of its own the manager uses the flow controller's, the one that
  // the controller's own video requests show, so one panel comes and goes.
  SceneObject* panel = m_loadingADsPanel.get();
  if (!panel) panel = Events<LoadingPanelAsked>::Raise(engine()).panel;
  if (panel) panel->SetActive(shown);
}

}  // namespace gh
