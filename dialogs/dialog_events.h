#pragma once
// What the dialog and the menus ask of the flow (platform/events.h).

#include <cstdint>
#include <functional>
#include <optional>

#include "board/game_numbers.h"
#include "board/types.h"
#include "services/ads_types.h"

namespace gh {

// The shop opens, or closes when it is open.
struct ShopWanted {};
// A level menu: the given section's, or the current section's; the section menu when a
// level menu is already up.
struct MenuWanted {
  std::optional<LevelType> section;
};
// Asked by the dialog: how many stars continuing a level costs.
struct ContinueCostAsked {
  int32_t stars = kContinuePriceStars;
};
// The map's upgrade dialog: what a step costs (unanswered without a map), the step bought,
// the map left again.
struct MapStepCostAsked {
  bool answered = false;
  int32_t stars = 0;
};
struct MapStepWanted {};
struct MapLeaveWanted {};
// A rewarded video: hearts, more time or moves, or a hint; `watched` runs once it has been seen.
struct RewardedVideoWanted {
  ADSType kind = ADSType::None;
  std::function<void()> watched;
};

}  // namespace gh
