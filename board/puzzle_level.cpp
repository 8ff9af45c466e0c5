/*
 * Builds a level by running the generator on a checked spec.
 */
#include "board/puzzle_level.h"

#include "board/levelgen/generator.h"

namespace gh {

std::optional<LevelData> PuzzleLevel(const PuzzleSpec& spec) {
  // Encoding doubles as the range check here.
  if (!EncodePuzzleCode(spec)) return std::nullopt;
  const levelgen::PlacedBoard board = levelgen::BoardForPuzzle(spec.columns, spec.rows, spec.wraps, spec.seed);
  return levelgen::LevelOfBoard(board.net, board.placed);
}

}  // namespace gh
