#include "tools/levelgen/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>

#include "board/board_state.h"
#include "board/levelgen/generator.h"
#include "board/levelgen/solver.h"

namespace gh::levelgen {

namespace {

// How a section's levels change from its first level to its last. Sizes are columns x rows;
// fractions are per mille.
struct SectionPlan {
  int columns0, rows0, columns1, rows1;
  int blanks0, blanks1;      // share of blank cells
  int straight0, straight1;  // tendency to long runs (per 1024): few branches early on
  int taps0, taps1;          // least taps per tile wanted (per mille)
  bool cross;                // four-way pieces allowed
  int measure0, measure1;    // the difficulty wanted (Difficulty::Score); 0: chosen by
                             // branching alone (Town's own plan is below, kTownLessonSizes)
};

constexpr SectionPlan kPlans[5] = {
    {3, 3, 5, 6, 300, 120, 900, 450, 800, 1150, false, 0, 0},    // Building
    {4, 4, 6, 7, 240, 100, 800, 350, 900, 1250, false, 1, 7},    // Garden
    {4, 5, 6, 8, 200, 80, 700, 250, 1000, 1350, true, 2, 8},     // Mining
    {5, 6, 7, 9, 150, 50, 900, 600, 1100, 1450, true, 3, 10},    // Factory
    {6, 7, 8, 10, 100, 0, 500, 0, 1200, 1550, true, 3, 14},      // Science
};

// The shapes of Garden's shaped boards: blank cells that leave the rest in one piece, at least a
// fifth of the board.
enum class Shape { None, Cross, Flower, Ring };

bool BlankIn(Shape shape, int w, int h, int r, int c) {
  const bool corner = (r == 0 || r == h - 1) && (c == 0 || c == w - 1);
  switch (shape) {
    case Shape::None: return false;
    case Shape::Cross: {
      // A plus: a block cut from each corner.
      const int bw = std::max(1, w / 3), bh = std::max(1, h / 3);
      return (r < bh || r >= h - bh) && (c < bw || c >= w - bw);
    }
    case Shape::Flower: {
      // Petals: the corners and the middle of each edge cut away.
      const bool midRow = r == h / 2 || (h % 2 == 0 && r == h / 2 - 1);
      const bool midColumn = c == w / 2 || (w % 2 == 0 && c == w / 2 - 1);
      const bool edge = r == 0 || r == h - 1 || c == 0 || c == w - 1;
      return corner || (edge && (((r == 0 || r == h - 1) && midColumn) || ((c == 0 || c == w - 1) && midRow)));
    }
    case Shape::Ring: {
      // A hole in the middle, two cells of board around it, and the corners cut.
      const bool hole = r >= 2 && r < h - 2 && c >= 2 && c < w - 2;
      return corner || hole;
    }
  }
  return false;
}

// What each level brings besides size. Garden: boards shaped by blank cells, the first of them
// alone; Mines: two sources, then three; Factory: crossings and long straight runs. Every section
// mixes its idea with plain levels after introducing it.
struct Variant {
  Shape shape = Shape::None;
  int sources = 1;
  uint32_t crossing = 0;
  bool wraps = false;  // the board's opposite edges join
  // Levels of one kind are compared with each other for growth.
  int Kind() const { return static_cast<int>(shape) * 10 + sources + (crossing > 0 ? 100 : 0) + (wraps ? 1000 : 0); }
};

// Science ends on boards whose opposite edges join: its last ten levels wrap.
bool WrapsAt(LevelType section, int n) { return section == LevelType::Science && n >= kLevelsPerSection - 10; }

Variant VariantFor(LevelType section, int n, int w, int h);

// The level's variant, then the other shapes that blank at least a fifth of the board, then a
// plain level: what the generator tries in turn.
std::vector<Variant> VariantsFor(LevelType section, int n, int w, int h) {
  std::vector<Variant> out{VariantFor(section, n, w, h)};
  if (out[0].shape != Shape::None)
    for (Shape other : {Shape::Cross, Shape::Flower, Shape::Ring}) {
      if (other == out[0].shape) continue;
      Variant v = out[0];
      v.shape = other;
      out.push_back(v);
    }
  // Shapes that cut less than a fifth of the board are no shaped level.
  std::erase_if(out, [&](const Variant& v) {
    if (v.shape == Shape::None) return false;
    int blanks = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) blanks += BlankIn(v.shape, w, h, r, c);
    return blanks * 5 < w * h;
  });
  if (out.empty() || out[0].Kind() != Variant{}.Kind()) out.push_back(Variant{});
  return out;
}

Variant VariantFor(LevelType section, int n, int w, int h) {
  Variant v;
  switch (section) {
    case LevelType::Garden:
      if (n % 2 == 0) {
        const int side = std::min(w, h);
        constexpr Shape cycle[3] = {Shape::Cross, Shape::Flower, Shape::Ring};
        v.shape = cycle[(n / 2) % 3];
        if (v.shape == Shape::Ring && side < 6) v.shape = Shape::Flower;
        if (v.shape == Shape::Flower && side < 5) v.shape = Shape::Cross;
      }
      break;
    case LevelType::Mining:
      v.sources = n < 20 ? (n % 3 == 2 ? 1 : 2) : (n % 3 == 2 ? 2 : 3);
      break;
    case LevelType::Factory: v.crossing = n % 3 == 2 ? 0 : 1024; break;
    default: break;
  }
  v.wraps = WrapsAt(section, n);
  return v;
}

constexpr int kCandidates = 48, kBatches = 20;

// Rounded linear step from a (level 0) to b (level 39), in whole numbers so every machine agrees.
int Lerp(int a, int b, int n) {
  const int span = kLevelsPerSection - 1;
  if (b >= a) return a + ((b - a) * n * 2 + span) / (2 * span);
  return a - ((a - b) * n * 2 + span) / (2 * span);
}

struct Candidate {
  Network net;
  std::vector<SideMask> placed;
  int tiles = 0, robots = 0, taps = 0, turned = 0, rounds = 0, measure = 0, crosses = 0;
};

Candidate Measure(Network net, Deducer& deducer) {
  Candidate c;
  c.net = std::move(net);
  for (size_t i = 0; i < c.net.solution.masks.size(); ++i) {
    if (c.net.solution.masks[i] == 0) continue;
    ++c.tiles;
    c.robots += c.net.solution.types[i] == kTileRobot;
    c.crosses += c.net.solution.masks[i] == 15;
  }
  deducer.Solve(c.net.solution);
  c.rounds = deducer.GlobalRounds();
  const Difficulty d = deducer.Measure(c.net.solution);
  c.measure = d.Score();
  return c;
}

// The scramble of a shipped level: a random turn for every tile, then single turns added or taken
// back on random tiles until exactly `taps` clockwise taps solve the board (within what the pieces
// allow: a straight piece needs at most one, a cross none). The source is the exception: the game
// takes a source's starting orientation from its unturned tile object, so it always starts at
// angle 0, showing its shape's angle-0 pattern, and needs the turns from there to its solution.
void ScrambleTo(Candidate& c, int taps, Rng& rng) {
  const std::vector<SideMask>& solved = c.net.solution.masks;
  const size_t cells = solved.size();
  const std::vector<int32_t>& types = c.net.solution.types;
  auto isSource = [&](size_t i) { return types[i] == kTileSource; };
  std::vector<int> turns(cells, 0), limit(cells, 0);
  int total = 0, most = 0, least = 0;
  for (size_t i = 0; i < cells; ++i) {
    if (isSource(i)) {
      least = QuarterTurnsToPattern(CanonicalMask(ShapeOf(solved[i])), solved[i]);
      total += least;
      most += least;
      continue;
    }
    limit[i] = DistinctRotations(solved[i]) - 1;
    most += limit[i];
    // A turn of k taps away from solved: the tile shows the solved pattern turned back k times.
    turns[i] = limit[i] > 0 ? static_cast<int>(rng.Below(static_cast<uint32_t>(limit[i] + 1))) : 0;
    total += turns[i];
  }
  taps = std::clamp(taps, std::max(least, std::min(1, most)), most);
  while (total != taps) {
    const size_t i = rng.Below(static_cast<uint32_t>(cells));
    if (isSource(i)) continue;
    if (total < taps && turns[i] < limit[i]) {
      ++turns[i];
      ++total;
    } else if (total > taps && turns[i] > 0) {
      --turns[i];
      --total;
    }
  }
  c.placed.assign(cells, 0);
  c.taps = total;
  c.turned = 0;
  for (size_t i = 0; i < cells; ++i) {
    c.placed[i] = isSource(i) ? CanonicalMask(ShapeOf(solved[i])) : ShiftClockwise(solved[i], -turns[i]);
    c.turned += c.placed[i] != solved[i];
  }
}

LevelData BuildLevel(LevelType section, int number, const Candidate& c) {
  LevelData level = LevelOfBoard(c.net, c.placed);
  level.levelType = section;
  level.levelNumber = number;
  return level;
}

// The tutorial guide walks the tiles that need turning, outward from the source.
LearnLevelData GuideFor(const LevelData& level, const Candidate& c) {
  const Puzzle& sol = c.net.solution;
  LearnLevelData learn;
  std::vector<int> queue{c.net.source};
  std::vector<uint8_t> seen(static_cast<size_t>(sol.Cells()), 0);
  seen[static_cast<size_t>(c.net.source)] = 1;
  for (size_t q = 0; q < queue.size(); ++q) {
    const int i = queue[q];
    const size_t u = static_cast<size_t>(i);
    if (c.placed[u] != sol.masks[u]) {
      learn.tiles.push_back({i / sol.width, i % sol.width});
      learn.rightRotation.push_back(level.RightRotation[u]);
    }
    const int r = i / sol.width, col = i % sol.width;
    for (int j = 0; j < 4; ++j) {
      if (!IsOpen(sol.masks[u], j)) continue;
      const int n = (r + kSideSteps[j].dRow) * sol.width + col + kSideSteps[j].dColumn;
      if (seen[static_cast<size_t>(n)]) continue;
      seen[static_cast<size_t>(n)] = 1;
      queue.push_back(n);
    }
  }
  return learn;
}

struct Previous {
  int tiles = 0, taps = 0, robots = 0;
};

// Picks, among the networks with at least as many robots as the level before, the one nearest a
// low quantile of the pack, so branching climbs steadily instead of jumping with a lucky draw.
// Later sections prefer networks that need the whole-board rules. nullptr when none qualifies.
const Candidate* Choose(const std::vector<Candidate>& all, const Previous& prev, bool preferDepth, int measure,
                        bool crossings) {
  std::vector<int> robots;
  for (const Candidate& c : all) robots.push_back(c.robots);
  std::sort(robots.begin(), robots.end());
  const int target = std::max(prev.robots, robots[robots.size() * 4 / 10]);
  const Candidate* best = nullptr;
  long bestScore = 0;
  for (const Candidate& c : all) {
    if (c.tiles < prev.tiles || c.robots < prev.robots) continue;
    long score = std::abs(c.robots - target) * 4L;
    if (measure > 0) score = std::abs(c.robots - target) + std::abs(c.measure - measure) * 4L;
    if (preferDepth && c.rounds == 0) score += 3;
    if (crossings && c.crosses == 0) score += 100;  // a crossing level shows one
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best;
}

// Town, the first section, grows faster at its start than a straight line from its first board
// to its last: each of its first levels brings one thing a player has not met before, on a board
// a row or a column larger every level or two, and the rest grow on from there (docs/levels.md
// lists what each brings). Every Town level has the same few blank cells, so their share falls as
// the boards grow.
constexpr int kTownBlanks = 3;

// The boards of the tutorial and the lessons after it.
constexpr std::pair<int, int> kTownLessonSizes[] = {{3, 3}, {3, 3}, {3, 4}, {3, 4}, {4, 4},
                                                    {4, 4}, {4, 5}, {4, 5}, {5, 5}, {5, 5}};
constexpr int kTownLessonCount = static_cast<int>(std::size(kTownLessonSizes));
// After the lessons the boards keep the last lesson's width and gain a row halfway through the rest.
constexpr int kTownLastRows = 6;

bool TownLessonLevel(LevelType section, int n) {
  return section == LevelType::Building && n > 0 && n < kTownLessonCount;
}

// The board size of a level; Town's own, the other sections a straight line through the section.
std::pair<int, int> BoardSize(LevelType section, int n, const SectionPlan& plan) {
  if (section != LevelType::Building || n == 0)
    return {Lerp(plan.columns0, plan.columns1, n), Lerp(plan.rows0, plan.rows1, n)};
  if (n < kTownLessonCount) return kTownLessonSizes[n];
  const auto [columns, rows] = kTownLessonSizes[kTownLessonCount - 1];
  const bool secondHalf = (n - kTownLessonCount) * 2 >= kLevelsPerSection - kTownLessonCount;
  return {columns, secondHalf ? kTownLastRows : rows};
}

// The difficulty wanted (Difficulty::Score; 0: chosen by branching alone). After its lessons Town
// is chosen by the measure too, rising from where they leave off.
constexpr int kTownMeasure0 = 2, kTownMeasure1 = 6;

int MeasureWanted(LevelType section, int n, const SectionPlan& plan) {
  if (section == LevelType::Building && n > 0) return Lerp(kTownMeasure0, kTownMeasure1, n);
  return Lerp(plan.measure0, plan.measure1, n);
}

int BlanksWanted(LevelType section, int n, int cells, const SectionPlan& plan) {
  if (section == LevelType::Building && n > 0) return kTownBlanks;
  return (cells * Lerp(plan.blanks0, plan.blanks1, n) + 500) / 1000;
}

// What a player meets on a board, as far as Town's lessons go.
struct Traits {
  int straights = 0, straightRun = 0, tees = 0, waves = 0, wholeBoard = 0;
  bool innerBlank = false;  // a blank cell with a tile on each of its four sides
  int threeTaps = 0;        // tiles a quarter turn past their solved turn (three taps away)
};

Traits TraitsOf(const Puzzle& p, Deducer& deducer) {
  Traits t;
  auto at = [&](int cell) { return cell < 0 ? SideMask{0} : p.masks[static_cast<size_t>(cell)]; };
  for (int i = 0; i < p.Cells(); ++i) {
    const SideMask m = at(i);
    t.tees += std::popcount(static_cast<unsigned>(m)) == 3;
    if (m == 0) {
      bool inner = true;
      for (int j = 0; j < 4; ++j) inner = inner && at(p.Neighbour(i, j)) != 0;
      t.innerBlank = t.innerBlank || inner;
    }
    if (m != 0b0101 && m != 0b1010) continue;
    ++t.straights;
    const int along = m == 0b0101 ? 2 : 1;
    int run = 1;
    for (int k = p.Neighbour(i, along); at(k) == m; k = p.Neighbour(k, along)) ++run;
    t.straightRun = std::max(t.straightRun, run);
  }
  const Difficulty d = deducer.Measure(p);
  t.waves = d.waves;
  t.wholeBoard = d.wholeBoardSteps;
  return t;
}

// The thing Town's lesson `lesson` (1 on) brings. Lesson 5, the first level that counts moves, is
// about the scramble: tiles a quarter turn past their place cost three taps.
constexpr int kTownScrambleLesson = 5, kTownThings = 8;

bool Shows(int lesson, const Traits& t) {
  switch (lesson) {
    case 1: return t.straights > 0;     // a straight piece: two looks only
    case 2: return t.straightRun >= 2;  // straight pieces in line
    case 3: return t.tees > 0;          // a T-piece: the wire branches
    case 4: return t.tees >= 2;         // two of them
    case 5: return t.threeTaps >= 3;    // turns that cost three taps
    case 6: return t.waves >= 3;        // a chain of consequences
    case 7: return t.innerBlank;        // a hole inside the board (the first clock)
    case 8: return t.wholeBoard > 0;    // a step that needs the whole board
    default: return false;
  }
}

// Lesson n shows its own thing and nothing a later lesson brings; the last shows all of them.
// `scrambled`: whether the traits count the starting turns, or only the network.
bool Fits(int n, const Traits& t, bool scrambled) {
  for (int m = 1; m <= kTownThings; ++m) {
    if (m == kTownScrambleLesson && !scrambled) continue;
    const bool wanted = n > kTownThings || m == n;
    if (wanted ? !Shows(m, t) : m > n && Shows(m, t)) return false;
  }
  return true;
}

// A lesson level takes, of the networks that fit its lesson and do not shrink from the level
// before, the one with the fewest robots more than before and then the lowest measure: the
// lesson alone, no harder than it needs to be. One with more than one robot more than before
// only when the last batch is in. nullptr when none fits.
const Candidate* ChooseLesson(const std::vector<Candidate>& all, const Previous& prev, int n, Deducer& deducer,
                              bool lastBatch) {
  const Candidate* best = nullptr;
  long bestScore = 0;
  for (const Candidate& c : all) {
    if (c.tiles < prev.tiles || c.robots < prev.robots) continue;
    if (!Fits(n, TraitsOf(c.net.solution, deducer), false)) continue;
    const long score = (c.robots - prev.robots) * 100L + c.measure;
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best && (lastBatch || best->robots <= prev.robots + 1) ? best : nullptr;
}

// Whether a level's starting turns fit what it teaches: the tutorial's guide walks three to five
// tiles; a Town lesson level shows the cost of a turn only from the lesson that brings it.
bool StartFits(LevelType section, int n, const Candidate& c, Deducer& deducer) {
  if (section != LevelType::Building) return true;
  if (n == 0) return c.turned >= 3 && c.turned <= 5;
  if (n >= kTownLessonCount) return true;
  Traits t = TraitsOf(c.net.solution, deducer);
  for (size_t i = 0; i < c.placed.size(); ++i)
    t.threeTaps += c.placed[i] != 0 && QuarterTurnsToPattern(c.placed[i], c.net.solution.masks[i]) == 3;
  return Fits(n, t, true);
}

uint64_t LevelSeed(uint64_t seed, int section, int number) {
  return seed * 0x100000001B3ull + static_cast<uint64_t>(section) * 1000 + static_cast<uint64_t>(number);
}

[[noreturn]] void Broken(const LevelData& level, const std::string& what) {
  std::fprintf(stderr, "levelgen: made a broken level %s: %s\n", LevelSceneName(level.Id()).c_str(), what.c_str());
  std::abort();
}

}  // namespace

int32_t StepAllowance(int leastTaps, int difficulty, GameType rules) {
  int room = 4 + leastTaps / 3 + 2 * difficulty;
  // Taps beyond the least come in twos (a straight piece round once) or fours, so a win always
  // comes an even number of moves after the least: where moves are counted, an odd room would
  // leave the last move unusable.
  if (CountsMoves(rules)) room += room % 2;
  return leastTaps + room;
}

int32_t TimeAllowance(int leastTaps, int tiles, int difficulty) { return 20 + 2 * leastTaps + tiles + 4 * difficulty; }

GameType GameTypeFor(LevelType section, int levelNumber) {
  const int s = static_cast<int>(section);
  if (section == LevelType::Building && levelNumber < 5) return GameType::Relax;
  constexpr GameType cycle[3] = {GameType::Relax, GameType::Time, GameType::Step};
  return cycle[(levelNumber + s) % 3];
}

Puzzle PuzzleOf(const LevelData& level) {
  BoardState board = BoardFromLevel(level);
  Puzzle p;
  p.width = board.columns;
  p.height = board.rows;
  p.wraps = board.wraps;
  p.masks = std::move(board.patterns);
  p.types = std::move(board.types);
  return p;
}

std::vector<SideMask> SolutionOf(const LevelData& level) { return SolutionPatterns(BoardFromLevel(level)); }

int LeastTapsOf(const LevelData& level) { return LeastTaps(BoardFromLevel(level)); }

LevelSet MakeShippedLevels(uint64_t seed) {
  LevelSet set;
  Generator gen;
  Deducer deducer;
  for (LevelType section : kAllLevelTypes) {
    const int s = static_cast<int>(section);
    const SectionPlan& plan = kPlans[s];
    LevelController controller;
    controller.levelType = section;
    controller.maxLevel = kLevelsPerSection;
    // The level before of the same kind, and its share of blank cells.
    std::map<int, Previous> before;
    std::map<int, std::pair<int, int>> beforeCells;
    for (int n = 0; n < kLevelsPerSection; ++n) {
      Rng rng(LevelSeed(seed, s, n));
      const bool tutorial = section == LevelType::Building && n == 0;
      NetworkParams params;
      std::tie(params.width, params.height) = BoardSize(section, n, plan);
      const int cells = params.width * params.height;
      params.straight = static_cast<uint32_t>(Lerp(plan.straight0, plan.straight1, n));
      params.allowCross = plan.cross && !tutorial;
      std::vector<Candidate> all;
      const Candidate* chosen = nullptr;
      Previous* prevOfKind = nullptr;
      std::pair<int, int>* cellsOfKind = nullptr;
      // The level's idea first; a shape or several sources that leave no board the solver solves
      // alone give way to a plain level.
      const std::vector<Variant> tries = VariantsFor(section, n, params.width, params.height);
      for (size_t attempt = 0; attempt < tries.size() && !chosen; ++attempt) {
        const Variant& variant = tries[attempt];
        prevOfKind = &before[variant.Kind()];
        cellsOfKind = &beforeCells[variant.Kind()];
        const Previous& prev = *prevOfKind;
        const auto& [prevCells, prevBlanks] = *cellsOfKind;
        params.sources = variant.sources;
        params.crossing = variant.crossing;
        params.wraps = variant.wraps;
        params.maxRestarts = variant.Kind() != Variant{}.Kind() ? 400 : 0;
        params.shape = nullptr;
        if (variant.shape != Shape::None) {
          const int w = params.width, h = params.height;
          params.shape = [shape = variant.shape, w, h](int r, int c) { return BlankIn(shape, w, h, r, c); };
        }
        params.blanks = BlanksWanted(section, n, cells, plan);
        // Never fewer tiles, nor a larger share of blank cells, than the level of its kind before.
        params.blanks = std::min(params.blanks, std::max(0, cells - prev.tiles));
        if (prevCells > 0) params.blanks = std::min(params.blanks, prevBlanks * cells / prevCells);
        all.clear();
        for (int batch = 0; batch < kBatches && !chosen; ++batch) {
          for (int k = 0; k < kCandidates; ++k) {
            Network net = gen.Make(params, rng);
            if (net.source >= 0) all.push_back(Measure(std::move(net), deducer));
          }
          if (all.empty()) break;
          chosen = TownLessonLevel(section, n)
                       ? ChooseLesson(all, prev, n, deducer, batch + 1 == kBatches)
                       : Choose(all, prev, s >= 2, MeasureWanted(section, n, plan), variant.crossing > 0);
        }
      }
      if (!chosen) {
        std::fprintf(stderr, "levelgen: no network for %s branches as much as the level before\n",
                     LevelSceneName({section, n}).c_str());
        std::abort();
      }
      Previous& prev = *prevOfKind;
      auto& [prevCells, prevBlanks] = *cellsOfKind;
      Candidate pick = *chosen;
      const int wanted = std::max(prev.taps, (pick.tiles * Lerp(plan.taps0, plan.taps1, n) + 500) / 1000);
      ScrambleTo(pick, wanted, rng);
      for (int tries = 0; !StartFits(section, n, pick, deducer); ++tries) {
        if (tries > 1000) std::abort();
        ScrambleTo(pick, wanted, rng);
      }
      if (pick.taps < prev.taps) std::abort();
      LevelData level = BuildLevel(section, n, pick);
      if (tutorial) level.learnLevel = GuideFor(level, pick);
      if (auto problem = ValidateLevel(level)) Broken(level, *problem);
      const Puzzle puzzle = PuzzleOf(level);
      if (deducer.Solve(puzzle) != SolveStatus::Solved || deducer.Solution() != SolutionOf(level))
        Broken(level, "the solver does not find the solution alone");
      // The allowances follow the level as a player meets it: its least taps, its tiles and how
      // hard the deduction solver found it.
      const int difficulty = deducer.Measure(puzzle).Score();
      level.stepForLevel = StepAllowance(pick.taps, difficulty, GameTypeFor(section, n));
      prev = {pick.tiles, pick.taps, pick.robots};
      prevCells = cells;
      prevBlanks = cells - pick.tiles;
      controller.gameTypesPerLevel.push_back(GameTypeFor(section, n));
      controller.timePerLevel.push_back(TimeAllowance(pick.taps, pick.tiles, difficulty));
      set.levels.push_back(std::move(level));
    }
    set.catalogue.sections.push_back(std::move(controller));
  }
  return set;
}

std::vector<std::pair<std::string, std::string>> LevelSetFiles(const LevelSet& set) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("catalogue.json", CatalogueToJson(set.catalogue));
  for (const LevelData& level : set.levels) files.emplace_back(LevelFileName(level.Id()), LevelToJson(level));
  return files;
}

std::string WriteLevelSet(const LevelSet& set, const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fmt::format("{}: cannot create the folder: {}", dir.string(), ec.message());
  for (const auto& [name, text] : LevelSetFiles(set)) {
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) return fmt::format("{}: cannot be written", path.string());
  }
  return "";
}

}  // namespace gh::levelgen
