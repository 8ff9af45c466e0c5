// Laying texts out: breaking lines and fitting the font size, as a text widget with automatic
// sizing does it (FitFontSize tries several sizes, each a full BreakLines).
//
// - BM_LongWord/N: one word of N letters in a dialog body (980 x 600 units at half a pixel a
//   unit, sizes 20 to 60). Every line of it is cut between letters. The time must grow with N,
//   not with N squared.
// - BM_LargeResource: the shipped Language.xml made 40 times larger (every text repeated 40
//   times, so each is many lines long), parsed, and every text of every language fitted into
//   that box.
//
//   build/bench/text_bench --benchmark_filter=.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "localization/localization.h"
#include "platform/text_measure.h"

namespace {

constexpr float kBoxWidth = 980, kBoxHeight = 600, kPixelsPerUnit = 0.5f;

float Fit(std::string_view text, std::vector<gh::TextLine>& scratch) {
  return gh::FitFontSize(gh::TextMeasurer::Current(), text, 20, 60, kBoxWidth, kBoxHeight, kPixelsPerUnit, false, {},
                         true, scratch);
}

void BM_LongWord(benchmark::State& state) {
  std::string word;
  for (int64_t i = 0; i < state.range(0); ++i) word.push_back(static_cast<char>('a' + i % 26));
  std::vector<gh::TextLine> scratch;
  for (auto _ : state) benchmark::DoNotOptimize(Fit(word, scratch));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LongWord)->RangeMultiplier(2)->Range(5000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

// The shipped resource with every proposition's text repeated `times` times.
std::string LargeResource(int times) {
  std::ifstream in(GRIDHAVEN_ASSETS_DIR "/Language.xml", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string xml = s.str();
  std::string out;
  size_t pos = 0;
  const std::string open = "<proposition", close = "</proposition>";
  while (true) {
    size_t start = xml.find(open, pos);
    if (start == std::string::npos) break;
    size_t textStart = xml.find('>', start) + 1;
    size_t end = xml.find(close, textStart);
    out.append(xml, pos, textStart - pos);
    const std::string text = xml.substr(textStart, end - textStart);
    for (int i = 0; i < times; ++i) {
      if (i) out.push_back(' ');
      out += text;
    }
    pos = end;
  }
  out.append(xml, pos, std::string::npos);
  return out;
}

void BM_LargeResource(benchmark::State& state) {
  const std::string xml = LargeResource(40);
  std::vector<gh::TextLine> scratch;
  size_t texts = 0;
  for (auto _ : state) {
    gh::ParsedLanguageResource parsed = gh::ParseLanguageResource(xml);
    if (!parsed.ok()) {
      state.SkipWithError("the resource does not parse");
      return;
    }
    texts = 0;
    for (const gh::LanguageEntry& entry : parsed.entries)
      for (const auto& [key, text] : entry.texts) {
        benchmark::DoNotOptimize(Fit(text, scratch));
        ++texts;
      }
  }
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["resource_bytes"] = static_cast<double>(xml.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_LargeResource)->Unit(benchmark::kMillisecond);

}  // namespace
