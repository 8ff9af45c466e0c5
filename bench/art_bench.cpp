// What making the art costs: the sprites a phone screen (1080 x 1920) needs, every
// effect, and each music loop. Run on purpose: build-dir/bench/art_bench.

#include <benchmark/benchmark.h>

#include "art/palette.h"
#include "art/sounds.h"
#include "art/sprites.h"

namespace gh {
namespace {

// Each sprite at the height a phone screen shows it (SpriteInfo::phoneHeight), every step.
size_t RenderAll(const Palette& pal, bool sectionOnly) {
  size_t pixels = 0;
  for (int i = 0; i < kSpriteCount; ++i) {
    auto id = static_cast<SpriteId>(i);
    const SpriteInfo& info = GetSpriteInfo(id);
    if (sectionOnly && !info.perSection) continue;
    for (int step = 0; step < info.steps; ++step) {
      Image img = RenderSprite(id, info.phoneHeight, pal, step);
      pixels += img.pixels.size();
      benchmark::DoNotOptimize(img.pixels.data());
    }
  }
  return pixels;
}

// Every sprite once, in the menu palette.
void BM_EverySpriteOnce(benchmark::State& state) {
  size_t pixels = 0;
  for (auto _ : state) pixels = RenderAll(MenuPalette(), false);
  state.counters["Mpixels"] = static_cast<double>(pixels) / 1e6;
}
BENCHMARK(BM_EverySpriteOnce)->Unit(benchmark::kMillisecond);

// The sprites that differ per section (cards, emblems, map areas, upgrade steps), for all five.
void BM_SectionSprites(benchmark::State& state) {
  for (auto _ : state)
    for (LevelType t : kAllLevelTypes) RenderAll(PaletteFor(t), true);
}
BENCHMARK(BM_SectionSprites)->Unit(benchmark::kMillisecond);

// The board cells a level needs, at the tile size of 8, 6 and 3 columns.
void BM_BoardCells(benchmark::State& state) {
  const int tile = static_cast<int>(state.range(0));
  for (auto _ : state)
    for (int i = 0; i <= static_cast<int>(SpriteId::TutorialBox); ++i) {
      Image img = RenderSprite(static_cast<SpriteId>(i), tile, PaletteFor(LevelType::Factory));
      benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_BoardCells)->Arg(135)->Arg(180)->Arg(360)->Unit(benchmark::kMillisecond);

// A level's background at the size a 1080 x 1920 window draws it (it reaches past the
// screen's bottom): made again at every window size never seen before.
void BM_LevelBackground(benchmark::State& state) {
  for (auto _ : state) {
    Image img = RenderSpriteSized(SpriteId::LevelBackground, 1080, 2700, PaletteFor(LevelType::Science));
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
BENCHMARK(BM_LevelBackground)->Unit(benchmark::kMillisecond);

void BM_AllEffects(benchmark::State& state) {
  for (auto _ : state)
    for (SoundType t : kAllSoundCues) {
      SoundClip c = SynthesizeEffect(t);
      benchmark::DoNotOptimize(c.samples.data());
    }
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
  auto cue = static_cast<SoundType>(state.range(0));
  for (auto _ : state) {
    SoundClip c = SynthesizeMusic(cue);
    benchmark::DoNotOptimize(c.samples.data());
  }
  state.SetLabel(std::string(SoundTypeName(cue)));
}
BENCHMARK(BM_Music)
    ->Arg(static_cast<int>(SoundType::BackgroundGeneral))
    ->Arg(static_cast<int>(SoundType::Background))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
