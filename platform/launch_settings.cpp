/*
 * Converts ads availability to and from its name and holds the one settings object the process
 * shares.
 */
#include "platform/launch_settings.h"

#include <array>

namespace gh {
namespace {
// Order must match AdsAvailability, since the enum value is the index: "flaky" at 2 is Flaky.
constexpr std::array<std::string_view, 3> kAdsNames = {"available", "unavailable", "flaky"};
}

std::string_view AdsAvailabilityName(AdsAvailability a) { return kAdsNames[static_cast<size_t>(a)]; }

std::optional<AdsAvailability> AdsAvailabilityFromName(std::string_view name) {
  for (size_t i = 0; i < kAdsNames.size(); ++i)
    if (kAdsNames[i] == name) return static_cast<AdsAvailability>(i);
  return std::nullopt;
}

LaunchSettings& LaunchSettings::Current() {
  static LaunchSettings settings;
  return settings;
}

}  // namespace gh
