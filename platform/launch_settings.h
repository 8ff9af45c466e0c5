#pragma once
// Choices made when the game is launched (the command line on a desktop) that game code
// reads: how the desktop stand-in for rewarded videos behaves, and whether the run is
// driven by a script. The app fills them in before the first scene is built.

#include <optional>
#include <string>
#include <string_view>

namespace gh {

enum class AdsAvailability { Available, Unavailable, Flaky };

std::string_view AdsAvailabilityName(AdsAvailability a);
std::optional<AdsAvailability> AdsAvailabilityFromName(std::string_view name);

struct LaunchSettings {
  // Whether a rewarded video is ready always, never, or only every other time it is asked for.
  AdsAvailability ads = AdsAvailability::Available;
  // No window and no sound card (offscreen rendering, silent audio).
  bool headless = false;
  // Input comes from a script with a fixed time step; nothing may depend on the wall clock's pace.
  bool scripted = false;

  static LaunchSettings& Current();
};

}  // namespace gh
