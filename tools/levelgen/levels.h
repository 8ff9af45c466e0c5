#pragma once
// The shipped level set: five sections of 40 levels, their catalogue and the tutorial level, all
// made from one seed. The same seed gives the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/levelgen/puzzle.h"

namespace gh::levelgen {

inline constexpr uint64_t kShippedSeed = 1;
inline constexpr int kLevelsPerSection = 40;
inline constexpr int kMaxShippedColumns = 8;

// Move and time allowances from the least number of taps that solve a level, its non-blank
// `tiles` and its `difficulty` (Difficulty::Score of the deduction solver's measure). Both leave
// room for wrong taps and for reading the board, and more of it the harder the level:
//   moves: leastTaps + 4 + leastTaps / 3 + 2 * difficulty
//   seconds: 20 + 2 * leastTaps + tiles + 4 * difficulty
int32_t StepAllowance(int leastTaps, int difficulty, GameType rules);
int32_t TimeAllowance(int leastTaps, int tiles, int difficulty);
// The rule set of a level: Relax for the first Building levels, then Relax, Time and Step in turn.
GameType GameTypeFor(LevelType section, int levelNumber);

struct LevelSet {
  Catalogue catalogue;
  std::vector<LevelData> levels;  // Building0 .. Science39
};

LevelSet MakeShippedLevels(uint64_t seed = kShippedSeed);

// file name -> text, catalogue.json included.
std::vector<std::pair<std::string, std::string>> LevelSetFiles(const LevelSet& set);
// Writes every file of the set into dir (created if missing). Returns an error text or "".
std::string WriteLevelSet(const LevelSet& set, const std::filesystem::path& dir);

// The puzzle a level poses: its tiles as placed, row-major.
Puzzle PuzzleOf(const LevelData& level);
// The pattern each cell has at its RightRotation angle.
std::vector<SideMask> SolutionOf(const LevelData& level);
// Least clockwise taps from the starting position to the solution (a straight piece or a cross
// counts its repeated patterns as the same).
int LeastTapsOf(const LevelData& level);

}  // namespace gh::levelgen
