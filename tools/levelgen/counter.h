#pragma once
// The exhaustive counter: a plain backtracking search over the turns of every tile that counts the
// solutions of a puzzle, up to `limit`. It is the check on the deduction solver, so it shares none
// of its rules: it narrows only by sides that must match, never closes a loop on a board that must
// be a tree, drops a search branch once a closed-off group can no longer be part of a solution, and
// accepts a full assignment only when the game's own closed-circuit rule says it is solved.
// Solutions are counted as patterns: turns of a tile that give the same pattern count once.

#include <cstdint>

#include "board/levelgen/puzzle.h"

namespace gh::levelgen {

struct CountResult {
  int solutions = 0;      // capped at the limit
  int64_t nodes = 0;      // search nodes visited
  bool complete = true;   // false when the node budget ran out before the search finished
};

CountResult CountSolutions(const Puzzle& puzzle, int limit = 2, int64_t nodeBudget = 50'000'000);

}  // namespace gh::levelgen
