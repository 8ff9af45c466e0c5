/*
 * Shows a rewarded video on request and pays the reward when the provider reports it as earned.
 * ShowRewardedVideo stores the request in reward_, hideMessage_ and onWatched_, then either shows
 * a video at once or starts WaitReward, which calls it again with the same values until the
 * retries run out. The handlers that OnCreated gives the provider act on those members later, so
 * one request is held at a time and a newer one replaces it.
 */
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

// `what` completes the phrase handed to SaveOrLog, as in "after a rewarded video".
void Save(const char* what) { Progress().SaveOrLog(fmt::format("after {}", what)); }

// A request checks for a video at most this many times, 3 seconds apart.
constexpr int32_t kLastRetry = 2;
constexpr float kRetrySeconds = 3.0f;

}  // namespace

WeakRef<ADSManager> ADSManager::instance;

void ADSManager::Configure(AdsSettings adsSettings, AdsSdk* adsSdk) {
  settings_ = std::move(adsSettings);
  sdk_ = adsSdk;
}

// ---- set-up ----

void ADSManager::OnCreated() {
  if (instance.get()) return;  // a later copy stays idle
  instance = this;
  if (!sdk_) sdk_ = CurrentAdsSdk();
  if (!sdk_) {
    LogWarning("rewarded videos: no ad provider is installed; no video will ever be available");
    return;
  }
  sdk_->ValidateIntegration();
  // The handlers hold a weak reference, since the provider may keep them longer than the manager
  // lives; an event that comes too late finds null and is dropped.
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
  // Set before Init, so that an event raised during initialisation already has its handler.
  sdk_->SetHandlers(std::move(handlers));
  sdk_->Init(settings_.appKey, AdUnit::RewardedVideo);
  for (const auto& [key, value] : settings_.metaData) sdk_->SetMetaData(key, value);
}

void ADSManager::OnDestroyed() {
  // An idle copy must not clear the instance or the handlers of the manager in use.
  if (instance.get() != this) return;
  instance.Reset();
  if (sdk_) sdk_->SetHandlers({});
}

void ADSManager::OnApplicationPaused(bool paused) {
  if (instance.get() != this) return;
  LogInfo("rewarded videos: application {}", paused ? "paused" : "resumed");
  if (sdk_) sdk_->OnApplicationPause(paused);
}

// ---- requests ----

void ADSManager::ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage) {
  // The empty onWatched also replaces one left over from an earlier request.
  ShowRewardedVideo(reward, std::move(hideMessage), {});
}

void ADSManager::ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage,
                                   std::function<void()> onWatched) {
  reward_ = reward;
  hideMessage_ = std::move(hideMessage);
  onWatched_ = std::move(onWatched);
  SetLoadingPanel(true);
  PauseLevelInPlay();  // the level holds still while the video loads and plays

  if (sdk_ && sdk_->IsRewardedVideoAvailable()) {
    LogInfo("Show AD");
    ExecuteHideMessage();
    retries_ = 0;
    // A retry still pending from an earlier request would show a second video.
    StopRoutine(waitReward_);
    sdk_->ShowRewardedVideo();
    return;
  }

  LogInfo("Rewarded Video Not Available");
  // retries_ counts finished waits, not checks. With kLastRetry at 2 and no video to be had, the
  // checks come at about 0, 3 and 6 seconds; the third finds retries_ at 2 and gives up.
  if (retries_ >= kLastRetry) {
    LogInfo("Stop ad wait, return to the game");
    retries_ = 0;
    SetLoadingPanel(false);
    ResumeLevelInPlay();
    StopRoutine(waitReward_);
    return;
  }
  StopRoutine(waitReward_);
  waitReward_ = StartRoutine(WaitReward());
  if (!waitReward_.running()) LogError("rewarded videos: the manager is not running; the request is dropped");
}

Routine ADSManager::WaitReward() {
  LogInfo("Wait reward ad 3 sec and retry");
  co_await WaitRealSeconds{kRetrySeconds};
  ++retries_;
  // The parameters are by value, so the call works on copies and can assign to the very members
  // they came from.
  ShowRewardedVideo(reward_, hideMessage_, onWatched_);
}

void ADSManager::ExecuteHideMessage() {
  // Moved out and cleared before it runs, so the message is hidden once per request: the opened
  // event that follows a successful show finds nothing left to call. A callback that makes a new
  // request keeps that request's message.
  std::function<void()> hide = std::move(hideMessage_);
  hideMessage_ = nullptr;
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
  onWatched_ = nullptr;  // nothing was watched
}

// Leaves reward_ and onWatched_ alone, so a rewarded event that arrives after this one can still
// pay out.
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
  // Cleared before the call, so a request made from inside the callback keeps its own onWatched.
  std::function<void()> watched = std::move(onWatched_);
  onWatched_ = nullptr;
  if (watched) watched();
}

void ADSManager::GrantReward() {
  switch (reward_) {
    case Rewards::None: break;
    case Rewards::MoreTime:
      if (Player* player = Player::instance.get()) player->AddMoreTime(kExtraTimeSeconds);
      break;
    case Rewards::MoreHearts:
    case Rewards::MoreHeartsAndStartLevel:
      Progress().IncreaseHearts(kVideoHearts);
      Save("a rewarded video");
      // Raised after the hearts are added and saved, so whoever loads the level finds them there.
      if (reward_ == Rewards::MoreHeartsAndStartLevel) Events<WaitingLevelWanted>::Raise(engine());
      break;
    case Rewards::MoreStars:
      Progress().IncreaseScore(kVideoStars);
      Save("a rewarded video");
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
  SceneObject* panel = loadingPanel_.get();
  // The panel stays null when nobody supplies one; the request then goes on without a panel.
  if (!panel) panel = Events<LoadingPanelAsked>::Raise(engine()).panel;
  if (panel) panel->SetActive(shown);
}

}  // namespace gh
