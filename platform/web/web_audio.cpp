/*
 * A voice goes on the clock first and to the page second, so Play can return an id while the page
 * is still silent. Update retries the loops that could not start and stops page sounds whose
 * voices the clock has dropped. Page calls for volume and stop go out only for ids in sounding_.
 */
#include "platform/web/web_audio.h"

#include <algorithm>

#include "platform/web/web_js.h"

namespace gh::web {

int WebAudioDevice::ClipId(const AudioClipPtr& clip) {
  for (auto& [c, id] : clipIds_)
    if (c == clip.get()) return id;
  // Ids start at 1 because 0 reports failure; a refused clip is not recorded, so a later try hands
  // it over again.
  const int id = static_cast<int>(clipIds_.size()) + 1;
  if (!gh_js_audio_clip(id, clip->pcm16.data(), static_cast<int>(clip->frameCount()), std::max(1, clip->channels),
                        clip->sampleRate))
    return 0;
  clipIds_.push_back({clip.get(), id});
  // Holding the clip keeps its address from being reused by another clip, which the lookup above
  // would confuse with it.
  keep_.push_back(clip);
  return id;
}

bool WebAudioDevice::Start(const VoiceClock::Voice& v) {
  if (!gh_js_audio_running() || !v.clip->ready() || v.clip->pcm16.empty()) return false;
  const int clip = ClipId(v.clip);
  if (!clip) return false;
  // A loop begun at clock time 2.0 and started at 5.5 gets offset 3.5.
  const double offset = std::max(0.0, voices_.Now() - v.startedAt);
  // A one-shot whose time is over by now is not started late.
  if (!v.params.loop && offset >= v.clip->LengthSeconds()) return true;
  gh_js_audio_play(static_cast<int>(v.id), clip, offset, v.params.loop ? 1 : 0,
                   v.params.mute ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f));
  sounding_.insert(v.id);
  return true;
}

VoiceId WebAudioDevice::Play(const AudioClipPtr& clip, const VoiceParams& params) {
  VoiceId id = voices_.Start(clip, params);
  if (!id) return id;
  const VoiceClock::Voice* v = voices_.Find(id);
  if (!Start(*v) && params.loop) waiting_.push_back(id);
  return id;
}

void WebAudioDevice::Update() {
  for (VoiceId id : voices_.Collect())
    if (sounding_.erase(id)) gh_js_audio_stop(static_cast<int>(id));
  if (voices_.paused()) return;
  // The test itself starts the loop; ended voices leave the list too.
  std::erase_if(waiting_, [this](VoiceId id) {
    const VoiceClock::Voice* v = voices_.Find(id);
    return !v || Start(*v);
  });
}

void WebAudioDevice::Unlock() { gh_js_audio_unlock(); }

void WebAudioDevice::SetVoice(VoiceId voice, float volume, bool mute) {
  // Stored even when silent, so a waiting loop starts with the latest volume.
  if (auto* v = voices_.Find(voice)) {
    v->params.volume = volume;
    v->params.mute = mute;
  }
  if (sounding_.count(voice)) gh_js_audio_volume(static_cast<int>(voice), mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

void WebAudioDevice::Stop(VoiceId voice) {
  voices_.Remove(voice);
  std::erase(waiting_, voice);
  if (sounding_.erase(voice)) gh_js_audio_stop(static_cast<int>(voice));
}

void WebAudioDevice::SetPaused(bool paused) {
  voices_.SetPaused(paused);
  gh_js_audio_pause(paused ? 1 : 0);
}

}  // namespace gh::web
