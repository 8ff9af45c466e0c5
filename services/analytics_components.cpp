#include "services/analytics_components.h"

namespace gh {

void ProfileAnalyticsComponent::OnCreated() {
  // A later copy of the first scene's component does nothing.
  if (ProfileAnalyticsStartup::instance()) return;
  startup_ = std::make_unique<ProfileAnalyticsStartup>(settings);
  startup_->OnCreate();
}

}  // namespace gh
