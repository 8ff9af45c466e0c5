#pragma once
// Audio through SDL2_mixer: every voice is a mixer channel, music included (a looping
// chunk), so music and effects share one path. The mixer runs at 32 kHz stereo, the
// form the music is synthesized in, so the long music loops play straight from their
// own samples; other clips are converted once, when first played, and kept. Whether a
// voice still sounds comes from the shared voice clock, exactly as in the headless
// device; the mixer only makes it audible.

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <vector>

#include "platform/audio.h"

namespace gh::sdl {

class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the mixer; false (and a log line) when there is no usable audio output.
  bool Open();
  ~SdlAudioDevice() override;

  VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void SetVoice(VoiceId voice, float volume, bool mute) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override { return voices_.IsPlaying(voice); }
  void SetPaused(bool paused) override;
  // Starts the loops whose deferred clips have become ready (once a frame).
  void Update();

  bool open() const { return open_; }
  int rate() const { return rate_; }

 private:
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  void ReleaseFinished();

  VoiceClock voices_;
  bool open_ = false;
  static constexpr int kRate = 32000;
  int rate_ = kRate;
  int channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  struct Converted {
    AudioClipPtr clip;  // keeps the samples' owner alive while the mixer may read them
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Converted> chunks_;
  std::map<VoiceId, int> channelOf_;
  std::vector<VoiceId> ownerOf_;  // by mixer channel
  std::vector<VoiceId> waiting_;  // loops whose clip is still being made
  void StartChannel(VoiceId id, const AudioClipPtr& clip, const VoiceParams& params);
};

}  // namespace gh::sdl
