#pragma once
// The game's numbers in one table: what things cost, what they give, the limits and the waits.
// Every reader (the level, the progress, the map, the shop, the dialog, the video manager, the
// level's bar) takes them from here; a scene may still set a component's copy for its own use.

#include <cstdint>

namespace gh {

// ---- in a level ----

// The more-time offer and the more-time-or-moves video: seconds in a Time level, moves in a
// Step level.
inline constexpr int32_t kExtraTimeSeconds = 30;
inline constexpr int32_t kExtraMoves = 20;
// The second offer of more time is paid in stars: its price, and the stars a player must hold
// for it whatever the price.
inline constexpr int32_t kContinuePriceStars = 1;
inline constexpr int32_t kContinueStarsThreshold = 5;
// The hint button starts to shine this many seconds before a timed level's end.
inline constexpr float kHintShineSecondsBeforeEnd = 20;
// A press held this long on a tile locks or unlocks it.
inline constexpr float kLockHoldSeconds = 0.4f;
// The level's bar warns in the last seconds or moves.
inline constexpr int32_t kTimeWarningSeconds = 10;
inline constexpr int32_t kMovesWarning = 3;

// ---- rewards ----

// What a rewarded video gives: hearts, stars.
inline constexpr int32_t kVideoHearts = 1;
inline constexpr int32_t kVideoStars = 3;
// The gift dialog's free hints.
inline constexpr int32_t kGiftHints = 2;

// ---- progress ----

inline constexpr int32_t kMaxHearts = 5;
inline constexpr int32_t kHeartRegenMinutes = 30;  // per heart
// The stars one step of the world map costs.
inline constexpr int32_t kMapStepPrice = 5;
// The shop's free claim waits this long between claims.
inline constexpr float kShopClaimCooldownMinutes = 30;

}  // namespace gh
