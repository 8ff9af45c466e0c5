/*
 * Counts the ways to turn a puzzle's tiles into a closed circuit, by a depth-first search over the
 * sets of turns still possible for each tile. CountSolutions checks the sizes, fills the sets and
 * starts Run, which shrinks them with Narrow, lets GroupsPossible reject dead branches, and only
 * then fixes one tile and recurses. A position with one turn left per tile is judged by
 * ClosedCircuit. The count stops at the limit, and complete turns false when the node budget runs
 * out.
 */
#include "tools/levelgen/counter.h"

#include <bit>
#include <vector>

namespace gh::levelgen {

namespace {

struct Search {
  const Puzzle& p;
  int limit;
  int64_t budget;
  int cells;
  bool tree = false;
  int active = 0, sources = 0;
  std::vector<int> neighbour;
  std::vector<uint8_t> distinct;  // number of distinct turns per cell
  CountResult result;

  SideMask Turned(int cell, int k) const { return ShiftClockwise(p.masks[static_cast<size_t>(cell)], k); }

  // Sides open in every turn of the set, where bit k stands for k quarter turns clockwise; OrOf
  // gives those open in at least one. A tile with one open side and two turns left yields no side
  // here and two there.
  SideMask AndOf(int cell, uint8_t set) const {
    SideMask a = 15;
    for (int k = 0; k < 4; ++k)
      if (set & (1 << k)) a &= Turned(cell, k);
    return a;
  }
  SideMask OrOf(int cell, uint8_t set) const {
    SideMask o = 0;
    for (int k = 0; k < 4; ++k)
      if (set & (1 << k)) o |= Turned(cell, k);
    return o;
  }

  // Keeps only turns whose every side can match its neighbour; false when some cell has none left.
  bool Narrow(std::vector<uint8_t>& cand) const {
    bool changed = true;
    // Dropping a turn can rule out turns of a tile already passed, so the sweep repeats until
    // nothing changes; sets only shrink, so it ends.
    while (changed) {
      changed = false;
      for (int i = 0; i < cells; ++i) {
        uint8_t keep = 0;
        for (int k = 0; k < 4; ++k) {
          if (!(cand[static_cast<size_t>(i)] & (1 << k))) continue;
          const SideMask pat = Turned(i, k);
          bool ok = true;
          for (int j = 0; j < 4 && ok; ++j) {
            const int n = neighbour[static_cast<size_t>(i * 4 + j)];
            const bool open = IsOpen(pat, j);
            if (n < 0) {
              ok = !open;
              continue;
            }
            const uint8_t nc = cand[static_cast<size_t>(n)];
            const int f = FacingSide(j);
            // An open side needs a neighbour that can still open towards it, a closed side one
            // that is not forced open.
            ok = open ? IsOpen(OrOf(n, nc), f) : !IsOpen(AndOf(n, nc), f);
          }
          if (ok) keep |= static_cast<uint8_t>(1 << k);
        }
        if (keep == 0) return false;
        if (keep != cand[static_cast<size_t>(i)]) {
          cand[static_cast<size_t>(i)] = keep;
          changed = true;
        }
      }
    }
    return true;
  }

  // Groups of tiles joined by sides open in every remaining turn: a loop where a tree is required,
  // or a group with no undecided side that cannot stand alone, ends the branch.
  bool GroupsPossible(const std::vector<uint8_t>& cand) const {
    std::vector<int> parent(static_cast<size_t>(cells));
    for (int i = 0; i < cells; ++i) parent[static_cast<size_t>(i)] = i;
    auto find = [&](int x) {
      while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
      return x;
    };
    for (int i = 0; i < cells; ++i) {
      const SideMask a = AndOf(i, cand[static_cast<size_t>(i)]);
      // Sides 1 and 2 meet each joint from one end only. That is enough after Narrow, which makes
      // a side forced open at one end forced at the other.
      for (int j = 1; j <= 2; ++j) {
        const int n = neighbour[static_cast<size_t>(i * 4 + j)];
        if (n < 0 || !IsOpen(a, j)) continue;
        const int x = find(i), y = find(n);
        if (x == y) {
          if (tree) return false;
        } else {
          parent[static_cast<size_t>(x)] = y;
        }
      }
    }
    std::vector<int> undecided(static_cast<size_t>(cells), 0), size(static_cast<size_t>(cells), 0),
        src(static_cast<size_t>(cells), 0);
    for (int i = 0; i < cells; ++i) {
      if (p.masks[static_cast<size_t>(i)] == 0) continue;
      const int r = find(i);
      const uint8_t c = cand[static_cast<size_t>(i)];
      undecided[static_cast<size_t>(r)] += std::popcount(static_cast<unsigned>(AndOf(i, c) ^ OrOf(i, c)));
      ++size[static_cast<size_t>(r)];
      src[static_cast<size_t>(r)] += p.types[static_cast<size_t>(i)] == kTileSource;
    }
    for (int r = 0; r < cells; ++r) {
      const size_t u = static_cast<size_t>(r);
      if (size[u] == 0 || undecided[u] != 0) continue;
      // A sealed group fails without a source, or when it holds all of them and tiles remain
      // outside: with 6 active tiles and one source, a sealed group of 4 would leave 2 unfed.
      if (src[u] == 0 || (src[u] == sources && size[u] < active)) return false;
    }
    return true;
  }

  // cand is a copy, so narrowing deeper down leaves this level's sets as they were for the next
  // turn to try.
  void Run(std::vector<uint8_t> cand) {
    if (result.solutions >= limit) return;
    if (++result.nodes > budget) {
      result.complete = false;
      return;
    }
    if (!Narrow(cand) || !GroupsPossible(cand)) return;
    // Fewest turns first keeps branching small; 5 is above the largest possible count of 4.
    int pick = -1, best = 5;
    for (int i = 0; i < cells; ++i) {
      const int n = std::popcount(cand[static_cast<size_t>(i)]);
      if (n > 1 && n < best) {
        best = n;
        pick = i;
      }
    }
    if (pick < 0) {
      std::vector<SideMask> masks;
      masks.reserve(cand.size());
      for (int i = 0; i < cells; ++i) masks.push_back(AndOf(i, cand[static_cast<size_t>(i)]));
      if (ClosedCircuit(masks, p.types, p.MaxRow(), p.MaxColumn(), p.wraps)) ++result.solutions;
      return;
    }
    const uint8_t options = cand[static_cast<size_t>(pick)];
    for (int k = 0; k < 4 && result.complete; ++k) {
      if (!(options & (1 << k))) continue;
      cand[static_cast<size_t>(pick)] = static_cast<uint8_t>(1 << k);
      Run(cand);
    }
  }
};

}  // namespace

CountResult CountSolutions(const Puzzle& puzzle, int limit, int64_t nodeBudget) {
  Search s{puzzle, limit, nodeBudget, puzzle.Cells(), false, 0, 0, {}, {}, {}};
  if (puzzle.Cells() == 0 || puzzle.masks.size() != static_cast<size_t>(puzzle.Cells()) ||
      puzzle.types.size() != puzzle.masks.size())
    return s.result;
  int ends = 0;
  s.neighbour.assign(static_cast<size_t>(s.cells * 4), -1);
  std::vector<uint8_t> cand(static_cast<size_t>(s.cells));
  for (int i = 0; i < s.cells; ++i) {
    const size_t u = static_cast<size_t>(i);
    for (int j = 0; j < 4; ++j) s.neighbour[u * 4 + static_cast<size_t>(j)] = puzzle.Neighbour(i, j);
    const SideMask m = puzzle.masks[u];
    // Two distinct turns give (1 << 2) - 1 = 3, meaning turns 0 and 1, so turns that look alike
    // are not counted twice.
    cand[u] = static_cast<uint8_t>((1 << DistinctRotations(m)) - 1);
    if (m) {
      ++s.active;
      ends += OpenSideCount(m);
    }
    s.sources += puzzle.types[u] == kTileSource;
  }
  // Every solution joins all tiles to the one source; with exactly one join fewer than tiles that
  // leaves no room for a loop.
  s.tree = s.sources == 1 && ends == 2 * (s.active - 1);
  s.Run(cand);
  return s.result;
}

}  // namespace gh::levelgen
