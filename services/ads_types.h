#pragma once
// What a rewarded video pays out, and the kinds of the flow controller's own request.

#include <cstdint>

namespace gh {

enum class Rewards : int32_t {
  None = 0,
  MoreTime = 1,
  MoreHearts = 2,
  MoreHeartsAndStartLevel = 3,
  MoreStars = 4,
  GetTip = 5,
  RetryLevel = 6,
};

enum class ADSType : int32_t {
  None = 0,
  RewardedVideoAds = 1,
  MoreTimeAndStepAds = 2,
  GetTipAds = 3,
};

}  // namespace gh
