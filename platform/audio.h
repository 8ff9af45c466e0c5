#pragma once
// Audio sources: a component that plays clips through the backend's audio device.
//
// A source has one clip of its own (Play / Stop, optionally looping) and any number
// of one-shots (PlayOneShot) that mix over each other and over the clip. isPlaying()
// is true while the clip or any one-shot still sounds; a muted source keeps playing
// silently, so "is anything playing" does not depend on the mute switch.
//
// Whether a voice still sounds is decided from the clip's length and the audio
// clock (the engine's real time), not from the sound card, so it is exact and the
// same on every backend: a scripted run that plays sounds repeats exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace gh {

struct DeferredSamples;

// Samples of one sound, interleaved, `channels` of them per frame: either floats in
// [-1, 1] or 16-bit integers (the synthesizer's own form, half the memory, and played
// without a copy where the mixer runs at the clip's rate). A clip holds one of the two.
//
// A deferred clip (MakeDeferredAudioClip) gets its samples from a worker thread, so that
// long synthesized music does not hold up the first frame. Until then it is not ready:
// a looping voice of it starts at once and becomes audible when the samples arrive; a
// one-shot waits for them.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;
  std::vector<int16_t> pcm16;

  size_t sampleCount() const { return pcm16.empty() ? samples.size() : pcm16.size(); }
  // Sample `i` (interleaved index) in [-1, 1], whichever form holds it.
  float Sample(size_t i) const { return pcm16.empty() ? samples[i] : static_cast<float>(pcm16[i]) / 32768.0f; }
  size_t frameCount() const { return channels > 0 ? sampleCount() / static_cast<size_t>(channels) : 0; }
  double LengthSeconds() const {
    return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
  }

  // Always true but for a deferred clip whose samples are still being made. Main thread only.
  bool ready() const;
  // Blocks until the samples are there.
  void WaitReady() const;
  std::shared_ptr<DeferredSamples> deferred;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip holding 16-bit samples (the synthesizer's output), taken over without conversion.
AudioClipPtr MakeAudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
// A clip whose 16-bit samples `make` produces on a worker thread, started now. `make`
// must not touch the engine or any other state of the game.
AudioClipPtr MakeDeferredAudioClip(std::string name, int sampleRate, int channels,
                                   std::function<std::vector<int16_t>()> make);
// Where the build has no worker threads (a browser page), deferred clips are made on
// the main thread instead: each call makes the oldest one still waiting and says
// whether there was one. The backend calls it between frames once the first frame is
// up. Elsewhere there is never one waiting.
bool MakeNextDeferredClip();

// One sounding clip, named by the device when it starts it; 0 means none.
using VoiceId = uint64_t;

struct VoiceParams {
  float volume = 1;   // 0 .. 1
  bool mute = false;  // a muted voice sounds silently: it still counts as playing
  bool loop = false;
};

// What a backend implements: start, change and stop voices. A voice plays its clip
// once (or until stopped when looping) from the moment it starts.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts `clip`; returns 0 when there is nothing to play (no clip, no samples).
  virtual VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) = 0;
  virtual void SetVoice(VoiceId voice, float volume, bool mute) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Pauses or resumes everything (the application went to the background and back).
  virtual void SetPaused(bool /*paused*/) {}

  // The device the game plays through; a silent clocked device until a backend sets one.
  static AudioDevice& Current();
  static void SetCurrent(AudioDevice* device);
};

// The bookkeeping every device shares: which voices exist, when each started and how
// long its clip is, on a clock that defaults to the current engine's real time.
// Pausing holds the clock for the voices, so a paused sound resumes where it was.
class VoiceClock {
 public:
  struct Voice {
    VoiceId id = 0;
    AudioClipPtr clip;
    VoiceParams params;
    double startedAt = 0;  // on the voice clock (real time minus time spent paused)
  };

  // Seconds; when empty, Engine::Current().time().unscaledTime (0 without an engine).
  std::function<double()> clock;

  double Now() const;
  VoiceId Start(const AudioClipPtr& clip, const VoiceParams& params);
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  bool IsPlaying(VoiceId id) const;
  bool Remove(VoiceId id);
  void SetPaused(bool paused);
  bool paused() const { return pausedAt_ >= 0; }
  // Drops voices that have finished; returns their ids.
  std::vector<VoiceId> Collect();
  const std::vector<Voice>& voices() const { return voices_; }

 private:
  double RawNow() const;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  double pausedAt_ = -1;     // raw clock when paused, or -1
  double pausedTotal_ = 0;   // raw seconds spent paused
};

// A device that plays nothing but keeps exact track of what would be sounding.
class SilentAudioDevice : public AudioDevice {
 public:
  VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void SetVoice(VoiceId voice, float volume, bool mute) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override { voices.SetPaused(paused); }

  VoiceClock voices;
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;

  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]; applies to what is sounding now
  bool mute() const { return mute_; }
  void SetMute(bool mute);       // applies at once, also to what is sounding

  // Starts `clip` from the beginning, replacing the source's own clip if it was
  // sounding; one-shots go on.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays `oneShot` once at volume() * volumeScale, mixed with whatever sounds.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;

 protected:
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  AudioDevice& device() const { return AudioDevice::Current(); }
  float volume_ = 1;
  bool mute_ = false;
  VoiceId main_ = 0;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  mutable std::vector<OneShot> oneShots_;
};

}  // namespace gh
