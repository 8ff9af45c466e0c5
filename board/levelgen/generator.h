#pragma once
// The network generator: a random spanning tree over the board's non-blank cells (so the solution
// has no open end and powers everything from one source), robots at its ends, and then repair
// until the deduction solver solves it alone: wherever the solver stalls, one link in the stalled
// region is swapped for another, which changes the pieces there, and the solver runs again.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "board/levelgen/puzzle.h"
#include "board/levelgen/rng.h"
#include "board/levelgen/solver.h"

namespace gh::levelgen {

struct NetworkParams {
  int width = 5;
  int height = 5;
  int blanks = 0;          // blank cells wanted; the rest stay joined in one piece
  uint32_t straight = 0;   // 0..1024: how often the tree keeps growing from its newest cell, which
                           // gives long runs and few ends; 0 grows from anywhere (many branches)
  bool allowCross = true;  // four-way pieces allowed in the solution
  int maxRepairs = 0;      // repairs before starting over with a new tree; 0: a size-based default
  bool wraps = false;      // opposite edges join (NeighbourCell in board/wiring.h)
  // Sources: with more than one, the network is a forest of one tree per source, grown from the
  // sources together, and the sources stay where they grew (the solution depends on them).
  int sources = 1;
  // Blank cells by shape instead of at random: a cell is blank where `shape` says so (the rest
  // must be in one piece); `blanks` is then ignored.
  std::function<bool(int row, int column)> shape;
  // 0..1024: how often the tree grows a fourth link on a tile that has three (a crossing) when it
  // can, instead of growing as `straight` says.
  uint32_t crossing = 0;
  // Trees given up on before Make gives up too (an empty network); 0: never.
  int maxRestarts = 0;
};

struct Network {
  Puzzle solution;   // masks are the solved patterns, types hold the sources and the robots
  int source = -1;   // the first source
  int repairs = 0;   // repairs made on the tree that was kept
  int restarts = 0;  // trees given up on
  int globalRounds = 0;
};

// The shortest side of a wrapping board the generator makes.
inline constexpr int kMinWrappingSide = 3;

class Generator {
 public:
  // Makes a network that the solver solves alone; always succeeds for boards of at least 2 cells,
  // and for wrapping boards of at least kMinWrappingSide a side (it starts over with a new tree as
  // often as needed). Any other board gives an empty network.
  Network Make(const NetworkParams& params, Rng& rng);

 private:
  void ChooseBlanks(const NetworkParams& params, Rng& rng);
  void GrowTree(const NetworkParams& params, Rng& rng);
  bool ShapeBlanks(const NetworkParams& params);
  int ActiveReached();
  bool Repair(Rng& rng);
  void AddLink(int a, int side);
  void RemoveLink(int a, int side);
  int Neighbour(int cell, int side) const { return neighbour_[static_cast<size_t>(cell * 4 + side)]; }

  int width_ = 0, height_ = 0, cells_ = 0;
  std::vector<int> neighbour_;
  std::vector<uint8_t> active_;
  std::vector<SideMask> tree_;
  Puzzle puzzle_;
  Deducer deducer_;
  // Scratch.
  std::vector<int> list_, seen_, parentCell_, parentSide_, order_, seeds_, farSide_;
  int sources_ = 1;
  std::vector<int> options_;
  uint32_t stamp_ = 0;
  std::vector<uint32_t> mark_;
};

// Turns every tile of a solved network at random (tile by tile), never leaving the whole board
// solved; a source keeps its shape's angle-0 pattern, as a level's source starts at angle 0.
// Returns the patterns as placed.
std::vector<SideMask> Scramble(const Puzzle& solution, Rng& rng);

// The level data of a generated board as placed: its size and wrapping, one tile per cell in
// row-major order with its type, pattern and angle, and the solution angles (each the one the
// fewest clockwise taps reach). Section, number and move allowance are left at their defaults.
LevelData LevelOfBoard(const Network& net, const std::vector<SideMask>& placed);

// One board as `--generate` prints it: "WxH:" ("WxHw:" for a wrapping board) then one hex digit
// per cell, row-major, for the pattern as placed (bit 0 top, 1 right, 2 bottom, 3 left), then ":"
// and the source's cell index.
std::string BoardLine(const Network& net, const std::vector<SideMask>& placed);
// `count` full boards (no blank cells) of width x height, wrapping when `wraps`, scrambled, one
// line each, made from `seed`. Every board has exactly one solution, which deduction alone finds.
void GenerateBoards(long count, int width, int height, bool wraps, uint64_t seed,
                    const std::function<void(std::string_view)>& emit);
// The board a puzzle code names: the first board GenerateBoards makes from the code's seed.
struct PlacedBoard {
  Network net;
  std::vector<SideMask> placed;
};
PlacedBoard BoardForPuzzle(int width, int height, bool wraps, uint64_t seed);

}  // namespace gh::levelgen
