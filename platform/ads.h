#pragma once
// The ad-mediation SDK kind: rewarded videos only. The game's ad manager talks to it
// through this interface; a phone build puts the real SDK behind it, a desktop uses
// the stand-in of platform/ads_desktop.h, tests use a scripted fake.
//
// Contract: after ShowRewardedVideo the SDK raises, on the main loop and never from
// inside a call the game made to it, `opened` when the video starts, `rewarded` when
// the player has earned the reward, `closed` when the video goes away (in either order
// with `rewarded`), or `showFailed` instead of all three when the video cannot be shown.

#include <functional>
#include <string>

namespace gh {

// The ad units an SDK is initialised for; only rewarded videos are used.
enum class AdUnit { RewardedVideo };

struct AdsHandlers {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const std::string& placement)> rewarded;
  std::function<void(const std::string& error)> showFailed;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // Diagnostics of the SDK's own set-up (adapters, manifests); results go to the log.
  virtual void ValidateIntegration() = 0;
  // Replaces all four handlers; empty handlers are skipped.
  virtual void SetHandlers(AdsHandlers handlers) = 0;
  // The application key is a setting: implementations hand it to their service and
  // never write it to a log or a file.
  virtual void Init(const std::string& appKey, AdUnit unit) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void OnApplicationPause(bool paused) = 0;
};

// The SDK in force, or null when none has been installed (no videos at all).
AdsSdk* CurrentAdsSdk();
// Installs `sdk` (null removes it) and returns the previous one.
AdsSdk* SetCurrentAdsSdk(AdsSdk* sdk);

}  // namespace gh
