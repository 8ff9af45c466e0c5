#include "menus/company_logo.h"

#include "platform/engine.h"

namespace gh {

void CompanyLogo::OnStarted() { StartRoutine(Delay()); }

Routine CompanyLogo::Delay() {
  // One fixed step before the load starts (the engine runs one a frame, before the frame
  // step), so the logo is drawn once first.
  co_await FixedStep{};
  std::shared_ptr<AsyncSceneLoad> load = engine().LoadSceneAsync(kNextScene);
  load->allowSceneActivation = false;
  float logoTime = kLogoSeconds;
  while (logoTime > 0) {
    if (logoTime <= kEarliestLeave && load->isDone) break;
    logoTime -= engine().time().deltaTime;
    co_await NextFrame{};
  }
  load->allowSceneActivation = true;
}

}  // namespace gh
