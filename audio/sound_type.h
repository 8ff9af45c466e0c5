#pragma once
// The sound cues. Effects and music are both asked for by cue; the values are stable
// because scene data and the catalogue refer to them by number.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gh {

enum class SoundType : int32_t {
  RotationTile = 0,
  RotationElement = 1,
  Background = 2,         // music of the level scenes
  ButtonClick = 3,
  RobotOn = 4,
  RobotOff = 5,
  Reload = 6,
  MenuSwipe = 7,
  BackgroundGeneral = 8,  // music of the menus
  Win = 9,
  Lose = 10,
  Bubble = 11,
  NotEnough = 12,
  MapUpdate = 13,
  ScoreIncrement = 14,
  None = 15,              // no cue: marks that no effect is sounding
};

inline constexpr int kSoundTypeCount = 16;

// Every cue that has a clip, in value order (everything but None).
inline constexpr std::array<SoundType, 15> kAllSoundCues = {
    SoundType::RotationTile, SoundType::RotationElement, SoundType::Background,
    SoundType::ButtonClick,  SoundType::RobotOn,         SoundType::RobotOff,
    SoundType::Reload,       SoundType::MenuSwipe,       SoundType::BackgroundGeneral,
    SoundType::Win,          SoundType::Lose,            SoundType::Bubble,
    SoundType::NotEnough,    SoundType::MapUpdate,       SoundType::ScoreIncrement};

// The two cues that are looping music rather than one-shot effects.
constexpr bool IsMusic(SoundType t) { return t == SoundType::Background || t == SoundType::BackgroundGeneral; }

constexpr std::string_view SoundTypeName(SoundType t) {
  constexpr std::array<std::string_view, kSoundTypeCount> names = {
      "RotationTile", "RotationElement", "Background", "ButtonClick", "RobotOn",   "RobotOff",
      "Reload",       "MenuSwipe",       "BackgroundGeneral", "Win",  "Lose",      "Bubble",
      "NotEnoght",    "MapUpdate",       "ScoreIncriment",    "None"};
  auto i = static_cast<int32_t>(t);
  return (i >= 0 && i < kSoundTypeCount) ? names[static_cast<size_t>(i)] : std::string_view{};
}

constexpr std::optional<SoundType> SoundTypeFromName(std::string_view name) {
  for (int i = 0; i < kSoundTypeCount; ++i)
    if (SoundTypeName(static_cast<SoundType>(i)) == name) return static_cast<SoundType>(i);
  return std::nullopt;
}

}  // namespace gh
