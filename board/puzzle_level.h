#pragma once
// The level a puzzle code names, for free play and the day's puzzle: the generator's board
// (board/levelgen) of the code's size, wrapping and seed, as the level data a level scene is
// built from; BoardFromLevel (board/board_state.h) gives its board.

#include <optional>

#include "board/level_data.h"
#include "board/puzzle_code.h"

namespace gh {

// The level of `spec`: no blank cells, one source (at angle 0, as in every level) and robots at the
// ends of a tree with exactly one solution, not solved at the start; it wraps when the spec does.
// Section Building, number 0 and no move allowance: free play has no limits. The same spec gives
// the same level, byte for byte, on every machine. nullopt when the spec has no code (a side
// outside kPuzzleMinSide..kPuzzleMaxSide or a seed of kPuzzleSeedCount or more).
std::optional<LevelData> PuzzleLevel(const PuzzleSpec& spec);

}  // namespace gh
