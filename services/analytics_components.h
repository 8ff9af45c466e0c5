#pragma once
// The analytics start-up components of the first scene: each wraps the start-up logic
// of one service and lives on an object kept across scene loads.

#include <memory>

#include "platform/object.h"
#include "services/analytics_startup.h"

namespace gh {

class ProfileAnalyticsComponent : public Component {
 public:
  ProfileAnalyticsSettings settings;

 protected:
  void OnCreated() override;

 private:
  std::unique_ptr<ProfileAnalyticsStartup> startup_;
};

class ProgressionAnalyticsComponent : public Component {
 protected:
  void OnCreated() override { startup_.OnCreate(); }

 private:
  ProgressionAnalyticsStartup startup_;
};

class SocialSdkComponent : public Component {
 protected:
  void OnCreated() override { startup_.OnCreate(); }
  void OnApplicationPaused(bool paused) override { startup_.OnApplicationPause(paused); }

 private:
  SocialSdkStartup startup_;
};

}  // namespace gh
