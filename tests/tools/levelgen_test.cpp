#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board/level_data.h"
#include "board/levelgen/generator.h"
#include "board/levelgen/solver.h"
#include "platform/png.h"
#include "tools/levelgen/counter.h"
#include "tools/levelgen/curve.h"
#include "tools/levelgen/levels.h"

namespace gh::levelgen {
namespace {

// The plainest possible oracle: every distinct turn of every tile, tried in row-major order with
// only the sides toward already placed tiles matched (on a wrapping board the last column's and
// the last row's far sides too), and the game's closed-circuit rule on each complete board.
// Returns the solutions found (up to `cap`).
std::vector<std::vector<SideMask>> BruteForce(const Puzzle& p, size_t cap = 16) {
  std::vector<std::vector<SideMask>> found;
  std::vector<SideMask> board(p.masks.size(), 0);
  const int w = p.width;
  auto place = [&](auto&& self, int i) -> void {
    if (found.size() >= cap) return;
    if (i == p.Cells()) {
      if (ClosedCircuit(board, p.types, p.MaxRow(), p.MaxColumn(), p.wraps)) found.push_back(board);
      return;
    }
    const SideMask m = p.masks[static_cast<size_t>(i)];
    for (int k = 0; k < DistinctRotations(m); ++k) {
      const SideMask t = ShiftClockwise(m, k);
      const int r = i / w, c = i % w;
      if (r > 0 && IsOpen(t, kSideTop) != IsOpen(board[static_cast<size_t>(i - w)], kSideBottom)) continue;
      if (c > 0 && IsOpen(t, kSideLeft) != IsOpen(board[static_cast<size_t>(i - 1)], kSideRight)) continue;
      if (p.wraps && c == w - 1 && w > 1 &&
          IsOpen(t, kSideRight) != IsOpen(board[static_cast<size_t>(i - c)], kSideLeft))
        continue;
      if (p.wraps && r == p.height - 1 && p.height > 1 &&
          IsOpen(t, kSideBottom) != IsOpen(board[static_cast<size_t>(c)], kSideTop))
        continue;
      board[static_cast<size_t>(i)] = t;
      self(self, i + 1);
    }
  };
  place(place, 0);
  return found;
}

struct HandCase {
  const char* name;
  std::vector<std::string> rows;
  SolveStatus status;
  int solutions;
};

// Hex digit per cell (bit 0 top, 1 right, 2 bottom, 3 left), S after the source's digit.
const HandCase kHandCases[] = {
    {"source and robot in a row", {"1S4"}, SolveStatus::Solved, 1},
    {"winding path", {"1S5c", "153"}, SolveStatus::Solved, 1},
    // The cross in the middle lets the two corners beside it swap.
    {"cross lets corners swap", {"2Sc4", "6f9", "138"}, SolveStatus::Ambiguous, 2},
    {"odd number of ends", {"1S11"}, SolveStatus::Contradiction, 0},
    {"robot with nowhere to go", {"1S", "0"}, SolveStatus::Contradiction, 0},
    {"straight on a one-wide board", {"1S", "5", "1"}, SolveStatus::Solved, 1},
    {"straight turned across a one-wide board", {"1S", "a", "1"}, SolveStatus::Solved, 1},
    {"loop needed around a source", {"6S3", "36"}, SolveStatus::Solved, 1},
    {"corner loop that cannot reach the source", {"33", "33", "11S"}, SolveStatus::Contradiction, 0},
};

TEST(LevelgenSolverTest, HandMadeBoards) {
  Deducer d;
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.name);
    const Puzzle p = PuzzleFromRows(c.rows);
    ASSERT_GT(p.Cells(), 0);
    EXPECT_EQ(d.Solve(p), c.status);
    const CountResult count = CountSolutions(p, 5);
    EXPECT_TRUE(count.complete);
    EXPECT_EQ(count.solutions, c.solutions);
    const auto brute = BruteForce(p);
    EXPECT_EQ(static_cast<int>(brute.size()), c.solutions);
    if (c.status == SolveStatus::Solved) {
      ASSERT_EQ(brute.size(), 1u);
      EXPECT_EQ(d.Solution(), brute[0]);
      EXPECT_TRUE(d.UnresolvedCells().empty());
    }
    if (c.status == SolveStatus::Ambiguous) {
      EXPECT_FALSE(d.UnresolvedCells().empty());
    }
  }
}

// Random boards made by opening random sides of a grid (loops, several pieces, blank cells), with
// a source in some or all pieces, then turned at random. The counter must agree with brute force;
// the solver may stall, but whatever it concludes must be true.
// On wrapping boards (the second round) sides across the edges open too.
TEST(LevelgenSolverTest, AgreesWithBruteForceOnRandomBoards) {
  Rng rng(99);
  Deducer d;
  for (bool wraps : {false, true}) {
    SCOPED_TRACE(wraps ? "wrapping" : "flat");
    int solved = 0, contradictions = 0, ambiguous = 0;
    for (int trial = 0; trial < 400; ++trial) {
      Puzzle p;
      p.width = 2 + static_cast<int>(rng.Below(3));
      p.height = 2 + static_cast<int>(rng.Below(2));
      p.wraps = wraps;
      p.masks.assign(static_cast<size_t>(p.Cells()), 0);
      const uint32_t openChance = 300 + rng.Below(500);
      for (int i = 0; i < p.Cells(); ++i) {
        for (int side : {kSideRight, kSideBottom}) {
          const int n = p.Neighbour(i, side);
          // On a two-wide wrapping board both sides between a pair are distinct sides.
          if (n < 0 || !rng.Chance(openChance)) continue;
          p.masks[static_cast<size_t>(i)] |= static_cast<SideMask>(1 << side);
          p.masks[static_cast<size_t>(n)] |= static_cast<SideMask>(1 << FacingSide(side));
        }
      }
      p.types.resize(p.masks.size());
      for (size_t i = 0; i < p.masks.size(); ++i) p.types[i] = TypeForCell(p.masks[i]);
      // One source, or a few.
      const int sources = 1 + static_cast<int>(rng.Below(2));
      for (int s = 0; s < sources; ++s) {
        const size_t i = rng.Below(static_cast<uint32_t>(p.Cells()));
        if (p.masks[i]) p.types[i] = kTileSource;
      }
      for (size_t i = 0; i < p.masks.size(); ++i)
        p.masks[i] = ShiftClockwise(p.masks[i], static_cast<int>(rng.Below(4)));
      SCOPED_TRACE(trial);
      const auto brute = BruteForce(p, 64);
      const CountResult count = CountSolutions(p, 64);
      ASSERT_TRUE(count.complete);
      ASSERT_EQ(count.solutions, static_cast<int>(brute.size()));
      // Measuring works in another order and must come to the same end.
      const Difficulty measured = d.Measure(p);
      const SolveStatus status = d.Solve(p);
      EXPECT_EQ(measured.status, status);
      bool choice = false;  // some tile can lie more than one way
      for (SideMask m : p.masks) choice = choice || DistinctRotations(m) > 1;
      if (status == SolveStatus::Solved) {
        EXPECT_EQ(measured.waves > 0, choice);
      }
      switch (status) {
        case SolveStatus::Solved:
          ++solved;
          ASSERT_EQ(brute.size(), 1u);
          EXPECT_EQ(d.Solution(), brute[0]);
          break;
        case SolveStatus::Contradiction:
          ++contradictions;
          EXPECT_TRUE(brute.empty());
          break;
        case SolveStatus::Ambiguous: ++ambiguous; break;
      }
    }
    // The mix must exercise every outcome.
    EXPECT_GT(solved, 20);
    EXPECT_GT(contradictions, 20);
    EXPECT_GT(ambiguous, 0);
  }
}

// The counter goes through every way the tiles can lie and finds the one solution alone.
void ExpectOneSolution(const Puzzle& placed) {
  const CountResult count = CountSolutions(placed, 2);
  EXPECT_TRUE(count.complete);
  EXPECT_EQ(count.solutions, 1);
}

// A spanning tree over the non-blank cells with one source and robots exactly at its ends.
void ExpectWellFormedNetwork(const Network& net) {
  const Puzzle& p = net.solution;
  int tiles = 0, ends = 0, sources = 0;
  for (int i = 0; i < p.Cells(); ++i) {
    const size_t u = static_cast<size_t>(i);
    if (p.masks[u] == 0) {
      EXPECT_EQ(p.types[u], kTileBlank);
      continue;
    }
    ++tiles;
    ends += std::popcount(static_cast<unsigned>(p.masks[u]));
    sources += p.types[u] == kTileSource;
    if (p.types[u] != kTileSource) {
      EXPECT_EQ(p.types[u] == kTileRobot, std::popcount(static_cast<unsigned>(p.masks[u])) == 1) << i;
      EXPECT_TRUE(PatternFitsType(p.types[u], p.masks[u])) << i;
    }
  }
  EXPECT_EQ(sources, 1);
  EXPECT_EQ(p.types[static_cast<size_t>(net.source)], kTileSource);
  EXPECT_EQ(ends, 2 * (tiles - 1));  // a tree: one join fewer than tiles
  EXPECT_TRUE(ClosedCircuit(p.masks, p.types, p.MaxRow(), p.MaxColumn(), p.wraps));
}

TEST(LevelgenGeneratorTest, NetworksAreTreesTheSolverSolvesAlone) {
  struct Case {
    NetworkParams params;
    int boards;
  };
  const Case cases[] = {
      {{2, 2, 0, 0, true, 0}, 20},  {{3, 3, 3, 900, false, 0}, 40},  {{5, 4, 4, 500, false, 0}, 40},
      {{8, 10, 0, 0, true, 0}, 20}, {{7, 9, 10, 1024, true, 0}, 20}, {{13, 13, 0, 0, true, 0}, 10},
  };
  Generator gen;
  Deducer d;
  Rng rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.params.width << "x" << c.params.height << " blanks " << c.params.blanks);
    for (int n = 0; n < c.boards; ++n) {
      const Network net = gen.Make(c.params, rng);
      ExpectWellFormedNetwork(net);
      int blanks = 0, crosses = 0;
      for (SideMask m : net.solution.masks) {
        blanks += m == 0;
        crosses += m == 15;
      }
      EXPECT_EQ(blanks, c.params.blanks);
      if (!c.params.allowCross) {
        EXPECT_EQ(crosses, 0);
      }
      Puzzle placed = net.solution;
      placed.masks = Scramble(net.solution, rng);
      EXPECT_NE(placed.masks, net.solution.masks);
      ASSERT_EQ(d.Solve(placed), SolveStatus::Solved);
      EXPECT_EQ(d.Solution(), net.solution.masks);
      if (c.params.width * c.params.height <= 30) {
        ExpectOneSolution(placed);
      }
    }
  }
}

// Networks of several sources are forests of one tree per source; boards shaped by blank cells keep
// exactly the shape's blanks. Both have one solution, which deduction alone finds.
TEST(LevelgenGeneratorTest, SeveralSourcesAndShapedBoardsHaveOneSolution) {
  struct Case {
    const char* name;
    int width, height, sources;
    std::function<bool(int, int)> shape;
  };
  const auto ring = [](int r, int c) { return r >= 2 && r <= 3 && c >= 2 && c <= 2; };
  const Case cases[] = {
      {"two sources", 5, 5, 2, nullptr},          {"three sources", 6, 6, 3, nullptr},
      {"two sources, wide", 6, 4, 2, nullptr},    {"a ring", 5, 6, 1, ring},
      {"a ring with two sources", 5, 6, 2, ring},
  };
  Generator gen;
  Deducer d;
  Rng rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkParams params;
    params.width = c.width;
    params.height = c.height;
    params.sources = c.sources;
    params.shape = c.shape;
    for (int n = 0; n < 12; ++n) {
      const Network net = gen.Make(params, rng);
      const Puzzle& p = net.solution;
      ASSERT_EQ(p.Cells(), c.width * c.height);
      int sources = 0, tiles = 0, ends = 0;
      for (int i = 0; i < p.Cells(); ++i) {
        const size_t u = static_cast<size_t>(i);
        if (c.shape) {
          EXPECT_EQ(p.masks[u] == 0, c.shape(i / p.width, i % p.width)) << i;
        }
        if (p.masks[u] == 0) continue;
        ++tiles;
        ends += std::popcount(static_cast<unsigned>(p.masks[u]));
        sources += p.types[u] == kTileSource;
      }
      EXPECT_EQ(sources, c.sources);
      EXPECT_EQ(ends, 2 * (tiles - c.sources));  // one tree per source
      EXPECT_TRUE(ClosedCircuit(p.masks, p.types, p.MaxRow(), p.MaxColumn(), p.wraps));
      Puzzle placed = p;
      placed.masks = Scramble(p, rng);
      ASSERT_EQ(d.Solve(placed), SolveStatus::Solved);
      EXPECT_EQ(d.Solution(), p.masks);
      ExpectOneSolution(placed);
      EXPECT_EQ(static_cast<int>(BruteForce(placed, 2).size()), 1);
    }
  }
}

// Most trees solve at once; the repair has to work for the rest. Big bushy boards need it often
// enough to see it happen.
TEST(LevelgenGeneratorTest, RepairedNetworksStayValid) {
  Generator gen;
  Rng rng(11);
  int repaired = 0;
  for (int n = 0; n < 300 && repaired < 5; ++n) {
    const Network net = gen.Make({13, 13, 0, 0, true, 0}, rng);
    if (net.repairs == 0) continue;
    ++repaired;
    ExpectWellFormedNetwork(net);
    Deducer d;
    EXPECT_EQ(d.Solve(net.solution), SolveStatus::Solved);
  }
  EXPECT_GT(repaired, 0);
}

TEST(LevelgenGeneratorTest, SameSeedSameBoards) {
  std::string a, b, c;
  GenerateBoards(30, 7, 9, false, 42, [&](std::string_view line) { a += line; });
  GenerateBoards(30, 7, 9, false, 42, [&](std::string_view line) { b += line; });
  GenerateBoards(30, 7, 9, false, 43, [&](std::string_view line) { c += line; });
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // "7x9:" + 63 hex digits + ":" + source index, one a line.
  const std::string first = a.substr(0, a.find('\n'));
  EXPECT_EQ(first.rfind("7x9:", 0), 0u);
  EXPECT_EQ(first.find(':', 4), 4u + 63u);
  std::set<std::string> distinct;
  size_t start = 0;
  for (size_t end; (end = a.find('\n', start)) != std::string::npos; start = end + 1)
    distinct.insert(a.substr(start, end - start));
  EXPECT_EQ(distinct.size(), 30u);
}

// Wrapping boards of the free-play sizes and the smallest and largest a code names: trees the
// solver solves alone, with one solution by the counter too, and wires across the edges.
TEST(LevelgenGeneratorTest, WrappingNetworksAreUniqueAndUseTheEdges) {
  struct Case {
    int width, height, boards;
  };
  const Case cases[] = {{5, 5, 20},  {7, 7, 10}, {9, 9, 6},   {8, 12, 4},
                        {10, 14, 3}, {4, 4, 20}, {16, 16, 3}, {4, 16, 4}};
  Generator gen;
  Deducer d;
  Rng rng(21);
  int crossing = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "w");
    NetworkParams params;
    params.width = c.width;
    params.height = c.height;
    params.wraps = true;
    for (int n = 0; n < c.boards; ++n) {
      const Network net = gen.Make(params, rng);
      ASSERT_TRUE(net.solution.wraps);
      ExpectWellFormedNetwork(net);
      const Puzzle& s = net.solution;
      bool usesEdge = false;
      for (int r = 0; r < s.height; ++r) usesEdge |= IsOpen(s.masks[static_cast<size_t>(r * s.width)], kSideLeft);
      for (int col = 0; col < s.width; ++col) usesEdge |= IsOpen(s.masks[static_cast<size_t>(col)], kSideTop);
      crossing += usesEdge;
      EXPECT_EQ(ClosedCircuit(s.masks, s.types, s.MaxRow(), s.MaxColumn()), !usesEdge);
      Puzzle placed = s;
      placed.masks = Scramble(s, rng);
      ASSERT_EQ(d.Solve(placed), SolveStatus::Solved);
      EXPECT_EQ(d.Solution(), s.masks);
      ExpectOneSolution(placed);
      // The same tiles on a flat board: a flat solution would be a second one on the wrapping board,
      // so where the solution crosses an edge the flat board has none.
      if (usesEdge) {
        Puzzle flat = placed;
        flat.wraps = false;
        EXPECT_NE(d.Solve(flat), SolveStatus::Solved);
        EXPECT_EQ(CountSolutions(flat, 2).solutions, 0);
      }
    }
  }
  EXPECT_GT(crossing, 50);
}

// A wrap across a side of two joins the same two cells twice: no such board is made, while three a
// side still gives boards with one solution.
TEST(LevelgenGeneratorTest, WrappingNeedsThreeCellsASide) {
  Generator gen;
  Rng rng(4);
  for (const auto& [width, height, made] :
       {std::tuple{2, 2, false}, {2, 6, false}, {6, 2, false}, {3, 3, true}, {3, 8, true}, {8, 3, true}}) {
    SCOPED_TRACE(::testing::Message() << width << "x" << height << "w");
    NetworkParams params;
    params.width = width;
    params.height = height;
    params.wraps = true;
    for (int n = 0; n < 10; ++n) {
      const Network net = gen.Make(params, rng);
      ASSERT_EQ(net.source >= 0, made);
      if (!made) continue;
      ExpectWellFormedNetwork(net);
      Puzzle placed = net.solution;
      placed.masks = Scramble(net.solution, rng);
      ExpectOneSolution(placed);
    }
  }
}

TEST(LevelgenGeneratorTest, SameSeedSameWrappingBoardsAndPuzzleBoards) {
  std::string a, b;
  GenerateBoards(5, 9, 9, true, 7, [&](std::string_view line) { a += line; });
  GenerateBoards(5, 9, 9, true, 7, [&](std::string_view line) { b += line; });
  EXPECT_EQ(a, b);
  std::string flat;
  GenerateBoards(5, 9, 9, false, 7, [&](std::string_view line) { flat += line; });
  EXPECT_NE(a, flat);
  EXPECT_EQ(a.rfind("9x9w:", 0), 0u);
  EXPECT_EQ(a.find(':', 5), 5u + 81u);
  // A puzzle code's board is the first board of its seed.
  const PlacedBoard p = BoardForPuzzle(9, 9, true, 7);
  EXPECT_EQ(BoardLine(p.net, p.placed), a.substr(0, a.find('\n') + 1));
  const PlacedBoard other = BoardForPuzzle(9, 9, true, 8);
  EXPECT_NE(BoardLine(other.net, other.placed), BoardLine(p.net, p.placed));
}

TEST(LevelgenGeneratorTest, AllowancesLeaveRoomBeyondTheLeastTapsThatGrowsWithTheDifficulty) {
  // The least taps themselves are board/board_state's LeastTaps (tests/board/board_state_test.cpp).
  for (int taps : {1, 7, 40, 150})
    for (int difficulty : {0, 1, 6, 20}) {
      SCOPED_TRACE(testing::Message() << taps << " taps, difficulty " << difficulty);
      for (GameType rules : {GameType::Relax, GameType::Step, GameType::TimeAndStep}) {
        EXPECT_GE(StepAllowance(taps, difficulty, rules), taps + 4);
        EXPECT_GT(StepAllowance(taps, difficulty + 1, rules), StepAllowance(taps, difficulty, rules));
        EXPECT_GT(StepAllowance(taps + 3, difficulty, rules), StepAllowance(taps, difficulty, rules));
      }
      // Where moves count, the room beyond the least taps is even, so the last move can win.
      EXPECT_EQ((StepAllowance(taps, difficulty, GameType::Step) - taps) % 2, 0);
      EXPECT_EQ((StepAllowance(taps, difficulty, GameType::TimeAndStep) - taps) % 2, 0);
      EXPECT_GT(TimeAllowance(taps, taps, difficulty), 2 * taps);
      EXPECT_GT(TimeAllowance(taps, taps, difficulty + 1), TimeAllowance(taps, taps, difficulty));
    }
}

// Counts the pixels of a column of the curve's upper band that are not background.
int ColumnHeight(const Image& image, int level) {
  int filled = 0;
  const int x = 16 + level * 5 + 1;
  for (int y = 17; y < 16 + 150; ++y)
    filled += !(image.at(x, y) == Rgba{250, 248, 242, 255}) && !(image.at(x, y) == Rgba{225, 222, 215, 255});
  return filled;
}

TEST(LevelgenCurveTest, ColumnsGrowWithTheMeasureAndSectionsKeepTheirColours) {
  const std::vector<CurvePoint> points = {{LevelType::Building, 1, 0, 6},
                                          {LevelType::Building, 4, 0, 6},
                                          {LevelType::Building, 4, 4, 6},
                                          {LevelType::Garden, 4, 0, 6}};
  const Image image = DrawCurve(points);
  ASSERT_FALSE(image.empty());
  EXPECT_LT(ColumnHeight(image, 0), ColumnHeight(image, 1));
  EXPECT_LT(ColumnHeight(image, 1), ColumnHeight(image, 2));  // whole-board steps stack on top
  EXPECT_EQ(ColumnHeight(image, 1), ColumnHeight(image, 3));
  const int bottom = 16 + 150 - 1;
  EXPECT_EQ(image.at(16 + 1 * 5 + 1, bottom), image.at(16 + 2 * 5 + 1, bottom));
  EXPECT_FALSE(image.at(16 + 1 * 5 + 1, bottom) == image.at(16 + 3 * 5 + 1, bottom));
}

// The picture in docs/levels.md is the one levelgen --curve draws of the shipped levels.
TEST(LevelgenCurveTest, TheDocumentedCurveIsTheShippedLevelsCurve) {
  const std::string dir = std::string(GRIDHAVEN_SOURCE_ASSETS) + "/levels";
  const Loaded<Catalogue> catalogue = LoadCatalogueFile(dir + "/catalogue.json");
  ASSERT_TRUE(catalogue) << catalogue.error;
  std::vector<CurvePoint> points;
  Deducer d;
  for (const auto& section : catalogue->sections)
    for (int32_t n = 0; n < section.maxLevel; ++n) {
      const Loaded<LevelData> level =
          LoadLevelFile(dir + "/" + LevelSceneName(LevelId{section.levelType, n}) + ".json");
      ASSERT_TRUE(level) << level.error;
      const Puzzle puzzle = PuzzleOf(*level);
      const Difficulty measured = d.Measure(puzzle);
      ASSERT_EQ(measured.status, SolveStatus::Solved);
      int tiles = 0;
      for (SideMask m : puzzle.masks) tiles += m != 0;
      points.push_back({section.levelType, measured.waves, measured.wholeBoardSteps, tiles});
    }
  const std::optional<Image> committed = ReadPng(std::string(GRIDHAVEN_SOURCE_ASSETS) + "/../docs/levels-curve.png");
  ASSERT_TRUE(committed);
  EXPECT_TRUE(committed->pixels == DrawCurve(points).pixels)
      << "docs/levels-curve.png is not what `levelgen --curve docs/levels-curve.png assets/levels` draws";
}

}  // namespace
}  // namespace gh::levelgen
