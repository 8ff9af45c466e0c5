#include "art/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace gh {
namespace {

struct Levels {
  int peak = 0;
  double rms = 0;
};
Levels Measure(const SoundClip& c) {
  Levels l;
  double sum = 0;
  for (int16_t s : c.samples) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  l.rms = c.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(c.samples.size()));
  return l;
}

// Effects are cheap; make them once for the whole suite.
const std::map<SoundType, SoundClip>& Effects() {
  static const auto all = [] {
    std::map<SoundType, SoundClip> m;
    for (SoundType t : kAllSoundCues)
      if (!IsMusic(t)) m[t] = SynthesizeEffect(t);
    return m;
  }();
  return all;
}

TEST(Sounds, EveryCueHasAClip) {
  for (SoundType t : kAllSoundCues) {
    SCOPED_TRACE(SoundTypeName(t));
    if (IsMusic(t)) {
      EXPECT_TRUE(SynthesizeEffect(t).empty());
      continue;
    }
    const SoundClip& c = Effects().at(t);
    EXPECT_EQ(c.sampleRate, kEffectSampleRate);
    EXPECT_EQ(c.channels, 1);
    EXPECT_GE(c.Seconds(), 0.05);
    EXPECT_LE(c.Seconds(), 2.5);
  }
  EXPECT_TRUE(SynthesizeSound(SoundType::None).empty());
  EXPECT_TRUE(SynthesizeMusic(SoundType::Win).empty());
}

TEST(Sounds, EffectsAreAudibleUnclippedAndStartAndEndInSilence) {
  for (const auto& [t, c] : Effects()) {
    SCOPED_TRACE(SoundTypeName(t));
    Levels l = Measure(c);
    EXPECT_GT(l.peak, 32767 / 3) << "too quiet";
    EXPECT_LT(l.peak, 32767 * 95 / 100) << "at the edge of clipping";
    EXPECT_GT(l.rms, 300.0) << "next to silent";
    // No click at either end: the first and last samples are (near) zero.
    EXPECT_LE(std::abs(c.samples.front()), 64);
    EXPECT_LE(std::abs(c.samples.back()), 64);
    // And no hard jump anywhere: a soft attack, never a full-scale step between samples.
    int worst = 0;
    for (size_t i = 1; i < c.samples.size(); ++i)
      worst = std::max(worst, std::abs(c.samples[i] - c.samples[i - 1]));
    EXPECT_LT(worst, 32767 / 2);
  }
}

TEST(Sounds, EffectsDifferFromEachOtherAndRepeatExactly) {
  std::vector<const SoundClip*> clips;
  for (const auto& [t, c] : Effects()) clips.push_back(&c);
  for (size_t i = 0; i < clips.size(); ++i)
    for (size_t j = i + 1; j < clips.size(); ++j) EXPECT_NE(clips[i]->samples, clips[j]->samples);
  for (SoundType t : {SoundType::RotationTile, SoundType::Win, SoundType::MenuSwipe})
    EXPECT_EQ(SynthesizeEffect(t).samples, Effects().at(t).samples) << SoundTypeName(t);
}

TEST(Sounds, RobotOnRisesAndRobotOffFalls) {
  // Counting zero crossings in the first and last thirds tells the pitch direction.
  auto crossings = [](const SoundClip& c, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return static_cast<double>(n) / static_cast<double>(to - from);
  };
  // Measured over where each sound is loud, so the tails do not count.
  auto loudSpan = [](const SoundClip& c) {
    int peak = Measure(c).peak;
    size_t first = 0, last = c.samples.size() - 1;
    while (std::abs(c.samples[first]) < peak / 4) ++first;
    while (std::abs(c.samples[last]) < peak / 4) --last;
    return std::pair{first, last};
  };
  const SoundClip& on = Effects().at(SoundType::RobotOn);
  const SoundClip& off = Effects().at(SoundType::RobotOff);
  auto [a0, a1] = loudSpan(on);
  auto [b0, b1] = loudSpan(off);
  EXPECT_GT(crossings(on, a1 - (a1 - a0) / 3, a1), crossings(on, a0, a0 + (a1 - a0) / 3));
  EXPECT_LT(crossings(off, b1 - (b1 - b0) / 3, b1), crossings(off, b0, b0 + (b1 - b0) / 3));
}

class Music : public ::testing::TestWithParam<SoundType> {};

TEST_P(Music, LoopsSeamlesslyWithoutClipping) {
  SoundClip c = SynthesizeMusic(GetParam());
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.sampleRate, kMusicSampleRate);
  EXPECT_GE(c.Seconds(), 20.0);
  EXPECT_LE(c.Seconds(), 40.0);
  Levels l = Measure(c);
  EXPECT_GT(l.rms, 1000.0);
  // Room for the effects at their volume (0.2) on top of the music at full volume.
  const int loudestEffect = [] {
    int p = 0;
    for (const auto& [t, e] : Effects()) p = std::max(p, Measure(e).peak);
    return p;
  }();
  EXPECT_LT(l.peak + loudestEffect / 5, 32767);

  const size_t frames = c.Frames();
  for (size_t ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE(ch);
    std::vector<int> steps;
    steps.reserve(frames);
    for (size_t f = 1; f < frames; ++f)
      steps.push_back(std::abs(c.samples[f * 2 + ch] - c.samples[(f - 1) * 2 + ch]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    int p999 = steps[steps.size() * 999 / 1000];
    // The step from the last frame back to the first is an ordinary step of the music.
    int join = std::abs(c.samples[ch] - c.samples[(frames - 1) * 2 + ch]);
    EXPECT_LE(join, p999);
    // Neither end fades: a loop cut from a longer piece, or one whose tails were dropped,
    // would go quiet at its end or swell in at its start.
    auto rms = [&](size_t from, size_t count) {
      double s = 0;
      for (size_t f = from; f < from + count; ++f) s += std::pow(c.samples[f * 2 + ch], 2.0);
      return std::sqrt(s / static_cast<double>(count));
    };
    size_t n = static_cast<size_t>(c.sampleRate / 10);
    double whole = rms(0, frames);
    EXPECT_GT(rms(frames - n, n), 0.3 * whole);
    EXPECT_GT(rms(0, n), 0.3 * whole);
  }
  EXPECT_EQ(SynthesizeMusic(GetParam()).samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Music, ::testing::Values(SoundType::Background, SoundType::BackgroundGeneral),
                         [](const auto& info) { return std::string(SoundTypeName(info.param)); });

TEST(Sounds, TheTwoPiecesAreDifferentAndTheWorkerMakesTheSame) {
  auto menusLater = SynthesizeMusicAsync(SoundType::BackgroundGeneral);
  SoundClip levels = SynthesizeMusic(SoundType::Background);
  const SoundClip& menus = menusLater.get();
  EXPECT_NE(menus.Frames(), levels.Frames());
  EXPECT_EQ(menus.samples, SynthesizeMusic(SoundType::BackgroundGeneral).samples);
  EXPECT_TRUE(SynthesizeMusicAsync(SoundType::Win).get().empty());
}

TEST(SoundType, NamesAndValues) {
  EXPECT_EQ(static_cast<int>(SoundType::RotationTile), 0);
  EXPECT_EQ(static_cast<int>(SoundType::BackgroundGeneral), 8);
  EXPECT_EQ(static_cast<int>(SoundType::None), 15);
  EXPECT_EQ(SoundTypeName(SoundType::NotEnough), "NotEnoght");
  EXPECT_EQ(SoundTypeName(SoundType::ScoreIncrement), "ScoreIncriment");
  for (int i = 0; i < kSoundTypeCount; ++i) {
    auto t = static_cast<SoundType>(i);
    EXPECT_EQ(SoundTypeFromName(SoundTypeName(t)), t);
  }
  EXPECT_EQ(SoundTypeFromName("Nope"), std::nullopt);
  EXPECT_EQ(SoundTypeName(static_cast<SoundType>(99)), "");
  EXPECT_TRUE(IsMusic(SoundType::Background));
  EXPECT_FALSE(IsMusic(SoundType::Win));
}

}  // namespace
}  // namespace gh
