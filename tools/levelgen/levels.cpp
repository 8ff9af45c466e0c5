#include "tools/levelgen/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>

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
};

constexpr SectionPlan kPlans[5] = {
    {3, 3, 5, 6, 300, 120, 900, 450, 800, 1150, false},  // Building
    {4, 4, 6, 7, 240, 100, 800, 350, 900, 1250, false},  // Garden
    {4, 5, 6, 8, 200, 80, 700, 250, 1000, 1350, true},   // Mining
    {5, 6, 7, 9, 150, 50, 600, 150, 1100, 1450, true},   // Factory
    {6, 7, 8, 10, 100, 0, 500, 0, 1200, 1550, true},     // Science
};

constexpr int kCandidates = 48;

// Rounded linear step from a (level 0) to b (level 39), in whole numbers so every machine agrees.
int Lerp(int a, int b, int n) {
  const int span = kLevelsPerSection - 1;
  if (b >= a) return a + ((b - a) * n * 2 + span) / (2 * span);
  return a - ((a - b) * n * 2 + span) / (2 * span);
}

struct Candidate {
  Network net;
  std::vector<SideMask> placed;
  int tiles = 0, robots = 0, taps = 0, turned = 0, rounds = 0;
};

Candidate Measure(Network net, Deducer& deducer) {
  Candidate c;
  c.net = std::move(net);
  for (size_t i = 0; i < c.net.solution.masks.size(); ++i) {
    if (c.net.solution.masks[i] == 0) continue;
    ++c.tiles;
    c.robots += c.net.solution.types[i] == kTileRobot;
  }
  deducer.Solve(c.net.solution);
  c.rounds = deducer.GlobalRounds();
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
  const size_t source = static_cast<size_t>(c.net.source);
  std::vector<int> turns(cells, 0), limit(cells, 0);
  int total = 0, most = 0, least = 0;
  for (size_t i = 0; i < cells; ++i) {
    if (i == source) {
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
    if (i == source) continue;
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
    c.placed[i] = i == source ? CanonicalMask(ShapeOf(solved[i])) : ShiftClockwise(solved[i], -turns[i]);
    c.turned += c.placed[i] != solved[i];
  }
}

LevelData BuildLevel(LevelType section, int number, const Candidate& c) {
  LevelData level = LevelOfBoard(c.net, c.placed);
  level.levelType = section;
  level.levelNumber = number;
  level.stepForLevel = StepAllowance(c.taps);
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
const Candidate* Choose(const std::vector<Candidate>& all, const Previous& prev, bool preferDepth) {
  std::vector<int> robots;
  for (const Candidate& c : all) robots.push_back(c.robots);
  std::sort(robots.begin(), robots.end());
  const int target = std::max(prev.robots, robots[robots.size() * 4 / 10]);
  const Candidate* best = nullptr;
  long bestScore = 0;
  for (const Candidate& c : all) {
    if (c.tiles < prev.tiles || c.robots < prev.robots) continue;
    long score = std::abs(c.robots - target) * 4L;
    if (preferDepth && c.rounds == 0) score += 3;
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best;
}

uint64_t LevelSeed(uint64_t seed, int section, int number) {
  return seed * 0x100000001B3ull + static_cast<uint64_t>(section) * 1000 + static_cast<uint64_t>(number);
}

[[noreturn]] void Broken(const LevelData& level, const std::string& what) {
  std::fprintf(stderr, "levelgen: made a broken level %s: %s\n", LevelSceneName(level.Id()).c_str(), what.c_str());
  std::abort();
}

}  // namespace

int32_t StepAllowance(int leastTaps) { return leastTaps + 5 + leastTaps / 2; }

int32_t TimeAllowance(int leastTaps, int tiles) { return 20 + 2 * leastTaps + tiles; }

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
    Previous prev;
    int prevCells = 0, prevBlanks = 0;
    for (int n = 0; n < kLevelsPerSection; ++n) {
      Rng rng(LevelSeed(seed, s, n));
      const bool tutorial = section == LevelType::Building && n == 0;
      NetworkParams params;
      params.width = Lerp(plan.columns0, plan.columns1, n);
      params.height = Lerp(plan.rows0, plan.rows1, n);
      const int cells = params.width * params.height;
      params.blanks = (cells * Lerp(plan.blanks0, plan.blanks1, n) + 500) / 1000;
      // Never fewer tiles, nor a larger share of blank cells, than the level before.
      params.blanks = std::min(params.blanks, std::max(0, cells - prev.tiles));
      if (prevCells > 0) params.blanks = std::min(params.blanks, prevBlanks * cells / prevCells);
      params.straight = static_cast<uint32_t>(Lerp(plan.straight0, plan.straight1, n));
      params.allowCross = plan.cross && !tutorial;
      std::vector<Candidate> all;
      const Candidate* chosen = nullptr;
      for (int batch = 0; batch < 20 && !chosen; ++batch) {
        for (int k = 0; k < kCandidates; ++k) all.push_back(Measure(gen.Make(params, rng), deducer));
        chosen = Choose(all, prev, s >= 2);
      }
      if (!chosen) {
        std::fprintf(stderr, "levelgen: no network for %s branches as much as the level before\n",
                     LevelSceneName({section, n}).c_str());
        std::abort();
      }
      Candidate pick = *chosen;
      const int wanted = std::max(prev.taps, (pick.tiles * Lerp(plan.taps0, plan.taps1, n) + 500) / 1000);
      ScrambleTo(pick, wanted, rng);
      // The guide needs at least three tiles to walk and should not drag on.
      for (int tries = 0; tutorial && (pick.turned < 3 || pick.turned > 5); ++tries) {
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
      prev = {pick.tiles, pick.taps, pick.robots};
      prevCells = cells;
      prevBlanks = cells - pick.tiles;
      controller.gameTypesPerLevel.push_back(GameTypeFor(section, n));
      controller.timePerLevel.push_back(TimeAllowance(pick.taps, pick.tiles));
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
