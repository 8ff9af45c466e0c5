// Laying out one long word with the real font (SDL_ttf), as the SDL backend measures every
// text: FitFontSize in a dialog body (980 x 600 units at half a pixel a unit, sizes 20 to 60),
// every line cut between letters. The time must grow with the word's length, not its square.
//
//   build/bench/sdl_text_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_text.h"

namespace {

void BM_LongWordRealFont(benchmark::State& state) {
  std::string word;
  for (int64_t i = 0; i < state.range(0); ++i) word.push_back(static_cast<char>('a' + i % 26));
  std::vector<gh::TextLine> scratch;
  for (auto _ : state) {
    // Fonts of their own for each layout: the measurer keeps the widths it measured, and a
    // layout it has seen before would cost nothing.
    state.PauseTiming();
    auto fonts = std::make_unique<gh::sdl::SdlFonts>();
    if (!fonts->Open(GRIDHAVEN_FONT_FILE, GRIDHAVEN_BOLD_FONT_FILE)) {
      state.SkipWithError("the font does not open");
      return;
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(gh::FitFontSize(*fonts, word, 20, 60, 980, 600, 0.5f, false, {}, true, scratch));
    state.PauseTiming();
    fonts.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongWordRealFont)->RangeMultiplier(4)->Range(5000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
