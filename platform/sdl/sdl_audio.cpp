/*
 * Plays clips on SDL_mixer channels, while voices_ decides which voices are still alive, with or
 * without an audio output. Play() registers a voice, then StartChannel gets its chunk from
 * ChunkFor and claims a free channel; a clip that is not ready puts the voice in waiting_ until
 * Update() can start it. channelOf_ maps voice to channel and ownerOf_ channel to voice, with 0
 * for a free channel, and the two must change together.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"

namespace gh::sdl {

bool SdlAudioDevice::Open() {
  if (open_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio: no audio output ({}); the game plays silently", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    LogWarning("audio: the mixer cannot open ({}); the game plays silently", Mix_GetError());
    return false;
  }
  // The device may grant another rate or channel count than asked for, so ChunkFor converts to
  // what is read back here. It writes int16_t samples, which is why another format is refused.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format != AUDIO_S16SYS || channels < 1) {
    LogWarning("audio: the mixer opened in an unexpected format; the game plays silently");
    Mix_CloseAudio();
    return false;
  }
  rate_ = frequency;
  channels_ = channels;
  format_ = format;
  Mix_AllocateChannels(32);
  ownerOf_.assign(32, 0);
  open_ = true;
  return true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (!open_) return;
  // Halt, free, close, in this order, so the mixer is not reading a chunk as it goes. The samples
  // themselves belong to the entries in chunks_, which are destroyed after this body.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
}

// Linear resampling to the mixer's rate, mono spread to every output channel, 16-bit.
Mix_Chunk* SdlAudioDevice::ChunkFor(const AudioClipPtr& clip) {
  // The raw pointer works as a key because the entry holds the clip, so its address cannot be
  // reused while it is cached.
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  Converted c;
  c.clip = clip;
  if (!clip->pcm16.empty() && clip->sampleRate == rate_ && clip->channels == channels_) {
    // Already in the mixer's form: the chunk reads the clip's own samples (kept alive by `c.clip`).
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->pcm16.data())),
                                static_cast<Uint32>(clip->pcm16.size() * sizeof(int16_t)));
    if (!c.chunk) {
      LogError("audio: cannot load the clip '{}': {}", clip->name, Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
  }
  const size_t inFrames = clip->frameCount();
  const int inCh = std::max(1, clip->channels);
  // Input frames per output frame. From 16000 Hz to 32000 Hz it is 0.5: 100 frames become 200, and
  // output frame 3 lies at 1.5, halfway between input frames 1 and 2. Output frame 199 lies at
  // 99.5, where i1 is held at the last input frame, 99.
  const double ratio = static_cast<double>(clip->sampleRate) / rate_;
  const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames) / ratio));
  std::vector<int16_t> out(outFrames * static_cast<size_t>(channels_));
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = static_cast<double>(f) * ratio;
    size_t i0 = std::min(static_cast<size_t>(pos), inFrames - 1);
    size_t i1 = std::min(i0 + 1, inFrames - 1);
    float t = static_cast<float>(pos - static_cast<double>(i0));
    for (int ch = 0; ch < channels_; ++ch) {
      int src = std::min(ch, inCh - 1);
      float a = clip->Sample(i0 * static_cast<size_t>(inCh) + static_cast<size_t>(src));
      float b = clip->Sample(i1 * static_cast<size_t>(inCh) + static_cast<size_t>(src));
      float v = std::clamp(a + (b - a) * t, -1.0f, 1.0f);
      out[f * static_cast<size_t>(channels_) + static_cast<size_t>(ch)] = static_cast<int16_t>(std::lround(v * 32767));
    }
  }
  c.bytes.resize(out.size() * sizeof(int16_t));
  std::memcpy(c.bytes.data(), out.data(), c.bytes.size());
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) {
    LogError("audio: cannot load the clip '{}': {}", clip->name, Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = c.chunk;
  // Moving the vector keeps its heap buffer, so the chunk's pointer into c.bytes stays valid
  // inside the map.
  chunks_.emplace(clip.get(), std::move(c));
  return chunk;
}

void SdlAudioDevice::ReleaseFinished() {
  for (VoiceId id : voices_.Collect()) {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end()) continue;
    if (ownerOf_[static_cast<size_t>(it->second)] == id) {
      Mix_HaltChannel(it->second);  // the model says it is over; the mixer may lag by a buffer
      ownerOf_[static_cast<size_t>(it->second)] = 0;
    }
    channelOf_.erase(it);
  }
}

// Finished voices are released first so that their channels can be reused. The id is returned even
// when nothing can sound, since voices_ tracks the voice regardless.
VoiceId SdlAudioDevice::Play(const AudioClipPtr& clip, const VoiceParams& params) {
  ReleaseFinished();
  VoiceId id = voices_.Start(clip, params);
  if (!id || !open_) return id;
  if (!clip->ready()) {
    waiting_.push_back(id);
    return id;
  }
  StartChannel(id, clip, params);
  return id;
}

void SdlAudioDevice::Update() {
  std::erase_if(waiting_, [this](VoiceId id) {
    const VoiceClock::Voice* v = voices_.Find(id);
    if (!v) return true;  // stopped before it could start
    if (!v->clip->ready()) return false;
    // Uses the voice's stored params, so a SetVoice() made during the wait takes effect.
    if (open_) StartChannel(id, v->clip, v->params);
    return true;
  });
}

void SdlAudioDevice::StartChannel(VoiceId id, const AudioClipPtr& clip, const VoiceParams& params) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int channel = -1;
  for (size_t i = 0; i < ownerOf_.size(); ++i)
    if (ownerOf_[i] == 0) {
      channel = static_cast<int>(i);
      break;
    }
  // With no channel free, the table and the mixer double together, so no playing voice is cut off:
  // 32 become 64 and the new voice takes index 32.
  if (channel < 0) {
    channel = static_cast<int>(ownerOf_.size());
    ownerOf_.resize(ownerOf_.size() * 2, 0);
    Mix_AllocateChannels(static_cast<int>(ownerOf_.size()));
  }
  // A channel keeps the volume of its last voice, so it is set anew, and before playback so that
  // the first samples already have it. A volume of 0.5 becomes 64 out of 128.
  Mix_Volume(channel, params.mute ? 0 : static_cast<int>(std::lround(std::clamp(params.volume, 0.0f, 1.0f) * 128)));
  if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
    LogWarning("audio: cannot play '{}': {}", clip->name, Mix_GetError());
    return;
  }
  // Recorded only once playback has begun; after a failure the channel stays free for the next
  // voice.
  ownerOf_[static_cast<size_t>(channel)] = id;
  channelOf_[id] = channel;
}

void SdlAudioDevice::SetVoice(VoiceId voice, float volume, bool mute) {
  if (auto* v = voices_.Find(voice)) {
    v->params.volume = volume;
    v->params.mute = mute;
  }
  auto it = channelOf_.find(voice);
  if (it != channelOf_.end() && ownerOf_[static_cast<size_t>(it->second)] == voice)
    Mix_Volume(it->second, mute ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128)));
}

// A voice still in waiting_ has no channel; taking it out of voices_ is enough, because Update()
// then drops it.
void SdlAudioDevice::Stop(VoiceId voice) {
  voices_.Remove(voice);
  auto it = channelOf_.find(voice);
  if (it == channelOf_.end()) return;
  if (ownerOf_[static_cast<size_t>(it->second)] == voice) {
    Mix_HaltChannel(it->second);
    ownerOf_[static_cast<size_t>(it->second)] = 0;
  }
  channelOf_.erase(it);
}

void SdlAudioDevice::SetPaused(bool paused) {
  voices_.SetPaused(paused);
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace gh::sdl
