#pragma once
// The analytics kinds: a progression-and-profile service, a second progression
// service and a social SDK that only hears about activations. The game talks to them
// through these interfaces; the desktop implementation appends one JSON object per
// call to analytics.jsonl in the data directory; tests install a recorder.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gh {

// Ordered name -> whole number pairs (the order of the call is kept).
using ResourceList = std::vector<std::pair<std::string, int64_t>>;

struct ProgressionEndParams {
  int32_t duration = 0;
  bool success = false;
  ResourceList spent;
  ResourceList earned;
};

// The first service: progression events plus properties of the current player.
class ProfileAnalytics {
 public:
  virtual ~ProfileAnalytics() = default;
  // The secret key is a setting; implementations must never write it to a log or file.
  virtual void Initialize(const std::string& appId, const std::string& secretKey) = 0;
  virtual void SetLogging(bool on) = 0;
  virtual void StartProgression(const std::string& id) = 0;
  virtual void EndProgression(const std::string& id, const ProgressionEndParams& params) = 0;
  virtual void Flush() = 0;
  virtual void ClearProperties() = 0;
  virtual void SetProperty(const std::string& name, int64_t value) = 0;
  virtual void IncrementProperty(const std::string& name, int64_t delta) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

// The second service: progression events with a status.
class ProgressionAnalytics {
 public:
  virtual ~ProgressionAnalytics() = default;
  virtual void Initialize() = 0;
  virtual void Progression(ProgressionStatus status, const std::string& name) = 0;
  virtual void Progression(ProgressionStatus status, const std::string& name, int32_t score) = 0;
};

// The social SDK: initialised once, told of every activation.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;
};

// The services in force. Until a backend installs others, calls go to silent ones.
ProfileAnalytics& ProfileService();
ProgressionAnalytics& ProgressionService();
SocialSdk& SocialService();
void SetAnalyticsServices(ProfileAnalytics* profile, ProgressionAnalytics* progression, SocialSdk* social);

}  // namespace gh
