#include "board/levelgen/solver.h"

#include <array>
#include <bit>

namespace gh::levelgen {

namespace {

// Lookup tables over (pattern, turn set, known sides), built once. Turn sets only ever hold the
// distinct turns of a pattern.
struct Tables {
  std::array<std::array<SideMask, 4>, 16> turned{};     // [mask][k]
  std::array<uint8_t, 16> allTurns{};                   // [mask]
  std::array<std::array<SideMask, 16>, 16> andOf{};     // [mask][set]: sides open in every turn
  std::array<std::array<SideMask, 16>, 16> orOf{};      // [mask][set]: sides open in some turn
  std::array<std::array<std::array<uint8_t, 16>, 16>, 16> fits{};  // [mask][open][closed]

  Tables() {
    for (int m = 0; m < 16; ++m) {
      const int distinct = DistinctRotations(static_cast<SideMask>(m));
      allTurns[m] = static_cast<uint8_t>((1 << distinct) - 1);
      for (int k = 0; k < 4; ++k) turned[m][k] = ShiftClockwise(static_cast<SideMask>(m), k);
      for (int set = 0; set < 16; ++set) {
        SideMask a = 15, o = 0;
        for (int k = 0; k < 4; ++k)
          if (set & (1 << k)) {
            a &= turned[m][k];
            o |= turned[m][k];
          }
        andOf[m][set] = set ? a : 0;
        orOf[m][set] = o;
      }
      for (int open = 0; open < 16; ++open)
        for (int closed = 0; closed < 16; ++closed) {
          uint8_t ok = 0;
          for (int k = 0; k < distinct; ++k) {
            const SideMask p = turned[m][k];
            if ((p & open) == open && (p & closed) == 0) ok |= static_cast<uint8_t>(1 << k);
          }
          fits[m][open][closed] = ok;
        }
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

}  // namespace

const char* SolveStatusName(SolveStatus s) {
  switch (s) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Ambiguous: return "ambiguous";
    case SolveStatus::Contradiction: return "contradiction";
  }
  return "?";
}

bool Deducer::Resolved(int cell) const { return std::popcount(cand_[static_cast<size_t>(cell)]) == 1; }

std::vector<int> Deducer::UnresolvedCells() const {
  std::vector<int> out;
  for (int i = 0; i < cells_; ++i)
    if (std::popcount(cand_[static_cast<size_t>(i)]) > 1) out.push_back(i);
  return out;
}

std::vector<SideMask> Deducer::Solution() const {
  std::vector<SideMask> out(static_cast<size_t>(cells_));
  for (int i = 0; i < cells_; ++i) {
    const size_t u = static_cast<size_t>(i);
    out[u] = Resolved(i) ? T().andOf[mask_[u]][cand_[u]] : open_[u];
  }
  return out;
}

int Deducer::Find(int cell) {
  int r = cell;
  while (parent_[static_cast<size_t>(r)] != r) r = parent_[static_cast<size_t>(r)];
  while (parent_[static_cast<size_t>(cell)] != r) {
    const int next = parent_[static_cast<size_t>(cell)];
    parent_[static_cast<size_t>(cell)] = r;
    cell = next;
  }
  return r;
}

// A group with no unknown side left can never grow again; it is fine only if it can stand alone.
bool Deducer::Dead(int root) const {
  const size_t r = static_cast<size_t>(root);
  if (free_[r] != 0) return false;
  return src_[r] == 0 || (src_[r] == sources_ && size_[r] < active_);
}

bool Deducer::DecideOpen(int cell, int side) {
  const int n = neighbour_[static_cast<size_t>(cell * 4 + side)];
  if (n < 0) return Fail();
  open_[static_cast<size_t>(cell)] |= static_cast<SideMask>(1 << side);
  open_[static_cast<size_t>(n)] |= static_cast<SideMask>(1 << FacingSide(side));
  Push(n);
  const int a = Find(cell), b = Find(n);
  if (a == b) {
    if (loopRule_) return Fail();
    free_[static_cast<size_t>(a)] -= 2;
    return !Dead(a) || Fail();
  }
  // Where every solution is a forest of one tree per source, two sources never meet.
  if (loopRule_ && src_[static_cast<size_t>(a)] > 0 && src_[static_cast<size_t>(b)] > 0) return Fail();
  const size_t big = static_cast<size_t>(size_[static_cast<size_t>(a)] >= size_[static_cast<size_t>(b)] ? a : b);
  const size_t small = static_cast<size_t>(big == static_cast<size_t>(a) ? b : a);
  parent_[small] = static_cast<int>(big);
  size_[big] += size_[small];
  free_[big] += free_[small] - 2;
  src_[big] += src_[small];
  return !Dead(static_cast<int>(big)) || Fail();
}

bool Deducer::DecideClosed(int cell, int side) {
  const int n = neighbour_[static_cast<size_t>(cell * 4 + side)];
  closed_[static_cast<size_t>(cell)] |= static_cast<SideMask>(1 << side);
  if (n < 0) return true;
  closed_[static_cast<size_t>(n)] |= static_cast<SideMask>(1 << FacingSide(side));
  Push(n);
  const int a = Find(cell), b = Find(n);
  --free_[static_cast<size_t>(a)];
  --free_[static_cast<size_t>(b)];
  if (Dead(a) || Dead(b)) return Fail();
  return true;
}

// The whole-board rules for one cell: drop the turns that would close a loop (when loops are
// impossible) or close off a group that cannot stand alone.
uint8_t Deducer::GlobalRules(int cell, uint8_t cand) {
  const size_t u = static_cast<size_t>(cell);
  const SideMask unknown = static_cast<SideMask>(15 & ~open_[u] & ~closed_[u]);
  const int self = Find(cell);
  const bool closing = free_[static_cast<size_t>(self)] == std::popcount(unknown);
  if (!loopRule_ && !closing) return cand;
  std::array<int, 4> root{-1, -1, -1, -1};
  for (int j = 0; j < 4; ++j)
    if (unknown & (1 << j)) root[static_cast<size_t>(j)] = Find(neighbour_[u * 4 + static_cast<size_t>(j)]);
  const Tables& t = T();
  uint8_t keep = cand;
  for (int k = 0; k < 4; ++k) {
    if (!(cand & (1 << k))) continue;
    const SideMask opens = t.turned[mask_[u]][k] & unknown;
    bool repeat = false;
    int newFree = 0, newSize = size_[static_cast<size_t>(self)], newSrc = src_[static_cast<size_t>(self)];
    for (int j = 0; j < 4 && !repeat; ++j) {
      if (!(opens & (1 << j))) continue;
      const int r = root[static_cast<size_t>(j)];
      if (r == self) repeat = true;
      for (int q = 0; q < j; ++q)
        if ((opens & (1 << q)) && root[static_cast<size_t>(q)] == r) repeat = true;
      newFree += free_[static_cast<size_t>(r)] - 1;
      newSize += size_[static_cast<size_t>(r)];
      newSrc += src_[static_cast<size_t>(r)];
    }
    if (repeat || (loopRule_ && newSrc > 1)) {
      if (loopRule_) keep &= static_cast<uint8_t>(~(1 << k));
      continue;
    }
    if (closing && newFree == 0 && (newSrc == 0 || (newSrc == sources_ && newSize < active_)))
      keep &= static_cast<uint8_t>(~(1 << k));
  }
  if (keep != cand) ++wholeBoardSteps_;
  return keep;
}

bool Deducer::Process(int cell) {
  const size_t u = static_cast<size_t>(cell);
  const Tables& t = T();
  for (;;) {
    const SideMask m = mask_[u];
    uint8_t c = cand_[u] & t.fits[m][open_[u]][closed_[u]];
    if (std::popcount(c) > 1) c = GlobalRules(cell, c);
    if (!c) return Fail();
    if (c != cand_[u]) {
      if (std::popcount(c) == 1) --unresolved_;
      cand_[u] = c;
      deepestChain_ = std::max(deepestChain_, depth_);
    }
    const SideMask newOpen = t.andOf[m][c] & static_cast<SideMask>(~open_[u]);
    const SideMask newClosed = static_cast<SideMask>(~t.orOf[m][c] & 15 & ~closed_[u]);
    if (!newOpen && !newClosed) return true;
    for (int j = 0; j < 4; ++j) {
      if ((newOpen & (1 << j)) && !DecideOpen(cell, j)) return false;
      if ((newClosed & (1 << j)) && !DecideClosed(cell, j)) return false;
    }
  }
}

bool Deducer::RunQueue() {
  if (inWaves_) {
    // First in, first out: every cell is looked at one link after the cell that queued it, so
    // the longest chain counts the waves of deductions a player goes through.
    for (size_t head = 0; head < queue_.size(); ++head) {
      const int cell = queue_[head];
      queued_[static_cast<size_t>(cell)] = 0;
      depth_ = depthOf_[static_cast<size_t>(cell)];
      if (!Process(cell)) return false;
    }
    queue_.clear();
    return true;
  }
  while (!queue_.empty()) {
    const int cell = queue_.back();
    queue_.pop_back();
    queued_[static_cast<size_t>(cell)] = 0;
    depth_ = depthOf_[static_cast<size_t>(cell)];
    if (!Process(cell)) return false;
  }
  return true;
}

Difficulty Deducer::Measure(const Puzzle& puzzle) {
  inWaves_ = true;
  const SolveStatus status = Solve(puzzle);
  inWaves_ = false;
  return {status, deepestChain_, wholeBoardSteps_};
}

// The whole-board rules again for every open cell: groups change as sides are learnt far away.
bool Deducer::Sweep(bool& changed) {
  changed = false;
  for (int i = 0; i < cells_; ++i) {
    const size_t u = static_cast<size_t>(i);
    if (std::popcount(cand_[u]) < 2) continue;
    const uint8_t before = cand_[u];
    depth_ = 0;  // a whole-board rule starts a new line of thought
    if (!Process(i)) return false;
    if (cand_[u] != before) changed = true;
  }
  return true;
}

// With one source every group must reach it, so an unknown side that is the only link between two
// parts of the graph of groups (a bridge) must be open.
bool Deducer::Bridges(bool& changed) {
  changed = false;
  if (sources_ != 1) return true;
  node_.assign(static_cast<size_t>(cells_), -1);
  int nodes = 0;
  edgeFrom_.clear();
  std::vector<int>& ends = stack_;  // reused: pairs of node ids per edge
  ends.clear();
  for (int i = 0; i < cells_; ++i) {
    const size_t u = static_cast<size_t>(i);
    if (std::popcount(cand_[u]) < 2) continue;
    const SideMask unknown = static_cast<SideMask>(15 & ~open_[u] & ~closed_[u]);
    for (int j = 1; j <= 2; ++j) {  // right and bottom: each side once
      if (!(unknown & (1 << j))) continue;
      const int a = Find(i), b = Find(neighbour_[u * 4 + static_cast<size_t>(j)]);
      if (a == b) continue;
      for (int r : {a, b})
        if (node_[static_cast<size_t>(r)] < 0) node_[static_cast<size_t>(r)] = nodes++;
      ends.push_back(node_[static_cast<size_t>(a)]);
      ends.push_back(node_[static_cast<size_t>(b)]);
      edgeFrom_.push_back(i * 4 + j);
    }
  }
  if (nodes < 2) return true;
  const int edges = static_cast<int>(edgeFrom_.size());
  adjStart_.assign(static_cast<size_t>(nodes + 1), 0);
  for (int e = 0; e < edges; ++e) {
    ++adjStart_[static_cast<size_t>(ends[static_cast<size_t>(2 * e)] + 1)];
    ++adjStart_[static_cast<size_t>(ends[static_cast<size_t>(2 * e + 1)] + 1)];
  }
  for (int v = 0; v < nodes; ++v) adjStart_[static_cast<size_t>(v + 1)] += adjStart_[static_cast<size_t>(v)];
  adj_.assign(static_cast<size_t>(2 * edges), 0);
  iter_.assign(adjStart_.begin(), adjStart_.end() - 1);
  for (int e = 0; e < edges; ++e) {
    adj_[static_cast<size_t>(iter_[static_cast<size_t>(ends[static_cast<size_t>(2 * e)])]++)] = e;
    adj_[static_cast<size_t>(iter_[static_cast<size_t>(ends[static_cast<size_t>(2 * e + 1)])]++)] = e;
  }
  // Iterative depth-first search for bridges (low links), skipping only the edge used to arrive,
  // so parallel sides between the same two groups are never bridges.
  disc_.assign(static_cast<size_t>(nodes), -1);
  low_.assign(static_cast<size_t>(nodes), 0);
  iter_.assign(adjStart_.begin(), adjStart_.end() - 1);
  std::vector<int> path;   // (node, arriving edge) pairs
  std::vector<int> bridges;
  int time = 0;
  auto other = [&](int e, int v) {
    const int x = ends[static_cast<size_t>(2 * e)];
    return x == v ? ends[static_cast<size_t>(2 * e + 1)] : x;
  };
  path.push_back(0);
  path.push_back(-1);
  disc_[0] = low_[0] = time++;
  while (!path.empty()) {
    const int v = path[path.size() - 2], in = path.back();
    const size_t vs = static_cast<size_t>(v);
    if (iter_[vs] < adjStart_[vs + 1]) {
      const int e = adj_[static_cast<size_t>(iter_[vs]++)];
      if (e == in) continue;
      const int w = other(e, v);
      if (disc_[static_cast<size_t>(w)] < 0) {
        disc_[static_cast<size_t>(w)] = low_[static_cast<size_t>(w)] = time++;
        path.push_back(w);
        path.push_back(e);
      } else if (disc_[static_cast<size_t>(w)] < low_[vs]) {
        low_[vs] = disc_[static_cast<size_t>(w)];
      }
    } else {
      path.pop_back();
      path.pop_back();
      if (!path.empty()) {
        const size_t p = static_cast<size_t>(path[path.size() - 2]);
        if (low_[vs] < low_[p]) low_[p] = low_[vs];
        if (low_[vs] > disc_[p]) bridges.push_back(in);
      }
    }
  }
  if (time < nodes) return Fail();  // some group can no longer reach the rest
  depth_ = 0;
  for (int e : bridges) {
    const int from = edgeFrom_[static_cast<size_t>(e)];
    const int cell = from / 4, side = from % 4;
    if (open_[static_cast<size_t>(cell)] & (1 << side)) continue;
    ++wholeBoardSteps_;
    if (!DecideOpen(cell, side)) return false;
    Push(cell);
    changed = true;
  }
  return true;
}

SolveStatus Deducer::Solve(const Puzzle& p) {
  width_ = p.width;
  height_ = p.height;
  cells_ = p.Cells();
  const size_t n = static_cast<size_t>(cells_);
  neighbour_.assign(n * 4, -1);
  mask_.assign(n, 0);
  open_.assign(n, 0);
  closed_.assign(n, 0);
  cand_.assign(n, 0);
  queued_.assign(n, 0);
  depthOf_.assign(n, 0);
  parent_.resize(n);
  size_.assign(n, 1);
  free_.assign(n, 0);
  src_.assign(n, 0);
  queue_.clear();
  failed_ = false;
  globalRounds_ = deepestChain_ = wholeBoardSteps_ = depth_ = 0;
  active_ = sources_ = unresolved_ = 0;
  int ends = 0;
  const Tables& t = T();
  for (int i = 0; i < cells_; ++i) {
    const size_t u = static_cast<size_t>(i);
    parent_[u] = i;
    mask_[u] = p.masks[u] & 15;
    for (int j = 0; j < 4; ++j) neighbour_[u * 4 + static_cast<size_t>(j)] = p.Neighbour(i, j);
    cand_[u] = t.allTurns[mask_[u]];
    if (mask_[u] != 0) {
      ++active_;
      ends += std::popcount(mask_[u]);
      if (std::popcount(cand_[u]) > 1) ++unresolved_;
    }
    if (p.types[u] == kTileSource) {
      ++sources_;
      src_[u] = 1;
      if (mask_[u] == 0) failed_ = true;  // a source must have an open side
    }
  }
  // Sides off the board or toward a blank cell are closed from the start.
  for (int i = 0; i < cells_; ++i) {
    const size_t u = static_cast<size_t>(i);
    SideMask closed = 0;
    for (int j = 0; j < 4; ++j) {
      const int nb = neighbour_[u * 4 + static_cast<size_t>(j)];
      if (nb < 0 || mask_[static_cast<size_t>(nb)] == 0 || mask_[u] == 0) closed |= static_cast<SideMask>(1 << j);
    }
    closed_[u] = closed;
    free_[u] = mask_[u] ? 4 - std::popcount(closed) : 0;
    if (mask_[u]) Push(i);
  }
  // With exactly one join fewer than tiles per source, every solution is a forest of one tree per
  // source: a loop would leave a part without one.
  loopRule_ = sources_ >= 1 && ends == 2 * (active_ - sources_);
  if (active_ > 0 && sources_ == 0) failed_ = true;
  if (failed_) return status_ = SolveStatus::Contradiction;
  for (int i = 0; i < cells_; ++i)
    if (mask_[static_cast<size_t>(i)] && Dead(i)) return status_ = SolveStatus::Contradiction;

  for (;;) {
    if (!RunQueue()) return status_ = SolveStatus::Contradiction;
    if (unresolved_ == 0) break;
    ++globalRounds_;
    bool changed = false;
    if (!Sweep(changed)) return status_ = SolveStatus::Contradiction;
    if (changed || !queue_.empty()) continue;
    if (!Bridges(changed)) return status_ = SolveStatus::Contradiction;
    if (!changed && queue_.empty()) break;
  }
  status_ = unresolved_ == 0 ? SolveStatus::Solved : SolveStatus::Ambiguous;
  return status_;
}

}  // namespace gh::levelgen
