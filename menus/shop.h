#pragma once
// The shop panel: rewarded videos for the player to choose. One claim button may be used
// once per cooldown, counted from Progress().ShopAccess() (the moment of the last claim);
// while it waits it shows the time left as "m:s". Two more buttons ask for a video in
// exchange for hearts or for stars. The flow controller opens and closes the panel
// (SceneFlow::Shop, flow/scene_flow.h); the panel lives with the controller's other panels.

#include <cstdint>
#include <string>

#include "board/game_numbers.h"
#include "menus/menu_base.h"
#include "platform/datetime.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class Button;
class Text;
class UiImage;

class Shop final : public Component {
 public:
  // ---- configured by the scene ----
  SceneObject* content = nullptr;  // the sliding content
  float speed = 5;                 // start speed factor of the slide
  float watchADCoutdown = kShopClaimCooldownMinutes;  // cooldown of the claim button, in minutes
  Button* watchAdsButton = nullptr;
  Text* countDownText = nullptr;
  // The claim button's glyph: a video while the claim is open, a clock while it waits (may be null).
  UiImage* claimIcon = nullptr;
  // Counters of what the player holds, following the progress's changes (may be null).
  Text* heartsText = nullptr;
  Text* starsText = nullptr;

  // ---- state ----
  Vec3 startPosition;  // the content's resting (hidden) place, taken when the panel is made
  RoutineHandle routine;

  // The time until the claim button may be used again (zero once it may).
  TimeSpan WaitLeft() const;
  // A claim is allowed from the very moment the cooldown ends.
  bool CanClaim() const;

  // Button handlers.
  void WatchAds();
  void WatchAdsForHearts();
  void WatchAdsForStars();
  void Exit();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Routine Countdown();
  void StartCountdownIfWaiting();
  void SetClaimOpen(bool open);
  ProgressCounters counters_;
};

// The countdown's text for `seconds` left: whole minutes, ":", whole seconds left over,
// both cut toward zero and without leading zeros (245.7 gives "4:5", 1200 gives "20:0").
std::string ShopCountdownText(double seconds);

}  // namespace gh
