#pragma once
// The desktop's rewarded videos: a provider of our own behind the ad-SDK interface.
// A "video" is a full-screen countdown panel on an overlay canvas; once the countdown
// has run out a close button appears, and closing it raises rewarded and then closed.
// While it shows, the back key is the video's, as an SDK's own screen takes it: nothing
// while the countdown runs, and once it has run out the key closes the video as the
// close button does. Nothing behind the video hears the key.
// Every event is raised from the engine's main loop, a frame or more after the call
// that caused it, as a real SDK's callbacks would arrive.
//
// Availability follows the launch setting (--ads): always, never, or every other time
// it is asked (the first check says no), so the ad manager's retry path can be played
// by hand and by scripts. Showing while no video is available, or while one is already
// on screen, raises show-failed.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/launch_settings.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class Button;
class Text;

class DesktopAdsProvider final : public Component, public AdsSdk {
 public:
  DesktopAdsProvider() : mode(LaunchSettings::Current().ads) {}

  AdsAvailability mode;
  // Length of the stand-in video in real seconds.
  float videoSeconds = 5.0f;
  // Draw order of the video's overlay canvas: above every panel and dialog.
  int sortingOrder = 1000;
  // Looks up the panel's captions ("VideoPlaying", "Close"); the key itself when empty.
  std::function<std::string(std::string_view key)> text;

  // ---- AdsSdk ----
  void ValidateIntegration() override;
  void SetHandlers(AdsHandlers handlers) override;
  void Init(const std::string& appKey, AdUnit unit) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;
  void OnApplicationPause(bool paused) override;

  // ---- state, for the game's scripts and tests ----
  bool initialized() const { return initialized_; }
  bool showing() const { return showing_; }
  // Whether the countdown has run out and the close button is up.
  bool finished() const { return finished_; }
  float remainingSeconds() const { return remaining_; }
  int64_t availabilityChecks() const { return checks_; }
  const std::map<std::string, std::string>& metaData() const { return metaData_; }
  // The video's overlay (null until the first show).
  SceneObject* panel() const { return panel_; }
  Button* closeButton() const { return close_; }

 protected:
  void OnDestroyed() override;

 private:
  Routine Play();
  Routine TakeBackKey();
  Routine Fail(std::string error);
  void EnsurePanel();
  void ShowPanel(bool shown);
  void Refresh();
  std::string Caption(std::string_view key) const;

  AdsHandlers handlers_;
  std::map<std::string, std::string> metaData_;
  bool initialized_ = false;
  bool showing_ = false;
  bool finished_ = false;
  bool closeRequested_ = false;
  bool paused_ = false;
  float remaining_ = 0;
  int64_t checks_ = 0;
  RoutineHandle play_;
  RoutineHandle backKey_;

  SceneObject* panel_ = nullptr;
  SceneObject* countdown_ = nullptr;
  Text* countdownText_ = nullptr;
  Text* caption_ = nullptr;
  SceneObject* progressFill_ = nullptr;
  Button* close_ = nullptr;
  Text* closeText_ = nullptr;
};

}  // namespace gh
