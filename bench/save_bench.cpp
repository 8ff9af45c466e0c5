// Encoding and decoding a full save: five sections of 40 levels, all with stars, every
// dictionary filled. Goal: under 50 microseconds each.

#include <benchmark/benchmark.h>

#include "progress/data_holder.h"

namespace {

// Uses fixed values and dates instead of the clock, so both benchmarks work on the same state in
// every run.
gh::DataHolder FullState() {
  gh::DataHolder h;
  for (gh::LevelType t : gh::kAllLevelTypes) {
    h.maxLevelOpen[t] = 40;
    h.isSectionOpen[t] = true;
    h.achievementUnlocked[t] = 6;
    // Stars cycle through 1, 2, 3: level 0 gets 1, level 2 gets 3 and level 39 gets 1 again, so no
    // entry is zero.
    for (int level = 0; level < 40; ++level) h.levelStars[t][level] = 1 + level % 3;
  }
  h.gift = {{"daily", true}, {"welcome", false}};
  h.hearts = 5;
  h.score = 317;
  h.tutorial = h.intro = true;
  h.freeHint = 2;
  h.regenHeartsTimer = gh::TimeSpan::FromMinutes(17);
  h.shopAccess = gh::DateTime(2026, 12, 20, 10, 0, 0, gh::DateTimeKind::Local);
  h.moreStepAndTimeAccess = gh::DateTime(2026, 12, 21, 10, 0, 0, gh::DateTimeKind::Local);
  h.lastSaveTime = gh::DateTime(2026, 12, 23, 10, 0, 0, gh::DateTimeKind::Local);
  return h;
}

void BM_EncodeFullState(benchmark::State& state) {
  const gh::DataHolder h = FullState();
  const gh::SaveFormat format;
  // Declared outside the loop because clear() keeps the capacity: later iterations can reuse the
  // buffer instead of growing it from nothing each time.
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    gh::EncodeDataHolder(h, format, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Every iteration encodes the same state, so the size of the last output times the iteration
  // count gives the total bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeFullState)->Unit(benchmark::kMicrosecond);

void BM_DecodeFullState(benchmark::State& state) {
  // Encoded once before the timed loop, so the measurement covers decoding alone.
  const std::vector<uint8_t> bytes = gh::EncodeDataHolder(FullState(), gh::SaveFormat{});
  for (auto _ : state) {
    gh::DataHolder h = gh::DecodeDataHolder(bytes);
    benchmark::DoNotOptimize(h.hearts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeFullState)->Unit(benchmark::kMicrosecond);

}  // namespace
