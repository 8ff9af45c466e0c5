#pragma once
// The command line of the desktop game (GNU style: --name VALUE or --name=VALUE).

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/launch_settings.h"

namespace gh::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> script;
  std::filesystem::path screenshotDir = ".";
  std::optional<LanguageId> language;
  AdsAvailability ads = AdsAvailability::Available;
  std::optional<std::filesystem::path> showSave;
  std::optional<std::filesystem::path> showStats;  // --show-stats
  std::optional<std::string> today;                // --today YYYY-MM-DD, checked
  std::optional<std::string> puzzle;               // --puzzle CODE, as given (checked in the game)
  bool softwareRenderer = false;     // --software-renderer
  bool acceleratedRenderer = false;  // --accelerated-renderer
  bool paced = false;
  bool keepPlaying = false;  // --keep-playing
  bool reducedMotion = false;  // --reduced-motion
  int width = 540, height = 960;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();
// --today and --puzzle: the date the game believes, and the puzzle free play opens with once the
// start screen is up. A bad code is named on `err` and in the log; the start screen comes up.
void ApplyPuzzleOptions(const Options& options, std::ostream& err);

}  // namespace gh::app
