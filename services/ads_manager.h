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

  // Shown while a video is awaited; the flow controller's loading panel when empty.
  WeakRef<SceneObject> m_loadingADsPanel;
  int32_t m_hearts = kVideoHearts;
  int32_t m_stars = kVideoStars;
  int32_t m_time = kExtraTimeSeconds;
  Rewards m_reward = Rewards::None;
  std::function<void()> m_hideMessage;
  RoutineHandle m_waitReward;
  int32_t m_counterWaitRewardedAD = 0;
  // The extra action of the request in progress (see the three-argument overload);
  // cleared once run, or when showing fails.
  std::function<void()> m_onWatched;

  // The SDK's settings (a scene setting; see services/ads_settings.h) and the SDK
  // itself: the one in force (CurrentAdsSdk) unless set before the manager is created.
  AdsSettings settings;
  AdsSdk* sdk = nullptr;

  int32_t ExtraTimeValue() const { return m_time; }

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
};

}  // namespace gh
