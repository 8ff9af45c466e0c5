// Checks every shipped level under assets/levels against the rules levels must keep, and that the
// committed files are exactly what the documented levelgen command makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "board/board_state.h"
#include "board/level_data.h"
#include "board/levelgen/solver.h"
#include "tools/levelgen/counter.h"
#include "tools/levelgen/levels.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using levelgen::kLevelsPerSection;

const fs::path kLevelDir = fs::path(GRIDHAVEN_SOURCE_ASSETS) / "levels";

// Opened as binary so that line endings are compared as they are on disk. A file that cannot be
// opened reads as empty text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the tests measure of one level.
struct Measures {
  // Here tiles counts the cells that are not blank, so tiles and blanks together make up the
  // level's tile list. The fewest taps that solve the level from its starting angles are in taps.
  int columns = 0, rows = 0, tiles = 0, blanks = 0, robots = 0, sources = 0, taps = 0;
};

class ShippedLevelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalogue_ = new Loaded<Catalogue>(LoadCatalogueFile(kLevelDir / "catalogue.json"));
    levels_ = new std::vector<LevelData>();
    errors_ = new std::vector<std::string>();
    for (LevelType t : kAllLevelTypes)
      for (int n = 0; n < kLevelsPerSection; ++n) {
        Loaded<LevelData> level = LoadLevelFile(kLevelDir / LevelFileName({t, n}));
        if (level) {
          levels_->push_back(*level);
        } else {
          errors_->push_back(level.error);
        }
      }
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    delete levels_;
    delete errors_;
  }

  // Walks the tile list once, adding each comparison as 0 or 1, then builds a board from the level
  // to get the least taps. It is worked out anew on each call.
  static Measures Measure(const LevelData& level) {
    Measures m;
    m.columns = level.Columns();
    m.rows = level.Rows();
    for (const LevelTileData& t : level.tiles) {
      m.tiles += t.type != kTileBlank;
      m.blanks += t.type == kTileBlank;
      m.robots += t.type == kTileRobot;
      m.sources += t.type == kTileSource;
    }
    m.taps = LeastTaps(BoardFromLevel(level));
    return m;
  }

  // Relies on the load order: sections by enum value, then level numbers from 0. Level 3 of the
  // section with value 2 sits at 2 * kLevelsPerSection + 3. Valid only once the full count has
  // been asserted.
  static const LevelData& Level(LevelType t, int n) {
    return (*levels_)[static_cast<size_t>(static_cast<int>(t) * kLevelsPerSection + n)];
  }

  static Loaded<Catalogue>* catalogue_;
  static std::vector<LevelData>* levels_;
  static std::vector<std::string>* errors_;
};

Loaded<Catalogue>* ShippedLevelsTest::catalogue_ = nullptr;
std::vector<LevelData>* ShippedLevelsTest::levels_ = nullptr;
std::vector<std::string>* ShippedLevelsTest::errors_ = nullptr;

TEST_F(ShippedLevelsTest, AllFilesLoadAndCarryTheirOwnNames) {
  ASSERT_TRUE(*catalogue_) << catalogue_->error;
  for (const std::string& e : *errors_) ADD_FAILURE() << e;
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  for (LevelType t : kAllLevelTypes)
    for (int n = 0; n < kLevelsPerSection; ++n) {
      // Also proves the indexing in Level, because a shifted or reordered list would return a
      // level with another type or number.
      EXPECT_EQ(Level(t, n).levelType, t);
      EXPECT_EQ(Level(t, n).levelNumber, n);
    }
}

TEST_F(ShippedLevelsTest, CatalogueRuleSetsAndTimes) {
  ASSERT_TRUE(*catalogue_) << catalogue_->error;
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  for (const LevelController& section : (*catalogue_)->sections) {
    SCOPED_TRACE(LevelTypeName(section.levelType));
    EXPECT_EQ(section.maxLevel, kLevelsPerSection);
    std::set<GameType> used(section.gameTypesPerLevel.begin(), section.gameTypesPerLevel.end());
    // Running out in TimeAndStep has no consequence, so no level uses it.
    EXPECT_EQ(used, (std::set<GameType>{GameType::Relax, GameType::Time, GameType::Step}));
    EXPECT_EQ(section.timePerLevel.size(), static_cast<size_t>(kLevelsPerSection));
  }
  const LevelController* building = (*catalogue_)->Find(LevelType::Building);
  ASSERT_NE(building, nullptr);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(building->gameTypesPerLevel[static_cast<size_t>(n)], GameType::Relax) << n;
}

TEST_F(ShippedLevelsTest, EveryLevelIsAFairPuzzleWithOneSolution) {
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  levelgen::Deducer deducer;
  for (const LevelData& level : *levels_) {
    SCOPED_TRACE(LevelSceneName(level.Id()));
    const Measures m = Measure(level);
    EXPECT_GE(m.columns, 3);
    EXPECT_GE(m.rows, 3);
    EXPECT_LE(m.columns, levelgen::kMaxShippedColumns);
    EXPECT_GE(m.sources, 1);
    EXPECT_LE(m.sources, 3);
    EXPECT_GE(m.robots, m.sources);

    const levelgen::Puzzle start = levelgen::PuzzleOf(level);
    const BoardState board = BoardFromLevel(level);
    const std::vector<SideMask> solved = SolutionPatterns(board);
    // The solution angles give a closed circuit; the starting position is not one.
    EXPECT_TRUE(ClosedCircuit(SolvedBoard(board), PowerView::Settled));
    EXPECT_FALSE(ClosedCircuit(board, PowerView::Settled));
    // Robots are the ends of the network, and one tree per source joins every tile (no loops to go
    // round, no two sources on one tree).
    int ends = 0;
    for (size_t i = 0; i < solved.size(); ++i) {
      ends += std::popcount(static_cast<unsigned>(solved[i]));
      if (start.types[i] != kTileSource) {
        EXPECT_EQ(start.types[i] == kTileRobot, std::popcount(static_cast<unsigned>(solved[i])) == 1) << i;
      }
    }
    EXPECT_EQ(ends, 2 * (m.tiles - m.sources));

    // Found by deduction alone, and no other solution exists (the counter searches everything).
    ASSERT_EQ(deducer.Solve(start), levelgen::SolveStatus::Solved);
    EXPECT_EQ(deducer.Solution(), solved);
    const levelgen::CountResult count = levelgen::CountSolutions(start, 2);
    EXPECT_TRUE(count.complete);
    EXPECT_EQ(count.solutions, 1);

    // Each solution angle is the one the fewest clockwise taps reach; allowances follow from them.
    for (size_t i = 0; i < level.tiles.size(); ++i) {
      const LevelTileData& t = level.tiles[i];
      const int right =
          static_cast<int>(level.RightRotation[static_cast<size_t>(t.indexRow * level.Columns() + t.indexColumn)]);
      const int turns = QuarterTurnsBetween(t.angle, right);
      const int distinct = DistinctRotations(ToMask(t.pathSide));
      EXPECT_LT(turns, distinct) << "tile " << i;
    }
    EXPECT_GT(m.taps, 0);
  }
}

// How hard the deduction solver finds a level: its waves with its whole-board steps counted twice.
int Hardness(const LevelData& level) {
  levelgen::Deducer deducer;
  const levelgen::Difficulty d = deducer.Measure(levelgen::PuzzleOf(level));
  EXPECT_EQ(d.status, levelgen::SolveStatus::Solved) << LevelSceneName(level.Id());
  return d.waves + 2 * d.wholeBoardSteps;
}

// The move and time allowances of every level follow its least taps, tiles and measured
// difficulty by the rule docs/levels.md gives, measured here from the files as the player gets
// them, and leave room for wrong turns that grows with the difficulty.
TEST_F(ShippedLevelsTest, AllowancesFollowTheMeasureWithRoomForWrongTurns) {
  ASSERT_TRUE(*catalogue_) << catalogue_->error;
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  for (const LevelController& section : (*catalogue_)->sections) {
    ASSERT_EQ(section.timePerLevel.size(), static_cast<size_t>(kLevelsPerSection));
    for (int n = 0; n < kLevelsPerSection; ++n) {
      const LevelData& level = Level(section.levelType, n);
      SCOPED_TRACE(LevelSceneName(level.Id()));
      const Measures m = Measure(level);
      const int score = Hardness(level);
      const int moves = level.stepForLevel;
      const int seconds = section.timePerLevel[static_cast<size_t>(n)];
      const bool countsMoves = CountsMoves(section.gameTypesPerLevel[static_cast<size_t>(n)]);
      const int room = 4 + m.taps / 3 + 2 * score;
      EXPECT_EQ(moves, m.taps + room + (countsMoves ? room % 2 : 0));
      EXPECT_EQ(seconds, 20 + 2 * m.taps + m.tiles + 4 * score);
      // A tap too many on a corner costs three more to bring it round again: the moves allow at
      // least one such slip, and two more taps for every point of difficulty.
      EXPECT_GE(moves - m.taps, 4 + 2 * score);
      // Wasted taps come in twos or fours: with an even room the last move can be the winning one.
      if (countsMoves) {
        EXPECT_EQ((moves - m.taps) % 2, 0);
      }
      // A brisk player finds and taps a tile a second; on top of that the time leaves every
      // tile a look and three seconds of thought for each point of difficulty.
      EXPECT_GE(seconds, m.taps + m.tiles + 3 * score);
    }
  }
}

// Within a section the boards grow and the measured difficulty rises, quarter by quarter, from a
// rest at the section's start below where the section before ended; across sections the levels
// get larger and need more taps. Town, the first section, also grows level by level.
TEST_F(ShippedLevelsTest, DifficultyGrowsWithinAndAcrossSections) {
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  constexpr int kQuarter = kLevelsPerSection / 4;
  std::vector<double> meanTiles, meanTaps;
  std::vector<int> firstArea, lastArea;
  double lastQuarterBefore = 0;
  for (LevelType t : kAllLevelTypes) {
    SCOPED_TRACE(LevelTypeName(t));
    double tiles = 0, taps = 0;
    std::array<double, 4> hardness{};
    Measures prev;
    for (int n = 0; n < kLevelsPerSection; ++n) {
      const Measures m = Measure(Level(t, n));
      tiles += m.tiles;
      taps += m.taps;
      hardness[static_cast<size_t>(n / kQuarter)] += Hardness(Level(t, n)) / static_cast<double>(kQuarter);
      if (n > 0) {
        SCOPED_TRACE(n);
        EXPECT_GE(m.columns * m.rows, prev.columns * prev.rows);
        if (t == LevelType::Building) {
          EXPECT_GE(m.tiles, prev.tiles);
          EXPECT_GE(m.taps, prev.taps);
          EXPECT_GE(m.robots, prev.robots);
          // The share of blank cells never grows.
          EXPECT_LE(m.blanks * prev.columns * prev.rows, prev.blanks * m.columns * m.rows);
        }
      }
      prev = m;
    }
    for (size_t q = 1; q < hardness.size(); ++q) EXPECT_GT(hardness[q], hardness[q - 1]) << "quarter " << q;
    if (t != LevelType::Building) {
      EXPECT_LT(Hardness(Level(t, 0)), lastQuarterBefore) << "no rest at the section's start";
    }
    lastQuarterBefore = hardness.back();
    const Measures first = Measure(Level(t, 0)), last = Measure(Level(t, kLevelsPerSection - 1));
    EXPECT_GT(last.tiles, first.tiles);
    EXPECT_GT(last.taps, first.taps);
    meanTiles.push_back(tiles / kLevelsPerSection);
    meanTaps.push_back(taps / kLevelsPerSection);
    firstArea.push_back(first.columns * first.rows);
    lastArea.push_back(last.columns * last.rows);
  }
  for (size_t s = 1; s < meanTiles.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_GT(meanTiles[s], meanTiles[s - 1]);
    EXPECT_GT(meanTaps[s], meanTaps[s - 1]);
    EXPECT_GE(firstArea[s], firstArea[s - 1]);
    EXPECT_GE(lastArea[s], lastArea[s - 1]);
  }
  EXPECT_EQ(firstArea[0], 9);  // the smallest boards are 3 x 3
}

// What a player meets on a board, for Town's lessons: counted on the solution, and the taps its
// tiles are away from it at the start.
struct Sights {
  int straights = 0, longestRun = 0, tees = 0, threeTaps = 0, waves = 0, wholeBoardSteps = 0;
  bool blankAmidTiles = false;  // a blank cell with a tile on each of its four sides
};

Sights SightsOf(const LevelData& level) {
  Sights s;
  const levelgen::Puzzle p = levelgen::PuzzleOf(level);
  const std::vector<SideMask> solved = levelgen::SolutionOf(level);
  auto at = [&](int cell) { return cell < 0 ? SideMask{0} : solved[static_cast<size_t>(cell)]; };
  for (int i = 0; i < p.Cells(); ++i) {
    const SideMask m = at(i);
    s.tees += std::popcount(static_cast<unsigned>(m)) == 3;
    if (m == 0) {
      bool amid = true;
      for (int j = 0; j < 4; ++j) amid = amid && at(p.Neighbour(i, j)) != 0;
      s.blankAmidTiles = s.blankAmidTiles || amid;
    }
    if (m != 0b0101 && m != 0b1010) continue;
    ++s.straights;
    int run = 1;
    for (int k = p.Neighbour(i, m == 0b0101 ? 2 : 1); at(k) == m; k = p.Neighbour(k, m == 0b0101 ? 2 : 1)) ++run;
    s.longestRun = std::max(s.longestRun, run);
  }
  for (const LevelTileData& t : level.tiles) {
    const int right =
        static_cast<int>(level.RightRotation[static_cast<size_t>(t.indexRow * level.Columns() + t.indexColumn)]);
    s.threeTaps += t.type != kTileBlank && QuarterTurnsBetween(t.angle, right) == 3;
  }
  levelgen::Deducer deducer;
  const levelgen::Difficulty d = deducer.Measure(p);
  s.waves = d.waves;
  s.wholeBoardSteps = d.wholeBoardSteps;
  return s;
}

// Town's first ten levels grow by a row or a column every level or two, and each brings one
// thing a player has not met before (docs/levels.md): none of the levels before it shows it.
TEST_F(ShippedLevelsTest, TownsFirstLevelsGrowFastAndBringOneThingEach) {
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  constexpr int kLessons = 10;
  int sameSize = 1;
  for (int n = 1; n < kLessons; ++n) {
    SCOPED_TRACE(n);
    const LevelData &before = Level(LevelType::Building, n - 1), &level = Level(LevelType::Building, n);
    const int wider = level.Columns() - before.Columns(), taller = level.Rows() - before.Rows();
    EXPECT_TRUE((wider == 0 && taller == 0) || (wider + taller == 1 && wider >= 0 && taller >= 0));
    sameSize = wider + taller == 0 ? sameSize + 1 : 1;
    EXPECT_LE(sameSize, 2) << "three levels of one size";
  }
  std::vector<Sights> sights;
  for (int n = 0; n < kLessons; ++n) sights.push_back(SightsOf(Level(LevelType::Building, n)));
  struct FirstAt {
    const char* what;
    int level;
    bool (*shows)(const Sights&);
  };
  const FirstAt firsts[] = {
      {"a straight piece", 1, [](const Sights& s) { return s.straights > 0; }},
      {"two straight pieces in line", 2, [](const Sights& s) { return s.longestRun >= 2; }},
      {"a T-piece", 3, [](const Sights& s) { return s.tees > 0; }},
      {"two T-pieces", 4, [](const Sights& s) { return s.tees >= 2; }},
      {"three tiles three taps from solved", 5, [](const Sights& s) { return s.threeTaps >= 3; }},
      {"three waves of deduction", 6, [](const Sights& s) { return s.waves >= 3; }},
      {"a blank cell amid tiles", 7, [](const Sights& s) { return s.blankAmidTiles; }},
      {"a whole-board step", 8, [](const Sights& s) { return s.wholeBoardSteps > 0; }},
  };
  for (const FirstAt& f : firsts) {
    SCOPED_TRACE(f.what);
    for (int n = 0; n < f.level; ++n) EXPECT_FALSE(f.shows(sights[static_cast<size_t>(n)])) << "already at " << n;
    EXPECT_TRUE(f.shows(sights[static_cast<size_t>(f.level)]));
    // The last lesson puts them all together.
    EXPECT_TRUE(f.shows(sights[kLessons - 1]));
  }
  // The first level that counts moves and the first with a clock keep their places, where the
  // one-time cards about their counters come.
  ASSERT_TRUE(*catalogue_) << catalogue_->error;
  const LevelController* town = (*catalogue_)->Find(LevelType::Building);
  ASSERT_NE(town, nullptr);
  const std::vector<GameType>& rules = town->gameTypesPerLevel;
  EXPECT_EQ(std::find(rules.begin(), rules.end(), GameType::Step) - rules.begin(), 5);
  EXPECT_EQ(std::find(rules.begin(), rules.end(), GameType::Time) - rules.begin(), 7);
}

// Each section after Town brings one idea, first alone at its first level, then mixed with plain
// levels: Garden boards shaped by blank cells (at least a fifth of the board), Mines two sources
// and later three, Factory crossings; Science's last ten levels wrap, and no other level does.
TEST_F(ShippedLevelsTest, EachSectionBringsItsIdea) {
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  auto crosses = [](const LevelData& level) {
    int n = 0;
    for (const LevelTileData& t : level.tiles) n += t.type == kTileCross;
    return n;
  };
  int shaped = 0, plainGarden = 0, threeSources = 0, oneSource = 0, crossing = 0;
  for (int n = 0; n < kLevelsPerSection; ++n) {
    SCOPED_TRACE(n);
    const Measures garden = Measure(Level(LevelType::Garden, n));
    if (garden.blanks * 5 >= garden.columns * garden.rows)
      ++shaped;
    else
      ++plainGarden;
    if (n % 2 == 0) {
      EXPECT_GE(garden.blanks * 5, garden.columns * garden.rows);
    }
    EXPECT_EQ(garden.sources, 1);
    const Measures mines = Measure(Level(LevelType::Mining, n));
    threeSources += mines.sources == 3;
    oneSource += mines.sources == 1;
    if (n >= 20) {
      EXPECT_GE(mines.sources, 2);
    }
    crossing += crosses(Level(LevelType::Factory, n)) > 0;
    for (LevelType t : {LevelType::Building, LevelType::Garden, LevelType::Factory, LevelType::Science})
      EXPECT_EQ(Measure(Level(t, n)).sources, 1);
    for (LevelType t : kAllLevelTypes)
      EXPECT_EQ(Level(t, n).wraps, t == LevelType::Science && n >= kLevelsPerSection - 10) << LevelTypeName(t);
  }
  EXPECT_EQ(Measure(Level(LevelType::Mining, 0)).sources, 2);
  EXPECT_GT(crosses(Level(LevelType::Factory, 0)), 0);
  EXPECT_GT(shaped, 0);
  EXPECT_GT(plainGarden, 0);
  EXPECT_GT(threeSources, 0);
  EXPECT_GT(oneSource, 0);
  EXPECT_GE(crossing, kLevelsPerSection / 2);
  for (int n = 0; n < kLevelsPerSection; ++n) {
    EXPECT_EQ(crosses(Level(LevelType::Building, n)), 0) << n;
    EXPECT_EQ(crosses(Level(LevelType::Garden, n)), 0) << n;
  }
}

// The guide walks at least three tiles, each of which has to be turned, outward from the source;
// a straight piece counts as right at either of its two angles, so none may start parallel.
TEST_F(ShippedLevelsTest, TutorialGuideWalksTilesThatNeedTurning) {
  ASSERT_EQ(levels_->size(), 5u * kLevelsPerSection);
  for (const LevelData& level : *levels_) {
    if (!(level.levelType == LevelType::Building && level.levelNumber == 0)) {
      EXPECT_FALSE(level.learnLevel.has_value()) << LevelSceneName(level.Id());
    }
  }
  const LevelData& tutorial = Level(LevelType::Building, 0);
  ASSERT_TRUE(tutorial.learnLevel.has_value());
  EXPECT_LE(tutorial.CellCount(), 16);
  const LearnLevelData& learn = *tutorial.learnLevel;
  ASSERT_GE(learn.tiles.size(), 3u);
  ASSERT_EQ(learn.tiles.size(), learn.rightRotation.size());
  const std::vector<SideMask> solved = SolutionPatterns(BoardFromLevel(tutorial));
  // Distance of every cell from the source along the solution.
  std::vector<int> distance(static_cast<size_t>(tutorial.CellCount()), -1);
  std::vector<int> queue;
  for (const LevelTileData& t : tutorial.tiles)
    if (t.type == kTileSource) queue.push_back(t.indexRow * tutorial.Columns() + t.indexColumn);
  ASSERT_EQ(queue.size(), 1u);
  distance[static_cast<size_t>(queue[0])] = 0;
  for (size_t q = 0; q < queue.size(); ++q) {
    const int i = queue[q], r = i / tutorial.Columns(), c = i % tutorial.Columns();
    for (int j = 0; j < 4; ++j) {
      if (!IsOpen(solved[static_cast<size_t>(i)], j)) continue;
      const int n = (r + kSideSteps[j].dRow) * tutorial.Columns() + c + kSideSteps[j].dColumn;
      if (distance[static_cast<size_t>(n)] >= 0) continue;
      distance[static_cast<size_t>(n)] = distance[static_cast<size_t>(i)] + 1;
      queue.push_back(n);
    }
  }
  std::set<std::pair<int, int>> seen;
  int lastDistance = 0;
  for (size_t k = 0; k < learn.tiles.size(); ++k) {
    SCOPED_TRACE(k);
    const auto [r, c] = learn.tiles[k];
    EXPECT_TRUE(seen.insert({r, c}).second);
    const int index = FindTile(tutorial, r, c);
    ASSERT_GE(index, 0);
    const LevelTileData& t = tutorial.tiles[static_cast<size_t>(index)];
    const size_t cell = static_cast<size_t>(r * tutorial.Columns() + c);
    EXPECT_NE(t.type, kTileBlank);
    EXPECT_NE(t.type, kTileCross);
    EXPECT_EQ(learn.rightRotation[k], tutorial.RightRotation[cell]);
    const int right = static_cast<int>(learn.rightRotation[k]);
    if (t.type == kTileStraight) {
      EXPECT_NE(t.angle % 180, right % 180);
    } else {
      EXPECT_NE(t.angle, right);
    }
    EXPECT_GE(distance[cell], lastDistance);
    lastDistance = distance[cell];
  }
}

TEST_F(ShippedLevelsTest, CommittedFilesAreExactlyWhatTheDocumentedCommandMakes) {
  const levelgen::LevelSet set = levelgen::MakeShippedLevels(levelgen::kShippedSeed);
  const fs::path temp =
      fs::temp_directory_path() / fmt::format("gridhaven-levels-{}", ::testing::UnitTest::GetInstance()->random_seed());
  fs::remove_all(temp);
  ASSERT_EQ(levelgen::WriteLevelSet(set, temp), "");
  std::set<std::string> expected;
  for (const auto& [name, text] : levelgen::LevelSetFiles(set)) {
    expected.insert(name);
    EXPECT_EQ(ReadText(temp / name), text) << name;
    EXPECT_EQ(ReadText(kLevelDir / name), text) << name << " differs from what levelgen makes";
  }
  EXPECT_EQ(expected.size(), 201u);
  std::set<std::string> committed;
  for (const auto& entry : fs::directory_iterator(kLevelDir))
    if (entry.path().extension() == ".json") committed.insert(entry.path().filename().string());
  EXPECT_EQ(committed, expected);
  fs::remove_all(temp);

  const std::string docs = ReadText(fs::path(GRIDHAVEN_SOURCE_ASSETS) / ".." / "docs" / "levels.md");
  EXPECT_NE(docs.find(fmt::format("levelgen --levels assets/levels --seed {}", levelgen::kShippedSeed)),
            std::string::npos);
}

// Every benchmark and measurement script plays the level named in bench/largest_level: a
// board with the most cells of all shipped levels, the first of them in play order.
TEST(ShippedLevels, TheBenchmarksLargestLevelIsTheFirstWithTheMostCells) {
  std::string named = ReadText(fs::path(GRIDHAVEN_SOURCE_ASSETS) / ".." / "bench" / "largest_level");
  while (!named.empty() && (named.back() == '\n' || named.back() == '\r')) named.pop_back();
  int most = 0;
  std::pair<int, int> first{0, 0};  // section, number of the first largest in play order
  std::string firstName;
  for (const auto& entry : fs::directory_iterator(kLevelDir)) {
    if (entry.path().filename() == "catalogue.json" || entry.path().extension() != ".json") continue;
    auto level = LoadLevelFile(entry.path());
    ASSERT_TRUE(static_cast<bool>(level)) << entry.path();
    const std::pair<int, int> order{static_cast<int>(level->levelType), level->levelNumber};
    if (level->CellCount() > most || (level->CellCount() == most && order < first)) {
      most = level->CellCount();
      first = order;
      firstName = LevelSceneName(level->Id());
    }
  }
  EXPECT_EQ(named, firstName) << "the largest boards have " << most << " cells";
}

}  // namespace
}  // namespace gh
