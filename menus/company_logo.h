#pragma once
// The logo scene's component: shows the studio logo while "StartScene" loads in the
// background, then lets it replace the logo scene, after 1 to 2 seconds.

#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class CompanyLogo final : public Component {
 public:
  static constexpr const char* kNextScene = "StartScene";
  static constexpr float kLogoSeconds = 2.0f;     // the longest the logo stays
  static constexpr float kEarliestLeave = 1.0f;   // logo time left below which a done load may go

  Routine Delay();

 protected:
  void OnStarted() override;
};

}  // namespace gh
