#pragma once
// Audio through the page's Web Audio context. Whether a voice still sounds comes from
// the shared voice clock, exactly as in the other devices; the page only makes it
// audible. Browsers let a page sound only after the player's first touch or key, so
// until then voices are kept on the clock and the loops among them start, at the
// point they have reached, once sound is allowed. Clips go to the page once, when
// first played, and stay there.

#include <set>
#include <vector>

#include "platform/audio.h"

namespace gh::web {

class WebAudioDevice : public AudioDevice {
 public:
  VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void SetVoice(VoiceId voice, float volume, bool mute) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override { return voices_.IsPlaying(voice); }
  void SetPaused(bool paused) override;
  // Once a frame: drops finished voices, starts loops that could not start before.
  void Update();
  // The player touched the page or pressed a key: sound may start.
  void Unlock();

 private:
  bool Start(const VoiceClock::Voice& v);
  int ClipId(const AudioClipPtr& clip);

  VoiceClock voices_;
  std::set<VoiceId> sounding_;    // started on the page
  std::vector<VoiceId> waiting_;  // loops not started yet (no sound allowed, or no samples)
  std::vector<std::pair<const AudioClip*, int>> clipIds_;
  std::vector<AudioClipPtr> keep_;  // the clips handed to the page stay alive with it
};

}  // namespace gh::web
