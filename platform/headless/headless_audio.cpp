/*
 * Runs voice requests against the voice clock and appends an event when one takes effect, so the
 * list holds effects rather than calls. Refused plays, unchanged settings and repeated pauses
 * leave no entry. Event times come from the same clock that decides whether a voice is still
 * playing.
 */
#include "platform/headless/headless_audio.h"

#include <algorithm>

namespace gh {

HeadlessAudioDevice::HeadlessAudioDevice() : previous_(&AudioDevice::Current()) { AudioDevice::SetCurrent(this); }

HeadlessAudioDevice::~HeadlessAudioDevice() {
  // Restores only while this device is still current, so one installed later is not displaced.
  if (&AudioDevice::Current() == this) AudioDevice::SetCurrent(previous_);
}

VoiceId HeadlessAudioDevice::Play(const AudioClipPtr& clip, const VoiceParams& params) {
  VoiceId id = voices.Start(clip, params);
  // A zero id means no voice was started, so a refused play is not recorded.
  if (id) events.push_back({Event::Kind::Play, voices.Now(), id, clip->name, params.volume, params.mute, params.loop});
  return id;
}

void HeadlessAudioDevice::SetVoice(VoiceId voice, float volume, bool mute) {
  auto* v = voices.Find(voice);
  if (!v || !voices.IsPlaying(voice)) return;
  if (v->params.volume == volume && v->params.mute == mute) return;
  v->params.volume = volume;
  v->params.mute = mute;
  events.push_back({Event::Kind::Change, voices.Now(), voice, v->clip->name, volume, mute, v->params.loop});
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
  auto* v = voices.Find(voice);
  if (!v) return;
  // A stop of a voice that had already ended changes nothing audible; it is not recorded.
  if (voices.IsPlaying(voice))
    events.push_back({Event::Kind::Stop, voices.Now(), voice, v->clip->name, v->params.volume, v->params.mute,
                      v->params.loop});
  // Removed last, because the event above still reads the clip and parameters through v.
  voices.Remove(voice);
}

bool HeadlessAudioDevice::IsPlaying(VoiceId voice) const { return voices.IsPlaying(voice); }

void HeadlessAudioDevice::SetPaused(bool paused) {
  if (paused == voices.paused()) return;
  voices.SetPaused(paused);
  Event e;
  e.kind = paused ? Event::Kind::Pause : Event::Kind::Resume;
  e.time = voices.Now();
  events.push_back(e);
}

size_t HeadlessAudioDevice::PlayCount(const std::string& clip) const {
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
    return e.kind == Event::Kind::Play && (clip.empty() || e.clip == clip);
  }));
}

std::vector<const VoiceClock::Voice*> HeadlessAudioDevice::Sounding() const {
  std::vector<const VoiceClock::Voice*> out;
  // A voice can still be listed after it has ended, so each one is checked.
  for (const auto& v : voices.voices())
    if (voices.IsPlaying(v.id)) out.push_back(&v);
  return out;
}

}  // namespace gh
