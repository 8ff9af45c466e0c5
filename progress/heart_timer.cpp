/*
 * Renders the shared progress's heart countdown as text, or a localized word at the maximum.
 */
#include "progress/heart_timer.h"

#include <fmt/format.h>

#include "localization/ui_localization.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

std::string HeartTimerText() {
  const DataState& progress = Progress();
  if (progress.Hearts() < MaxHeartsInForce()) {
    const TimeSpan left = progress.RegenHeartsTimer();
    // Seconds are padded, minutes are not: 4:05.
    return fmt::format("{0}:{1:02d}", left.Minutes(), left.Seconds());
  }
  return LocalizedText("Filled");
}

}  // namespace gh
