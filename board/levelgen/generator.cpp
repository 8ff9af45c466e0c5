#include "board/levelgen/generator.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace gh::levelgen {

void Generator::ChooseBlanks(const NetworkParams& params, Rng& rng) {
  active_.assign(static_cast<size_t>(cells_), 1);
  if (params.blanks <= 0) return;
  order_.resize(static_cast<size_t>(cells_));
  for (int i = 0; i < cells_; ++i) order_[static_cast<size_t>(i)] = i;
  for (int i = cells_ - 1; i > 0; --i) std::swap(order_[static_cast<size_t>(i)], order_[rng.Below(static_cast<uint32_t>(i + 1))]);
  int placed = 0, activeCount = cells_;
  for (int cell : order_) {
    if (placed >= params.blanks || activeCount <= 2) break;
    active_[static_cast<size_t>(cell)] = 0;
    // The rest must stay in one piece.
    if (ActiveReached() == activeCount - 1) {
      ++placed;
      --activeCount;
    } else {
      active_[static_cast<size_t>(cell)] = 1;
    }
  }
}

// How many non-blank cells the first of them reaches through non-blank neighbours.
int Generator::ActiveReached() {
  int start = -1;
  for (int i = 0; i < cells_ && start < 0; ++i)
    if (active_[static_cast<size_t>(i)]) start = i;
  if (start < 0) return 0;
  ++stamp_;
  list_.assign(1, start);
  mark_[static_cast<size_t>(start)] = stamp_;
  int reached = 0;
  while (!list_.empty()) {
    const int c = list_.back();
    list_.pop_back();
    ++reached;
    for (int j = 0; j < 4; ++j) {
      const int n = Neighbour(c, j);
      if (n < 0 || !active_[static_cast<size_t>(n)] || mark_[static_cast<size_t>(n)] == stamp_) continue;
      mark_[static_cast<size_t>(n)] = stamp_;
      list_.push_back(n);
    }
  }
  return reached;
}

// The blank cells a shape asks for; false when what is left is not one piece of two cells or more.
bool Generator::ShapeBlanks(const NetworkParams& params) {
  int activeCount = 0;
  active_.assign(static_cast<size_t>(cells_), 1);
  for (int i = 0; i < cells_; ++i) {
    active_[static_cast<size_t>(i)] = params.shape(i / width_, i % width_) ? 0 : 1;
    activeCount += active_[static_cast<size_t>(i)];
  }
  return activeCount >= 2 && ActiveReached() == activeCount;
}

// The growing-tree method: extend from the newest cell (long corridors) or from a random one
// (bushy trees), as `straight` says.
void Generator::GrowTree(const NetworkParams& params, Rng& rng) {
  tree_.assign(static_cast<size_t>(cells_), 0);
  ++stamp_;
  list_.clear();
  seeds_.clear();
  // One tree from one random cell, or, with several sources, one from each source together.
  while (static_cast<int>(seeds_.size()) < sources_) {
    int start;
    do start = static_cast<int>(rng.Below(static_cast<uint32_t>(cells_)));
    while (!active_[static_cast<size_t>(start)] || mark_[static_cast<size_t>(start)] == stamp_);
    seeds_.push_back(start);
    list_.push_back(start);
    mark_[static_cast<size_t>(start)] = stamp_;
  }
  while (!list_.empty()) {
    size_t idx = rng.Chance(params.straight) ? list_.size() - 1 : rng.Below(static_cast<uint32_t>(list_.size()));
    if (params.allowCross && params.crossing > 0 && rng.Chance(params.crossing)) {
      // A tile with three links and room for a fourth, where there is one.
      for (size_t k = 0; k < list_.size(); ++k) {
        const int cell = list_[k];
        if (std::popcount(tree_[static_cast<size_t>(cell)]) != 3) continue;
        const int j = std::countr_zero(static_cast<unsigned>(~tree_[static_cast<size_t>(cell)] & 15));
        const int n = Neighbour(cell, j);
        if (n >= 0 && active_[static_cast<size_t>(n)] && mark_[static_cast<size_t>(n)] != stamp_) {
          idx = k;
          break;
        }
      }
    }
    const int cell = list_[idx];
    int sides[4], count = 0;
    if (params.allowCross || std::popcount(tree_[static_cast<size_t>(cell)]) < 3) {
      for (int j = 0; j < 4; ++j) {
        const int n = Neighbour(cell, j);
        if (n >= 0 && active_[static_cast<size_t>(n)] && mark_[static_cast<size_t>(n)] != stamp_) sides[count++] = j;
      }
    }
    if (count == 0) {
      list_[idx] = list_.back();
      list_.pop_back();
      continue;
    }
    const int j = sides[rng.Below(static_cast<uint32_t>(count))];
    const int n = Neighbour(cell, j);
    tree_[static_cast<size_t>(cell)] |= static_cast<SideMask>(1 << j);
    tree_[static_cast<size_t>(n)] |= static_cast<SideMask>(1 << FacingSide(j));
    mark_[static_cast<size_t>(n)] = stamp_;
    list_.push_back(n);
  }
}

void Generator::AddLink(int a, int side) {
  const int b = Neighbour(a, side);
  tree_[static_cast<size_t>(a)] |= static_cast<SideMask>(1 << side);
  tree_[static_cast<size_t>(b)] |= static_cast<SideMask>(1 << FacingSide(side));
}

void Generator::RemoveLink(int a, int side) {
  const int b = Neighbour(a, side);
  tree_[static_cast<size_t>(a)] &= static_cast<SideMask>(~(1 << side));
  tree_[static_cast<size_t>(b)] &= static_cast<SideMask>(~(1 << FacingSide(side)));
}

// One swap of links in every stalled region. A link that the tree lacks is added and another link
// of the loop it closes is dropped; a link it has is dropped and another link across the cut is
// added. Links between stalled cells are preferred for the second half, so the change stays where
// the solver needed help.
bool Generator::Repair(Rng& rng) {
  const Deducer& d = deducer_;
  auto unresolved = [&](int c) { return std::popcount(d.Candidates(c)) > 1; };
  ++stamp_;
  const uint32_t regionStamp = stamp_;
  bool any = false;
  for (int s = 0; s < cells_; ++s) {
    if (!unresolved(s) || mark_[static_cast<size_t>(s)] == regionStamp) continue;
    // Collect the region of stalled cells joined by unknown sides.
    std::vector<int>& region = order_;
    region.clear();
    list_.clear();
    list_.push_back(s);
    mark_[static_cast<size_t>(s)] = regionStamp;
    while (!list_.empty()) {
      const int c = list_.back();
      list_.pop_back();
      region.push_back(c);
      const SideMask unknown = static_cast<SideMask>(15 & ~d.KnownOpen(c) & ~d.KnownClosed(c));
      for (int j = 0; j < 4; ++j) {
        if (!(unknown & (1 << j))) continue;
        const int n = Neighbour(c, j);
        if (mark_[static_cast<size_t>(n)] == regionStamp) continue;
        mark_[static_cast<size_t>(n)] = regionStamp;
        list_.push_back(n);
      }
    }
    // Pick a random unknown side in the region.
    const int a = region[rng.Below(static_cast<uint32_t>(region.size()))];
    const SideMask unknown = static_cast<SideMask>(15 & ~d.KnownOpen(a) & ~d.KnownClosed(a));
    if (!unknown) continue;
    int sides[4], count = 0;
    for (int j = 0; j < 4; ++j)
      if (unknown & (1 << j)) sides[count++] = j;
    const int side = sides[rng.Below(static_cast<uint32_t>(count))];
    const int b = Neighbour(a, side);
    const bool linked = IsOpen(tree_[static_cast<size_t>(a)], side);

    // Walk the tree from a (without the link a-b when it is there), remembering the way back.
    seen_.assign(static_cast<size_t>(cells_), 0);
    parentCell_.assign(static_cast<size_t>(cells_), -1);
    parentSide_.assign(static_cast<size_t>(cells_), -1);
    list_.clear();
    list_.push_back(a);
    seen_[static_cast<size_t>(a)] = 1;
    for (size_t q = 0; q < list_.size(); ++q) {
      const int c = list_[q];
      if (!linked && c == b) break;
      for (int j = 0; j < 4; ++j) {
        if (!IsOpen(tree_[static_cast<size_t>(c)], j)) continue;
        if (linked && c == a && j == side) continue;
        const int n = Neighbour(c, j);
        if (seen_[static_cast<size_t>(n)]) continue;
        seen_[static_cast<size_t>(n)] = 1;
        parentCell_[static_cast<size_t>(n)] = c;
        parentSide_[static_cast<size_t>(n)] = j;
        list_.push_back(n);
      }
    }
    options_.clear();
    int preferred = 0;
    auto offer = [&](int cell, int j) {
      const int n = Neighbour(cell, j);
      if (unresolved(cell) && unresolved(n)) {
        options_.insert(options_.begin() + preferred, cell * 4 + j);
        ++preferred;
      } else {
        options_.push_back(cell * 4 + j);
      }
    };
    if (!linked) {
      // The loop closed by a-b: the tree path from b back to a.
      for (int c = b; c != a; c = parentCell_[static_cast<size_t>(c)]) {
        const int p = parentCell_[static_cast<size_t>(c)];
        if (p < 0) break;
        offer(p, parentSide_[static_cast<size_t>(c)]);
      }
    } else {
      // Links across the cut between a's part (seen) and b's part; with several trees, b's part
      // is b's own tree, so that no two sources come to share one.
      if (sources_ > 1) {
        farSide_.assign(static_cast<size_t>(cells_), 0);
        std::vector<int>& far = parentSide_;  // no longer needed for this repair
        far.assign(1, b);
        farSide_[static_cast<size_t>(b)] = 1;
        for (size_t q = 0; q < far.size(); ++q) {
          const int c = far[q];
          for (int j = 0; j < 4; ++j) {
            if (!IsOpen(tree_[static_cast<size_t>(c)], j) || (c == b && j == FacingSide(side))) continue;
            const int n = Neighbour(c, j);
            if (farSide_[static_cast<size_t>(n)]) continue;
            farSide_[static_cast<size_t>(n)] = 1;
            far.push_back(n);
          }
        }
      }
      for (int c : list_)
        for (int j = 0; j < 4; ++j) {
          const int n = Neighbour(c, j);
          if (n < 0 || !active_[static_cast<size_t>(n)] || seen_[static_cast<size_t>(n)]) continue;
          if (c == a && j == side) continue;
          if (sources_ > 1 && !farSide_[static_cast<size_t>(n)]) continue;
          offer(c, j);
        }
    }
    if (options_.empty()) continue;
    const int pool = preferred > 0 ? preferred : static_cast<int>(options_.size());
    const int pick = options_[rng.Below(static_cast<uint32_t>(pool))];
    if (linked) {
      RemoveLink(a, side);
      AddLink(pick / 4, pick % 4);
    } else {
      AddLink(a, side);
      RemoveLink(pick / 4, pick % 4);
    }
    any = true;
  }
  return any;
}

Network Generator::Make(const NetworkParams& params, Rng& rng) {
  width_ = params.width;
  height_ = params.height;
  cells_ = width_ * height_;
  neighbour_.assign(static_cast<size_t>(cells_ * 4), -1);
  puzzle_.width = width_;
  puzzle_.height = height_;
  puzzle_.wraps = params.wraps;
  for (int i = 0; i < cells_; ++i)
    for (int j = 0; j < 4; ++j) neighbour_[static_cast<size_t>(i * 4 + j)] = puzzle_.Neighbour(i, j);
  mark_.assign(static_cast<size_t>(cells_), 0);
  stamp_ = 0;
  const int maxRepairs = params.maxRepairs > 0 ? params.maxRepairs : 8 + cells_ / 2;
  Network out;
  if (cells_ < 2) return out;  // no network fits on a single cell
  // Wrapping a side of two joins the same two cells twice, so no tree there has one solution.
  if (params.wraps && (width_ < kMinWrappingSide || height_ < kMinWrappingSide)) return out;
  sources_ = std::max(params.sources, 1);
  if (params.shape && !ShapeBlanks(params)) return out;
  for (;;) {
    if (!params.shape) ChooseBlanks(params, rng);
    GrowTree(params, rng);
    int first = -1;
    bool spanning = true;
    for (int i = 0; i < cells_; ++i) {
      if (!active_[static_cast<size_t>(i)]) continue;
      if (first < 0) first = i;
      if (tree_[static_cast<size_t>(i)] == 0) spanning = false;
    }
    if (!spanning || first < 0) {
      if (++out.restarts >= params.maxRestarts && params.maxRestarts > 0) return Network{};
      continue;
    }
    puzzle_.types.assign(static_cast<size_t>(cells_), kTileRobot);
    // One source can stand anywhere while the solver works (every tile must reach it); several
    // stand where their trees grew from.
    if (sources_ == 1) puzzle_.types[static_cast<size_t>(first)] = kTileSource;
    for (int seed : sources_ > 1 ? seeds_ : std::vector<int>{})
      puzzle_.types[static_cast<size_t>(seed)] = kTileSource;
    for (int repairs = 0;; ++repairs) {
      puzzle_.masks = tree_;
      const SolveStatus status = deducer_.Solve(puzzle_);
      out.globalRounds += deducer_.GlobalRounds();
      if (status == SolveStatus::Solved) {
        out.repairs = repairs;
        // The source goes on a piece with two or more ends where there is one, so the robots are
        // all the ends of the network.
        int hubs = 0;
        for (int i = 0; i < cells_; ++i) hubs += std::popcount(tree_[static_cast<size_t>(i)]) >= 2;
        int source = sources_ > 1 ? seeds_[0] : first;
        if (hubs > 0 && sources_ == 1) {
          int pick = static_cast<int>(rng.Below(static_cast<uint32_t>(hubs)));
          for (int i = 0; i < cells_; ++i)
            if (std::popcount(tree_[static_cast<size_t>(i)]) >= 2 && pick-- == 0) {
              source = i;
              break;
            }
        }
        out.source = source;
        out.solution.width = width_;
        out.solution.height = height_;
        out.solution.wraps = params.wraps;
        out.solution.masks = tree_;
        out.solution.types.resize(static_cast<size_t>(cells_));
        for (int i = 0; i < cells_; ++i)
          out.solution.types[static_cast<size_t>(i)] =
              i == source || (sources_ > 1 && puzzle_.types[static_cast<size_t>(i)] == kTileSource)
                  ? kTileSource
                  : TypeForCell(tree_[static_cast<size_t>(i)]);
        return out;
      }
      if (status == SolveStatus::Contradiction) std::abort();  // the tree itself is a solution
      if (repairs >= maxRepairs || !Repair(rng)) break;
      if (!params.allowCross) {
        bool cross = false;
        for (int i = 0; i < cells_ && !cross; ++i) cross = tree_[static_cast<size_t>(i)] == 15;
        if (cross) break;
      }
    }
    if (++out.restarts >= params.maxRestarts && params.maxRestarts > 0) return Network{};
  }
}

std::vector<SideMask> Scramble(const Puzzle& solution, Rng& rng) {
  std::vector<SideMask> placed(solution.masks.size());
  bool turnable = false;
  for (SideMask m : solution.masks) turnable = turnable || DistinctRotations(m) > 1;
  if (!turnable) return solution.masks;
  for (;;) {
    bool moved = false;
    for (size_t i = 0; i < placed.size(); ++i) {
      const SideMask m = solution.masks[i];
      const int k = static_cast<int>(rng.Below(4));
      // The game takes a source's starting orientation from its unturned tile object, so a source
      // starts at angle 0 whatever the draw (the draw is still made, to keep the sequence simple).
      placed[i] = i < solution.types.size() && solution.types[i] == kTileSource ? CanonicalMask(ShapeOf(m))
                                                                                : ShiftClockwise(m, k);
      moved = moved || placed[i] != m;
    }
    if (moved) return placed;
  }
}

LevelData LevelOfBoard(const Network& net, const std::vector<SideMask>& placed) {
  const Puzzle& sol = net.solution;
  LevelData level;
  level.maxRow = sol.height - 1;
  level.maxColumn = sol.width - 1;
  level.wraps = sol.wraps;
  for (int i = 0; i < sol.Cells(); ++i) {
    const size_t u = static_cast<size_t>(i);
    LevelTileData t;
    t.indexRow = i / sol.width;
    t.indexColumn = i % sol.width;
    t.type = sol.types[u];
    t.pathSide = FromMask(placed[u]);
    t.angle = t.type == kTileBlank ? 0 : AngleOfPattern(placed[u]);
    t.IsNet = t.type == kTileSource;
    level.tiles.push_back(t);
    // The solution angle is the one the fewest clockwise taps reach, so a hint asks for no more
    // turns than needed even on pieces whose pattern repeats.
    const int k = t.type == kTileBlank ? 0 : QuarterTurnsToPattern(placed[u], sol.masks[u]);
    level.RightRotation.push_back(static_cast<float>(TurnAngle(t.angle, k)));
  }
  return level;
}

std::string BoardLine(const Network& net, const std::vector<SideMask>& placed) {
  static const char hex[] = "0123456789abcdef";
  std::string line = std::to_string(net.solution.width) + "x" + std::to_string(net.solution.height) +
                     (net.solution.wraps ? "w:" : ":");
  for (SideMask m : placed) line += hex[m & 15];
  line += ':';
  line += std::to_string(net.source);
  line += '\n';
  return line;
}

namespace {

NetworkParams FullBoard(int width, int height, bool wraps) {
  NetworkParams params;
  params.width = width;
  params.height = height;
  params.wraps = wraps;
  return params;
}

}  // namespace

void GenerateBoards(long count, int width, int height, bool wraps, uint64_t seed,
                    const std::function<void(std::string_view)>& emit) {
  Rng rng(seed);
  Generator gen;
  const NetworkParams params = FullBoard(width, height, wraps);
  for (long n = 0; n < count; ++n) {
    const Network net = gen.Make(params, rng);
    emit(BoardLine(net, Scramble(net.solution, rng)));
  }
}

PlacedBoard BoardForPuzzle(int width, int height, bool wraps, uint64_t seed) {
  Rng rng(seed);
  Generator gen;
  PlacedBoard out;
  out.net = gen.Make(FullBoard(width, height, wraps), rng);
  out.placed = Scramble(out.net.solution, rng);
  return out;
}

}  // namespace gh::levelgen
