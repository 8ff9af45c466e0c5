/*
 * Works out the sentence that tells the player how to open a locked section, level or map upgrade.
 * Each reason function reads the player's progress, picks a text key and has Filled put names and
 * numbers into it; an empty string means there is nothing to tell. TellWhatOpensIt plays its sound
 * either way but shows a notice only for a reason that is not empty.
 */
#include "menus/locked_notice.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "audio/sound_manager.h"
#include "localization/ui_localization.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/save_notice.h"

namespace gh {

namespace {

std::optional<LevelType> Neighbour(LevelType section, int step) {
  const auto at = std::find(kAllLevelTypes.begin(), kAllLevelTypes.end(), section) - kAllLevelTypes.begin() + step;
  // The first section has nothing before it and the last nothing after it; callers take the empty
  // result as no reason to give.
  if (at < 0 || at >= static_cast<std::ptrdiff_t>(kAllLevelTypes.size())) return std::nullopt;
  return kAllLevelTypes[static_cast<size_t>(at)];
}

std::string SectionName(LevelType section) { return LocalizedText(LevelTypeName(section)); }

// The text of `key` with each placeholder filled in.
std::string Filled(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string text = LocalizedText(key);
  for (const auto& [from, to] : values) text = ReplaceAll(std::move(text), from, to);
  return text;
}

}  // namespace

std::string LockedSectionReason(LevelType section) {
  const std::optional<LevelType> before = Neighbour(section, -1);
  if (!before) return {};
  const DataState& progress = Progress();
  const std::optional<int32_t> levels = SectionLevelCount(*before);
  // An unknown level count counts as not won, so the text then asks for wins, not for rebuilding.
  const bool won = levels && progress.SectionComplete(*before, *levels);
  return Filled(won ? "LockedSectionRebuild" : "LockedSectionWin",
                {{"PREV", SectionName(*before)}, {"NEXT", SectionName(section)}});
}

std::string LockedLevelReason(LevelType section) {
  const int32_t newest = OverallLevelNumber({section, Progress().MaxLevelOpen(section)});
  return Filled("LockedLevel", {{"NEWEST", fmt::format("{}", newest)}});
}

std::string LockedUpgradeReason(LevelType section, int32_t bought, int32_t steps, int32_t levelCount) {
  if (steps <= 0) return {};
  if (bought < steps) {
    // Each upgrade is earned by its share of the section's levels.
    const int32_t needed = (bought + 1) * (levelCount / steps) - Progress().MaxLevelOpen(section);
    // With 30 levels, 5 steps, 2 bought and 12 as the newest open index, the third step needs 3 *
    // 6 = 18, so 6 more are asked for.
    if (needed <= 0) return {};
    return Filled("LockedUpgradeWin", {{"SECTION", SectionName(section)}, {"COUNT", fmt::format("{}", needed)}});
  }
  const std::optional<LevelType> next = Neighbour(section, 1);
  if (!next || Progress().SectionComplete(section, levelCount)) return {};
  return Filled("LockedUpgradeDone", {{"SECTION", SectionName(section)}, {"NEXT", SectionName(*next)}});
}

void TellWhatOpensIt(const std::string& reason) {
  SoundManager::Play(SoundType::NotEnough, 0.2f);
  if (!reason.empty()) ShowNotice(reason);
}

}  // namespace gh
