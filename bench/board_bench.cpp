// One frame of level play's board work: a tap that turns a tile, the passes after it,
// the frame's own pass and the closed-circuit test, on boards of 8 x 11 and 16 x 16.
//
// Run: build/bench/board_bench
#include <benchmark/benchmark.h>

#include "board/player.h"
#include "board/tile.h"
#include "board/win_check.h"
#include "board/wiring.h"
#include "flow/game_controller.h"
#include "platform/engine.h"
#include "progress/game_manager.h"
#include "scenes/level_scene.h"

namespace gh {
namespace {

// A comb: the top row carries power right from a source at (0, 0); every column hangs
// down from it and ends in a robot, so every tile is powered when solved.
LevelData Comb(int columns, int rows) {
  LevelData level;
  level.maxRow = rows - 1;
  level.maxColumn = columns - 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      SideMask m;
      int32_t type;
      if (r == 0) {
        m = static_cast<SideMask>((c > 0 ? 8 : 0) | (c < columns - 1 ? 2 : 0) | 4);
        type = c == 0 ? kTileSource : (OpenSideCount(m) == 3 ? kTileTee : kTileCorner);
      } else if (r == rows - 1) {
        m = 1;
        type = kTileRobot;
      } else {
        m = 1 | 4;
        type = kTileStraight;
      }
      LevelTileData t;
      t.indexRow = r;
      t.indexColumn = c;
      t.type = type;
      t.pathSide = FromMask(m);
      t.angle = AngleOfPattern(m);
      t.IsNet = type == kTileSource;
      level.tiles.push_back(t);
      level.RightRotation.push_back(static_cast<float>(t.angle));
    }
  }
  return level;
}

void BoardFrame(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  Engine engine;
  engine.BeginBatch();
  engine.CreateObject("GameManager")->AddComponent<GameManager>();
  engine.CreateObject("GameController")->AddComponent<GameController>();
  engine.EndBatch();
  LevelData level = Comb(columns, rows);
  engine.RegisterScene("Level", [&](Engine& e) { BuildLevelScene(e, level); });
  engine.LoadSceneNow("Level");
  engine.Step(1.0f / 60);
  Player* player = Player::instance.get();
  // A straight piece in the middle of the first column: each tap cuts or rejoins it.
  const Tile* tile = player->TileAt(rows / 2, 0);
  LevelState played = player->State();
  const size_t cell = static_cast<size_t>(tile->Cell());
  for (auto _ : state) {
    // The turn and the passes after it, the frame's own pass and the win check.
    benchmark::DoNotOptimize(StepFrame(played, 1.0f / 60, false, cell));
    played.phase = LevelPhase::Playing;  // a rejoined board is won: play on
  }
  state.counters["tiles"] = static_cast<double>(player->Tiles().size());
}
BENCHMARK(BoardFrame)->Args({8, 11})->Args({16, 16});

}  // namespace
}  // namespace gh
