#include "platform/analytics.h"

namespace gh {
namespace {

// Until a backend installs real services every call is dropped: the game must run the
// same with analytics absent (no network, no configuration, unit tests).
class SilentProfile final : public ProfileAnalytics {
 public:
  void Initialize(const std::string&, const std::string&) override {}
  void SetLogging(bool) override {}
  void StartProgression(const std::string&) override {}
  void EndProgression(const std::string&, const ProgressionEndParams&) override {}
  void Flush() override {}
  void ClearProperties() override {}
  void SetProperty(const std::string&, int64_t) override {}
  void IncrementProperty(const std::string&, int64_t) override {}
};

class SilentProgression final : public ProgressionAnalytics {
 public:
  void Initialize() override {}
  void Progression(ProgressionStatus, const std::string&) override {}
  void Progression(ProgressionStatus, const std::string&, int32_t) override {}
};

class SilentSocial final : public SocialSdk {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized) override {
    initialized_ = true;
    if (onInitialized) onInitialized();
  }
  void ActivateApp() override {}

 private:
  bool initialized_ = false;
};

SilentProfile gSilentProfile;
SilentProgression gSilentProgression;
SilentSocial gSilentSocial;

ProfileAnalytics* gProfile = &gSilentProfile;
ProgressionAnalytics* gProgression = &gSilentProgression;
SocialSdk* gSocial = &gSilentSocial;

}  // namespace

ProfileAnalytics& ProfileService() { return *gProfile; }
ProgressionAnalytics& ProgressionService() { return *gProgression; }
SocialSdk& SocialService() { return *gSocial; }

// A null pointer puts the silent service of that kind back, so a test can undo what it installed.
void SetAnalyticsServices(ProfileAnalytics* profile, ProgressionAnalytics* progression, SocialSdk* social) {
  gProfile = profile ? profile : &gSilentProfile;
  gProgression = progression ? progression : &gSilentProgression;
  gSocial = social ? social : &gSilentSocial;
}

}  // namespace gh
