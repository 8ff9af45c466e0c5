#pragma once
// The headless audio device: plays nothing, models every voice exactly from its
// clip's length on the audio clock, and records each request with its time, so tests
// can see refused repeats, mutes and music restarts.

#include <string>
#include <vector>

#include "platform/audio.h"

namespace gh {

class HeadlessAudioDevice : public AudioDevice {
 public:
  struct Event {
    enum class Kind { Play, Change, Stop, Pause, Resume } kind = Kind::Play;
    double time = 0;      // on the audio clock
    VoiceId voice = 0;
    std::string clip;     // the clip's name (empty for Pause / Resume)
    float volume = 0;
    bool mute = false;
    bool loop = false;
  };

  // Makes itself the current device; the previous one comes back when it goes.
  HeadlessAudioDevice();
  ~HeadlessAudioDevice() override;
  HeadlessAudioDevice(const HeadlessAudioDevice&) = delete;
  HeadlessAudioDevice& operator=(const HeadlessAudioDevice&) = delete;

  VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void SetVoice(VoiceId voice, float volume, bool mute) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override;

  // Plays of `clip` so far (all clips when empty).
  size_t PlayCount(const std::string& clip = {}) const;
  // Voices sounding now, silent (muted) ones included.
  std::vector<const VoiceClock::Voice*> Sounding() const;

  VoiceClock voices;
  std::vector<Event> events;

 private:
  AudioDevice* previous_ = nullptr;
};

}  // namespace gh
