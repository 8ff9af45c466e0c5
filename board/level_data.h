#pragma once
// Level files and the section catalogue: the data a level scene is built from. The format is
// described in docs/levels.md; files are made by tools/levelgen and shipped under assets/levels/.
// Reading never throws: a damaged file gives an error that names the file and the fault, and the
// caller decides what to do (log it, skip the level, keep running).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"
#include "board/wiring.h"

namespace gh {

// The largest board a level may have (rows and columns), and the largest level or catalogue file
// read. The shipped levels are at most 10 x 10 and the generator's boards are timed up to 13 x 13.
inline constexpr int32_t kMaxBoardSide = 32;
inline constexpr size_t kMaxLevelFileBytes = 1 << 20;

// One tile as placed at the start of the level.
struct LevelTileData {
  int32_t indexRow = 0;
  int32_t indexColumn = 0;
  int32_t type = kTileBlank;
  PathSide pathSide{};  // the pattern at the starting angle
  int32_t angle = 0;    // starting angle; for sources and robots that of the rotating part
  bool IsNet = false;   // true for sources, false for everything else

  bool operator==(const LevelTileData&) const = default;
};

// The tutorial's guide: the tiles it walks through, in order, and their solution angles.
struct LearnLevelData {
  std::vector<std::array<int32_t, 2>> tiles;  // [row, column]
  std::vector<float> rightRotation;

  bool operator==(const LearnLevelData&) const = default;
};

struct LevelData {
  LevelType levelType = LevelType::Building;
  int32_t levelNumber = 0;
  int32_t maxRow = 0;     // largest row index
  int32_t maxColumn = 0;  // largest column index
  int32_t stepForLevel = 0;
  std::vector<float> RightRotation;  // solution angle per cell, row-major, blank cells included
  std::vector<LevelTileData> tiles;
  std::optional<LearnLevelData> learnLevel;
  std::optional<float> speedRotation;
  // Opposite edges join (NeighbourCell in board/wiring.h): boards made from a puzzle code may wrap,
  // the shipped levels never do. Written as "wraps": true only when set.
  bool wraps = false;

  int32_t Rows() const { return maxRow + 1; }
  int32_t Columns() const { return maxColumn + 1; }
  int32_t CellCount() const { return Rows() * Columns(); }
  LevelId Id() const { return {levelType, levelNumber}; }

  bool operator==(const LevelData&) const = default;
};

// One section's catalogue.
struct LevelController {
  LevelType levelType = LevelType::Building;
  int32_t maxLevel = 0;
  std::vector<GameType> gameTypesPerLevel;
  std::vector<int32_t> timePerLevel;  // whole seconds

  bool operator==(const LevelController&) const = default;
};

// The five sections in LevelType order.
struct Catalogue {
  std::vector<LevelController> sections;

  const LevelController* Find(LevelType t) const;
  // The section's number of levels (its maxLevel); nothing for a section not listed.
  std::optional<int32_t> LevelCount(LevelType t) const;
  bool operator==(const Catalogue&) const = default;
};

// The outcome of reading a file: a value, or an error text of the form "<source>: <what>".
template <typename T>
struct Loaded {
  std::optional<T> value;
  std::string error;

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

// "Building0": the level scene's name, also the file's stem. The one spelling of it.
std::string LevelSceneName(LevelId level);
// "Building0.json".
std::string LevelFileName(LevelId level);

// Parsing checks the JSON shape and the value types; ValidateLevel is run on the result as well,
// so a loaded level always satisfies the board invariants. `source` names the text in errors.
Loaded<LevelData> ParseLevel(std::string_view json, std::string_view source);
Loaded<LevelData> LoadLevelFile(const std::filesystem::path& path);
// Level `number` of `section` as the game plays it: LoadLevelFile, and the file must name that
// section and number, and a level whose rule set has a time allowance (Time, TimeAndStep) must
// be given more than 0 seconds by the catalogue. Anything else is refused like a damaged file.
Loaded<LevelData> LoadSectionLevel(const std::filesystem::path& path, const LevelController& section, int32_t number);
// The first broken invariant, or nothing: one tile per cell, indices in range, a RightRotation
// entry per cell, angles multiples of 90 in [0, 360), each pattern of its type's shape and equal to
// that shape at the tile's angle, IsNet exactly on sources, at least one source and one robot, a
// learnLevel whose tiles exist and whose two lists are parallel.
std::optional<std::string> ValidateLevel(const LevelData& level);
// The file text: stable formatting, one tile per line, so equal data gives equal bytes.
std::string LevelToJson(const LevelData& level);

Loaded<Catalogue> ParseCatalogue(std::string_view json, std::string_view source);
Loaded<Catalogue> LoadCatalogueFile(const std::filesystem::path& path);
// Five sections in LevelType order, lists of maxLevel entries, times not negative.
std::optional<std::string> ValidateCatalogue(const Catalogue& catalogue);
std::string CatalogueToJson(const Catalogue& catalogue);

// Index of the tile at (row, column) in level.tiles, or -1.
int FindTile(const LevelData& level, int32_t row, int32_t column);

}  // namespace gh
