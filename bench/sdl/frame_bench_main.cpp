// Frame time of the level scene with the largest shipped board, through the SDL backend
// with SDL's software renderer at 1080 x 1920 (offscreen, so no display is needed).
//
//   LevelFrameDraw   build the draw list, execute it and let the renderer finish the pixels
//                    (SDL queues copies until a flush; what every frame that moves costs)
//   LevelFrameIdle   a whole frame of an untouched level: step, build, compare, no drawing
//   LevelFrameFull   a whole frame that draws: step, build, execute, present
//
// Goal: LevelFrameDraw under 8 ms (half a 60 Hz frame).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "board/level_data.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_renderer.h"
#include "scenes/game_scenes.h"

namespace {

struct Largest {
  std::string scene;
  int rows = 0, columns = 0;
};

Largest FindLargestLevel() {
  Largest best;
  for (const auto& entry : std::filesystem::directory_iterator(gh::AssetsDir() / "levels")) {
    if (entry.path().filename() == "catalogue.json" || entry.path().extension() != ".json") continue;
    auto level = gh::LoadLevelFile(entry.path());
    if (!level) continue;
    if (level->CellCount() > best.rows * best.columns) {
      best.scene = gh::LevelSceneName(level->Id());
      best.rows = level->Rows();
      best.columns = level->Columns();
    }
  }
  return best;
}

struct Fixture {
  gh::sdl::SdlGame game;
  std::unique_ptr<gh::Engine> engine;
  Largest level;
  bool ok = false;

  Fixture() {
    gh::SetLogSink([](gh::LogLevel level, std::string_view line) {
      if (level != gh::LogLevel::Info) fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    gh::sdl::SdlGameOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    if (!game.Open(options)) {
      fprintf(stderr, "%s\n", game.error().c_str());
      return;
    }
    game.buildDrawList = [](gh::Engine& e, int w, int h, gh::DrawList& l) { gh::BuildDrawList(e, w, h, l); };
    level = FindLargestLevel();
    engine = std::make_unique<gh::Engine>();
    gh::RegisterGameScenes(*engine);
    engine->LoadSceneNow("StartScene");
    for (int i = 0; i < 10; ++i) game.Frame(*engine, 1 / 60.0f, true);
    engine->LoadScene(level.scene);
    // Let the level settle (start-up routines, first textures).
    for (int i = 0; i < 180; ++i) game.Frame(*engine, 1 / 60.0f, true);
    ok = engine->activeSceneName() == level.scene;
    if (!ok) fprintf(stderr, "the level scene %s did not load\n", level.scene.c_str());
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void Label(benchmark::State& state, Fixture& f) {
  state.SetLabel(f.level.scene + " " + std::to_string(f.level.rows) + "x" + std::to_string(f.level.columns) +
                 " at " + std::to_string(f.game.drawableWidth()) + "x" + std::to_string(f.game.drawableHeight()));
}

void LevelFrameDraw(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.ok) return state.SkipWithError("no level scene");
  gh::DrawList list;
  for (auto _ : state) {
    list.Clear();
    gh::BuildDrawList(*f.engine, f.game.drawableWidth(), f.game.drawableHeight(), list);
    f.game.renderer().Execute(list);
    SDL_RenderFlush(f.game.sdlRenderer());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
  state.counters["sprites"] = f.game.renderer().stats().sprites;
  Label(state, f);
}

void LevelFrameIdle(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.ok) return state.SkipWithError("no level scene");
  for (auto _ : state) f.game.Frame(*f.engine, 1 / 60.0f, true);
  Label(state, f);
}

void LevelFrameFull(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.ok) return state.SkipWithError("no level scene");
  gh::DrawList list;
  for (auto _ : state) {
    f.engine->Step(1 / 60.0f);
    list.Clear();
    gh::BuildDrawList(*f.engine, f.game.drawableWidth(), f.game.drawableHeight(), list);
    f.game.renderer().Execute(list);
    SDL_RenderPresent(f.game.sdlRenderer());
  }
  Label(state, f);
}

BENCHMARK(LevelFrameDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelFrameIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelFrameFull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
