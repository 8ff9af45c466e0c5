#pragma once
// The deduction solver. It keeps, for every cell, the set of turns its tile may still be in, and
// for every side whether it is known open, known closed or not yet known, and narrows both with
// rules that never guess:
//  - sides: a side leading off the board or to a blank cell is closed; a side is open or closed when
//    every remaining turn agrees; a turn that disagrees with a known side is dropped, and what one
//    tile learns about a side its neighbour learns too;
//  - no closed part: a group of tiles joined by known-open sides must not be closed off unless it
//    can still be part of a solution (it holds a source, and everything when there is one source);
//    a turn that would close such a group is dropped;
//  - no loop: on a board whose pieces have exactly enough ends for one tree per source (wires adding
//    up to as many joins as tiles less sources) every solution is such a forest, so a turn that
//    would join a group to itself, or two groups that each hold a source, is dropped;
//  - nothing cut off: with one source, a side that is the only possible way between two parts of the
//    board must be open.
// Solved means every cell is down to one pattern, which is then the only solution; Ambiguous means
// the rules stall with cells left open (the puzzle may still have one solution, but it would take a
// guess to find); Contradiction means the puzzle has no solution.

#include <cstdint>
#include <vector>

#include "board/levelgen/puzzle.h"

namespace gh::levelgen {

enum class SolveStatus { Solved, Ambiguous, Contradiction };

const char* SolveStatusName(SolveStatus s);

// How hard a puzzle is to solve by deduction, as measured by Deducer::Measure.
struct Difficulty {
  SolveStatus status = SolveStatus::Ambiguous;
  // The most waves of deductions in a row, each wave made from what the one before found (the
  // first: what each tile's own shape and the board's edges tell, or a whole-board rule): how far
  // a player must follow one line of thought.
  int waves = 0;
  // Tiles narrowed by a whole-board rule (a loop that must not close, a group that must not be
  // closed off, a side that is the only way between two parts) rather than by neighbours alone.
  int wholeBoardSteps = 0;

  // One number for both: the waves, with each whole-board step counted twice.
  int Score() const { return waves + 2 * wholeBoardSteps; }
};

class Deducer {
 public:
  // Runs every rule until nothing more follows. The object can be reused; its buffers are kept.
  SolveStatus Solve(const Puzzle& puzzle);
  // Solves the puzzle the same way, in waves of deductions, and says how hard that was. The
  // result is the one Solve gives; only the order of the work differs.
  Difficulty Measure(const Puzzle& puzzle);

  SolveStatus Status() const { return status_; }
  // Turns k (bit k: the cell's pattern turned k times clockwise) still possible for a cell; only
  // distinct patterns are listed, so a straight piece has at most turns 0 and 1, a cross only 0.
  uint8_t Candidates(int cell) const { return cand_[static_cast<size_t>(cell)]; }
  bool Resolved(int cell) const;
  SideMask KnownOpen(int cell) const { return open_[static_cast<size_t>(cell)]; }
  SideMask KnownClosed(int cell) const { return closed_[static_cast<size_t>(cell)]; }
  // Cells with more than one possible pattern left, in increasing order.
  std::vector<int> UnresolvedCells() const;
  // The pattern of each cell once solved (for an unresolved cell, its known-open sides).
  std::vector<SideMask> Solution() const;
  // How often the whole-board rules had to be consulted (a rough measure of a level's depth).
  int GlobalRounds() const { return globalRounds_; }

 private:
  bool Process(int cell);
  uint8_t GlobalRules(int cell, uint8_t cand);
  bool DecideOpen(int cell, int side);
  bool DecideClosed(int cell, int side);
  bool RunQueue();
  bool Sweep(bool& changed);
  bool Bridges(bool& changed);
  int Find(int cell);
  bool Dead(int root) const;
  bool Fail() {
    failed_ = true;
    return false;
  }
  // Queues a cell to be looked at again, one link further down the chain being followed.
  void Push(int cell) {
    const size_t u = static_cast<size_t>(cell);
    if (!queued_[u]) {
      queued_[u] = 1;
      depthOf_[u] = depth_ + 1;
      queue_.push_back(cell);
    }
  }

  int width_ = 0, height_ = 0, cells_ = 0;
  int active_ = 0, sources_ = 0, unresolved_ = 0, globalRounds_ = 0, deepestChain_ = 0, wholeBoardSteps_ = 0;
  int depth_ = 0;  // the wave being worked on: 0 for facts that need no other
  bool inWaves_ = false;
  bool loopRule_ = false, failed_ = false;
  SolveStatus status_ = SolveStatus::Ambiguous;
  std::vector<int> neighbour_;  // cell * 4 + side -> cell, or -1 off the board
  std::vector<SideMask> mask_, open_, closed_;
  std::vector<uint8_t> cand_, queued_;
  std::vector<int> depthOf_;  // per queued cell: its link in the chain that queued it
  std::vector<int> parent_, size_, free_, src_;
  std::vector<int> queue_;
  // Scratch for the bridge rule.
  std::vector<int> node_, adjStart_, adj_, disc_, low_, stack_, iter_, edgeFrom_;
};

}  // namespace gh::levelgen
