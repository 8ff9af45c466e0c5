#pragma once
// The game's sounds, synthesized: one short effect per cue and two looping pieces of
// music. Deterministic: the same cue always gives the same samples.
//
// Effects are mono, start and end in silence and peak near full scale (the game plays
// them at 0.2). Music is stereo, loops seamlessly (the last frame leads into the first
// as smoothly as any two neighbouring frames) and peaks well below full scale, so music
// and effects mixed together never clip.

#include <cstdint>
#include <future>
#include <vector>

#include "audio/sound_type.h"

namespace gh {

struct SoundClip {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved when stereo

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
  bool empty() const { return samples.empty(); }
};

inline constexpr int kEffectSampleRate = 44100;
inline constexpr int kMusicSampleRate = 32000;

// The effect of a cue; empty for None and for the two music cues.
SoundClip SynthesizeEffect(SoundType cue);
// The loop of a music cue (Background: levels, BackgroundGeneral: menus); empty otherwise.
// Takes tens of milliseconds: a caller that cares about start-up time runs it on a worker
// thread or on first use.
SoundClip SynthesizeMusic(SoundType cue);
// The same on a worker thread of its own, so start-up need not wait for it; the future
// is ready with exactly the clip SynthesizeMusic gives.
std::shared_future<SoundClip> SynthesizeMusicAsync(SoundType cue);
// Either of the above, by cue.
SoundClip SynthesizeSound(SoundType cue);

}  // namespace gh
