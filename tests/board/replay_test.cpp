// Replays every shipped level and a set of generated ones frame by frame with a fixed sequence of
// taps (a wrong turn, then the solution's taps at uneven gaps, a hint on some, too little time or
// too few moves on others) and holds what the level did against the figures recorded in
// tests/data/replay/figures.txt: the power of every tile in every frame (as one hash), the frame of
// the win, the stars, the moves counted, the cell a hint marked and the dialog left open.
//
// GRIDHAVEN_RECORD_REPLAY=1 writes the figures file afresh from the code under test instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "board/level_events.h"
#include "support/level_fixture.h"
#include "tools/levelgen/levels.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using testing::LevelFixture;

const fs::path kFigures = fs::path(GRIDHAVEN_TEST_DATA) / "replay" / "figures.txt";

struct Replayed {
  uint64_t power = 1469598103934665603ull;  // FNV-1a over every frame's tiles
  int winFrame = -1;
  int stars = -1;
  int moves = 0;
  int hintCell = -1;
  int dialog = 0;

  std::string Line(const std::string& name) const {
    return fmt::format("{} {:016x} {} {} {} {} {}", name, power, winFrame, stars, moves, hintCell, dialog);
  }
};

// How one replay plays: the rules and the limits it is given, and whether a hint is asked.
struct Plan {
  GameType game = GameType::Relax;
  int32_t seconds = 60;
  int32_t moves = 0;  // 0: the level's own allowance
  bool hint = false;
};

class Replayer {
 public:
  Replayer(const LevelData& level, const Plan& plan) : f_(plan.game, plan.seconds), level_(level) {
    // The fixture's catalogue answers for Building levels.
    level_.levelType = LevelType::Building;
    level_.levelNumber = 1;
    if (plan.moves > 0) level_.stepForLevel = plan.moves;
    won_ = Events<LevelWon>::Subscribe(f_.engine, [this](LevelWon& e) {
      out_.winFrame = frame_;
      out_.stars = e.result.levelStars;
    });
    f_.Load(level_);
    plan_ = plan;
  }

  Replayed Run() {
    const std::vector<SideMask> solved = levelgen::SolutionOf(level_);
    Frames(2);
    // A wrong turn first: the middle tile a quarter off, then the solution from there.
    const std::vector<Tile*>& tiles = f_.player->Tiles();
    if (!tiles.empty()) Tap(*tiles[tiles.size() / 2]);
    Frames(3);
    if (plan_.hint) {
      f_.player->GetTip(nullptr);
      out_.hintCell = HintCell();
      Frames(1);
    }
    int taps = 0;
    for (Tile* t : tiles) {
      const int64_t cell = t->Cell();
      if (cell < 0 || t->type == kTileBlank) continue;
      const int n = QuarterTurnsToPattern(t->Pattern(), solved[static_cast<size_t>(cell)]);
      for (int i = 0; i < n; ++i) {
        Tap(*t);
        Frames(taps++ % 3);
      }
    }
    Frames(20);
    out_.moves = f_.player->State().moves;
    out_.dialog = static_cast<int>(f_.Dialog());
    return out_;
  }

 private:
  int HintCell() const { return f_.player->MarkedCell(); }

  void Record() {
    ++frame_;
    for (Tile* t : f_.player->Tiles()) {
      const uint8_t bits = static_cast<uint8_t>((t->ShownPower() ? 1 : 0) | (t->ComputedPower() ? 2 : 0));
      for (uint8_t b : {bits, static_cast<uint8_t>(t->Pattern())}) {
        out_.power ^= b;
        out_.power *= 1099511628211ull;
      }
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      f_.engine.Step(1.0f / 60.0f);
      Record();
    }
  }
  void Tap(Tile& t) {
    Camera* cam = Camera::Main();
    const Vec2 screen = cam->WorldToScreen(t.object()->position(), f_.device.screenWidth, f_.device.screenHeight);
    f_.engine.input().PressPointer(screen);
    Frames(1);
    f_.engine.input().ReleasePointer(screen);
  }

  LevelFixture f_;
  LevelData level_;
  Plan plan_;
  Subscription won_;
  Replayed out_;
  int frame_ = 0;
};

// The plan of the i-th level of a set: its catalogue's rules, a hint on every third, and every
// fifth (from the second) with a clock or a move count too short to finish.
Plan PlanFor(const Catalogue& catalogue, const LevelData& level, int i) {
  Plan plan;
  if (const LevelController* section = catalogue.Find(level.levelType)) {
    const size_t n = static_cast<size_t>(level.levelNumber);
    if (n < section->gameTypesPerLevel.size()) plan.game = section->gameTypesPerLevel[n];
    if (n < section->timePerLevel.size() && section->timePerLevel[n] > 0) plan.seconds = section->timePerLevel[n];
  }
  plan.hint = i % 3 == 0;
  if (i % 5 == 1) {
    plan.seconds = 2;
    plan.moves = 3;
  }
  return plan;
}

std::map<std::string, std::string> ReadFigures() {
  std::map<std::string, std::string> out;
  std::ifstream in(kFigures);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    out[line.substr(0, line.find(' '))] = line;
  }
  return out;
}

// Replays the levels and compares each line with the recorded one (or records them).
void ReplayAll(const std::string& prefix, const Catalogue& catalogue, const std::vector<LevelData>& levels) {
  const bool record = std::getenv("GRIDHAVEN_RECORD_REPLAY") != nullptr;
  const std::map<std::string, std::string> figures = ReadFigures();
  std::vector<std::string> lines;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelData& level = levels[i];
    const std::string name = fmt::format("{}{}", prefix, LevelSceneName(level.Id()));
    const std::string line = Replayer(level, PlanFor(catalogue, level, static_cast<int>(i))).Run().Line(name);
    lines.push_back(line);
    if (record) continue;
    auto it = figures.find(name);
    ASSERT_NE(it, figures.end()) << "no figures recorded for " << name;
    EXPECT_EQ(line, it->second);
  }
  if (!record) return;
  // Records this set's lines in place of its old ones, keeping the other set's.
  std::map<std::string, std::string> all = figures;
  std::erase_if(all, [&](const auto& kv) { return kv.first.starts_with(prefix); });
  for (const std::string& line : lines) all[line.substr(0, line.find(' '))] = line;
  fs::create_directories(kFigures.parent_path());
  std::ofstream out(kFigures);
  out << "# name power-hash win-frame stars moves hint-cell dialog (tests/board/replay_test.cpp)\n";
  for (const auto& kv : all) out << kv.second << "\n";
}

TEST(Replay, EveryShippedLevelPlaysAsRecorded) {
  const fs::path dir = fs::path(GRIDHAVEN_SOURCE_ASSETS) / "levels";
  const Loaded<Catalogue> catalogue = LoadCatalogueFile(dir / "catalogue.json");
  ASSERT_TRUE(catalogue) << catalogue.error;
  std::vector<LevelData> levels;
  for (LevelType t : kAllLevelTypes)
    for (int n = 0; n < levelgen::kLevelsPerSection; ++n) {
      Loaded<LevelData> level = LoadLevelFile(dir / LevelFileName(LevelId{t, n}));
      ASSERT_TRUE(level) << level.error;
      levels.push_back(*level);
    }
  ReplayAll("shipped:", *catalogue, levels);
}

TEST(Replay, GeneratedLevelsPlayAsRecorded) {
  const levelgen::LevelSet set = levelgen::MakeShippedLevels(20261231);
  ASSERT_GE(set.levels.size(), 100u);
  ReplayAll("generated:", set.catalogue, set.levels);
}

}  // namespace
}  // namespace gh
