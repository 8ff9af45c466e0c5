#include "menus/company_logo.h"

#include "platform/engine.h"

namespace gh {

void CompanyLogo::OnStarted() { StartRoutine(Delay()); }

Routine CompanyLogo::Delay() {
  // One step of the clock before the load starts, so the logo is drawn once first. (A
  // frame rather than a fixed step: the engine's frame does not run fixed steps.)
  co_await NextFrame{};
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
