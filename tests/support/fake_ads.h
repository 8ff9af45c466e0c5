#pragma once
// A scripted ad SDK for tests: installed as the SDK in force for its lifetime, it
// answers availability checks from a list (then `availableByDefault`), records what
// the manager asked of it, and lets the test raise the SDK's events by hand.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads.h"

namespace gh::testing {

class FakeAdsSdk : public AdsSdk {
 public:
  FakeAdsSdk() : previous_(SetCurrentAdsSdk(this)) {}
  ~FakeAdsSdk() override {
    if (CurrentAdsSdk() == this) SetCurrentAdsSdk(previous_);
  }
  FakeAdsSdk(const FakeAdsSdk&) = delete;
  FakeAdsSdk& operator=(const FakeAdsSdk&) = delete;

  // Answers of the next availability checks, oldest first.
  std::deque<bool> availability;
  bool availableByDefault = true;

  int validations = 0;
  int inits = 0;
  int checks = 0;
  int shows = 0;
  std::string appKey;
  std::vector<std::pair<std::string, std::string>> metaData;
  std::vector<bool> pauses;
  AdsHandlers handlers;

  void ValidateIntegration() override { ++validations; }
  void SetHandlers(AdsHandlers h) override { handlers = std::move(h); }
  void Init(const std::string& key, AdUnit) override {
    ++inits;
    appKey = key;
  }
  void SetMetaData(const std::string& key, const std::string& value) override { metaData.emplace_back(key, value); }
  bool IsRewardedVideoAvailable() override {
    ++checks;
    if (availability.empty()) return availableByDefault;
    bool answer = availability.front();
    availability.pop_front();
    return answer;
  }
  void ShowRewardedVideo() override { ++shows; }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

  // The SDK's events, as a real SDK would raise them on the main loop.
  void Opened() {
    if (handlers.opened) handlers.opened();
  }
  void Rewarded() {
    if (handlers.rewarded) handlers.rewarded("DefaultRewardedVideo");
  }
  void Closed() {
    if (handlers.closed) handlers.closed();
  }
  void ShowFailed() {
    if (handlers.showFailed) handlers.showFailed("no fill");
  }
  // Opened, rewarded and closed: a video watched to its end.
  void Watch() {
    Opened();
    Rewarded();
    Closed();
  }

 private:
  AdsSdk* previous_ = nullptr;
};

}  // namespace gh::testing
