#pragma once
// The shared enumerations of sections and rule sets, with their text forms, and a level's identity.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gh {

enum class LevelType : int32_t { Building = 0, Garden = 1, Mining = 2, Factory = 3, Science = 4 };
enum class GameType : int32_t { Relax = 0, Time = 1, Step = 2, TimeAndStep = 3 };
// Whether a rule set counts the player's moves, and whether it runs a clock.
constexpr bool CountsMoves(GameType g) { return g == GameType::Step || g == GameType::TimeAndStep; }
constexpr bool CountsTime(GameType g) { return g == GameType::Time || g == GameType::TimeAndStep; }

// Which level: its section and its number there, from 0. Events, scene requests and the
// record of the level on carry it; its scene name is LevelSceneName (board/level_data.h).
struct LevelId {
  LevelType section = LevelType::Building;
  int32_t number = 0;

  bool operator==(const LevelId&) const = default;
};
// The tutorial's level, the first of all.
inline constexpr LevelId kFirstLevel{};

// LevelTypeFromName searches this list, so a section left out of it can't be found by name.
inline constexpr std::array<LevelType, 5> kAllLevelTypes = {
    LevelType::Building, LevelType::Garden, LevelType::Mining, LevelType::Factory, LevelType::Science};

constexpr std::string_view LevelTypeName(LevelType t) {
  constexpr std::array<std::string_view, 5> names = {"Building", "Garden", "Mining", "Factory", "Science"};
  auto i = static_cast<int32_t>(t);
  // A value cast from a number outside the enum, such as 7 or -1, gives an empty name instead of
  // reading past the table.
  return (i >= 0 && i < 5) ? names[static_cast<size_t>(i)] : std::string_view{};
}
constexpr std::string_view GameTypeName(GameType t) {
  constexpr std::array<std::string_view, 4> names = {"Relax", "Time", "Step", "TimeAndStep"};
  auto i = static_cast<int32_t>(t);
  return (i >= 0 && i < 4) ? names[static_cast<size_t>(i)] : std::string_view{};
}
constexpr std::optional<LevelType> LevelTypeFromName(std::string_view name) {
  for (LevelType t : kAllLevelTypes)
    if (LevelTypeName(t) == name) return t;
  return std::nullopt;
}
constexpr std::optional<GameType> GameTypeFromName(std::string_view name) {
  // The match is exact, so "Step" gives 2 but "step" gives nullopt.
  for (int i = 0; i < 4; ++i)
    if (GameTypeName(static_cast<GameType>(i)) == name) return static_cast<GameType>(i);
  return std::nullopt;
}

}  // namespace gh
