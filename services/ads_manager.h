#pragma once
// The rewarded-video manager: asks the ad provider for a video, retries a bounded
// number of times, and grants the reward once the video has been watched.

#include <cstdint>
#include <functional>
#include <string>

#include "board/game_numbers.h"
#include "platform/ads.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "services/ads_settings.h"
#include "services/ads_types.h"

namespace gh {

class ADSManager : public Component {
 public:
  static WeakRef<ADSManager> instance;

  // The SDK's settings (a scene setting; see services/ads_settings.h) and the SDK itself: the
  // one in force (CurrentAdsSdk) unless given before the manager is created.
  void Configure(AdsSettings adsSettings, AdsSdk* adsSdk);
  AdsSdk* Sdk() const { return sdk_; }
  // Shown while a video is awaited; the flow controller's loading panel when none is given.
  void UseLoadingPanel(SceneObject* panel) { loadingPanel_ = panel; }

  // What a video gives (board/game_numbers.h).
  int32_t HeartsValue() const { return kVideoHearts; }
  int32_t StarsValue() const { return kVideoStars; }
  int32_t ExtraTimeValue() const { return kExtraTimeSeconds; }
  // The reward of the request in progress, the checks for a video it has made, and whether it
  // waits to check again.
  Rewards PendingReward() const { return reward_; }
  int32_t Retries() const { return retries_; }
  bool WaitingToRetry() const { return waitReward_.running(); }

  void ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage);
  // The same, and `onWatched` runs once, after the reward, when the video has been
  // watched to its end (the flow controller's own requests use it).
  void ShowRewardedVideo(Rewards reward, std::function<void()> hideMessage, std::function<void()> onWatched);
  void ExecuteHideMessage();

  // Called by the ad provider on the main loop.
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdShowFailedEvent(const std::string& error);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnApplicationPaused(bool paused) override;

 private:
  Routine WaitReward();
  void GrantReward();
  void SetLoadingPanel(bool shown);

  WeakRef<SceneObject> loadingPanel_;
  Rewards reward_ = Rewards::None;
  std::function<void()> hideMessage_;
  RoutineHandle waitReward_;
  int32_t retries_ = 0;
  // The extra action of the request in progress (see the three-argument overload); cleared once
  // run, or when showing fails.
  std::function<void()> onWatched_;
  AdsSettings settings_;
  AdsSdk* sdk_ = nullptr;
};

}  // namespace gh
