#include "menus/shop.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "dialogs/dialog_events.h"
#include "menus/panel_slide.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "menus/menu_events.h"
#include "platform/events.h"
#include "progress/game_manager.h"
#include "services/ads_manager.h"

namespace gh {

std::string ShopCountdownText(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const auto minutes = static_cast<int64_t>(seconds / 60.0);
  const auto rest = static_cast<int64_t>(std::fmod(seconds, 60.0));
  return fmt::format("{}:{}", minutes, rest);
}

TimeSpan Shop::WaitLeft() const {
  TimeSpan cooldown;
  try {
    cooldown = TimeSpan::FromMinutes(watchADCoutdown);
  } catch (const std::exception&) {
    LogWarning("the shop's cooldown of {} minutes cannot be counted; the claim waits a day", watchADCoutdown);
    cooldown = TimeSpan::FromDays(1);
  }
  const TimeSpan since = Progress().SinceShopClaim(cooldown);
  return since >= cooldown ? TimeSpan::Zero() : cooldown - since;
}

bool Shop::CanClaim() const { return WaitLeft() == TimeSpan::Zero(); }

void Shop::OnCreated() {
  if (content) startPosition = content->transform().localPosition;
  counters_.Follow(engine(), heartsText, starsText, nullptr);
}

void Shop::OnEnabled() {
  const bool claimable = CanClaim();
  SetClaimOpen(claimable);
  // A countdown cut short by closing the panel would otherwise still show its last time.
  if (claimable && countDownText) countDownText->text = LocalizedText("WatchAds");
  StartCountdownIfWaiting();
  StartRoutine(SlideLeft(engine(), content, 0, speed));
}

void Shop::OnDisabled() {
  StopRoutine(routine);
  // However it was closed, the next opening slides in from rest.
  if (content) content->transform().localPosition = startPosition;
}

void Shop::SetClaimOpen(bool open) {
  if (watchAdsButton) watchAdsButton->interactable = open;
  if (claimIcon) claimIcon->sprite = open ? "IconVideo" : "IconClock";
}

void Shop::StartCountdownIfWaiting() {
  if (CanClaim() || routine.running()) return;
  routine = StartRoutine(Countdown());
}

Routine Shop::Countdown() {
  for (;;) {
    const TimeSpan left = WaitLeft();
    if (left == TimeSpan::Zero()) break;
    if (countDownText) countDownText->text = ShopCountdownText(left.TotalSeconds());
    co_await WaitSeconds{1.0f};
  }
  if (countDownText) countDownText->text = LocalizedText("WatchAds");
  SetClaimOpen(true);
  routine = {};
}

void Shop::WatchAds() {
  LogInfo("wathc ads shop");
  // The button is locked while the cooldown runs; a press that still arrives is refused.
  if (!CanClaim()) return;
  WeakRef<Shop> self(this);
  Events<RewardedVideoWanted>::Raise(engine(), {ADSType::RewardedVideoAds, [self] {
    LogInfo("callback shop");
    Progress().StampShopClaim(Clock::Now());
    Progress().SaveOrLog("the shop's claim");
    Shop* shop = self.get();
    if (!shop) return;
    shop->SetClaimOpen(false);
    // Still open: the wait shows at once rather than on the next opening.
    if (shop->isActiveAndEnabled()) shop->StartCountdownIfWaiting();
  }});
}

void Shop::WatchAdsForHearts() {
  if (ADSManager* ads = Persistent<ADSManager>()) ads->ShowRewardedVideo(Rewards::MoreHearts, {});
}

void Shop::WatchAdsForStars() {
  if (ADSManager* ads = Persistent<ADSManager>()) ads->ShowRewardedVideo(Rewards::MoreStars, {});
}

void Shop::Exit() {
  object()->SetActive(false);
  if (content) content->transform().localPosition = startPosition;
  // The panel took the menus under the flow controller's canvas; they come back.
  Events<BlurWanted>::Raise(engine(), {false});
}

}  // namespace gh
