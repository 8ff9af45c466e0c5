/*
 * Turns clips into voices and tells which voices still sound. An AudioSource asks the current
 * AudioDevice for voices and keeps their ids; the silent device hands each request to a
 * VoiceClock, which compares the time since a voice started with its clip's length. Deferred clips
 * get their samples from a future that WaitReady collects once, and the clock waits for it before
 * it starts a one-shot. Worker threads take numbered turns so that one synthesis runs at a time;
 * without threads, clips wait for MakeNextDeferredClip or the first WaitReady.
 */
#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace gh {
namespace {

AudioDevice*& CurrentAudioDevice() {
  static AudioDevice* device = nullptr;
  return device;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser build without threads: deferred clips wait here until the backend has them
// made on the main thread, between frames (MakeNextDeferredClip).
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif

std::vector<std::weak_ptr<const AudioClip>>& PendingClips() {
  static std::vector<std::weak_ptr<const AudioClip>> pending;
  return pending;
}

// Deferred clips are made one after another, in the order they were asked for: two long
// syntheses side by side would hold both their working buffers at once.
class SerialTurns {
 public:
  // Tickets count up from 0 in step with `serving_`, so each must be used by exactly one Turn: an
  // unused ticket would leave the later ones waiting.
  uint64_t Take() {
    std::lock_guard lock(mutex_);
    return next_++;
  }
  // Holds the turn `ticket` for its lifetime.
  class Turn {
   public:
    Turn(SerialTurns& turns, uint64_t ticket) : turns_(turns) {
      std::unique_lock lock(turns_.mutex_);
      turns_.changed_.wait(lock, [&] { return turns_.serving_ == ticket; });
    }
    // Runs also when `make` throws, so a failed clip still passes the turn on. All waiters are
    // woken because just the holder of the next ticket can proceed.
    ~Turn() {
      {
        std::lock_guard lock(turns_.mutex_);
        ++turns_.serving_;
      }
      turns_.changed_.notify_all();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    SerialTurns& turns_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t next_ = 0, serving_ = 0;
};

SerialTurns& DeferredTurns() {
  static SerialTurns turns;
  return turns;
}

}  // namespace

struct DeferredSamples {
  std::future<std::vector<int16_t>> future;
  std::once_flag taken;
  std::atomic<bool> done{false};
};

bool AudioClip::ready() const {
  // `done` is tested first because WaitReady's get() empties the future, and wait_for on an empty
  // future is undefined. A future launched as deferred does not report `ready`, so such a clip
  // stays unready until someone calls WaitReady.
  if (!deferred || deferred->done) return true;
  if (deferred->future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  WaitReady();
  return true;
}

void AudioClip::WaitReady() const {
  if (!deferred) return;
  std::call_once(deferred->taken, [this] {
    std::vector<int16_t> made;
    try {
      made = deferred->future.get();
    } catch (const std::exception& e) {
      // After a failure `made` stays empty: the clip counts as ready with no frames, and
      // VoiceClock::Start returns 0 for it.
      LogError("audio: the clip '{}' could not be made: {}", name, e.what());
    }
    // Clips are made by MakeDeferredAudioClip as non-const objects; only the pointer is const.
    const_cast<AudioClip*>(this)->pcm16 = std::move(made);
    deferred->done = true;
  });
}

AudioClipPtr MakeDeferredAudioClip(std::string name, int sampleRate, int channels,
                                   std::function<std::vector<int16_t>()> make) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->deferred = std::make_shared<DeferredSamples>();
  if (kWorkerThreads) {
    // Taken on the calling thread: the order follows the calls, whichever worker starts first.
    const uint64_t ticket = DeferredTurns().Take();
    clip->deferred->future = std::async(std::launch::async, [ticket, make = std::move(make)] {
      SerialTurns::Turn turn(DeferredTurns(), ticket);
      std::vector<int16_t> made = make();
      ReturnFreeMemory();  // the synthesis' working memory, kept by this thread's allocator
      return made;
    });
  } else {
    clip->deferred->future = std::async(std::launch::deferred, std::move(make));
    // A weak reference, so a clip dropped by its users is skipped instead of made for nothing.
    PendingClips().push_back(clip);
  }
  return clip;
}

bool MakeNextDeferredClip() {
  auto& pending = PendingClips();
  while (!pending.empty()) {
    AudioClipPtr clip = pending.front().lock();
    pending.erase(pending.begin());
    if (clip && !clip->deferred->done) {
      clip->WaitReady();
      return true;
    }
  }
  return false;
}

AudioClipPtr MakeAudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->pcm16 = std::move(samples);
  return clip;
}

AudioDevice& AudioDevice::Current() {
  if (AudioDevice* d = CurrentAudioDevice()) return *d;
  static SilentAudioDevice fallback;
  return fallback;
}

// The device is not owned: it must outlive its use here, and null brings back the silent fallback.
void AudioDevice::SetCurrent(AudioDevice* device) { CurrentAudioDevice() = device; }

// ---- VoiceClock ---------------------------------------------------------------------

double VoiceClock::RawNow() const {
  if (clock) return clock();
  return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
}

double VoiceClock::Now() const {
  // While paused the raw clock is held at `pausedAt_`. Paused at raw 10 and resumed at 14,
  // `pausedTotal_` is 4, so raw 15 reads as 11 and the voices lose no time.
  double raw = paused() ? pausedAt_ : RawNow();
  return raw - pausedTotal_;
}

VoiceId VoiceClock::Start(const AudioClipPtr& clip, const VoiceParams& params) {
  if (!clip) return 0;
  // A one-shot's length decides when it stops sounding, so it needs its samples now; a
  // loop sounds until stopped and can wait for them.
  if (!params.loop) clip->WaitReady();
  if (clip->ready() && clip->frameCount() == 0) return 0;
  Collect();
  VoiceId id = next_++;
  voices_.push_back({id, clip, params, Now()});
  return id;
}

VoiceClock::Voice* VoiceClock::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const VoiceClock::Voice* VoiceClock::Find(VoiceId id) const {
  for (const auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

bool VoiceClock::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return false;
  if (v->params.loop) return true;
  // 22050 frames at 44100 Hz last 0.5 s: started at 2.0, the voice plays until the clock reads
  // 2.5, when the test fails.
  return Now() - v->startedAt < v->clip->LengthSeconds();
}

bool VoiceClock::Remove(VoiceId id) {
  return std::erase_if(voices_, [id](const Voice& v) { return v.id == id; }) > 0;
}

void VoiceClock::SetPaused(bool pause) {
  // A second pause would move `pausedAt_` forward and let the voices jump ahead; a second resume
  // would count time from the mark -1.
  if (pause == paused()) return;
  if (pause) {
    pausedAt_ = RawNow();
  } else {
    pausedTotal_ += RawNow() - pausedAt_;
    pausedAt_ = -1;
  }
}

std::vector<VoiceId> VoiceClock::Collect() {
  std::vector<VoiceId> done;
  for (const auto& v : voices_)
    if (!IsPlaying(v.id)) done.push_back(v.id);
  // Removal waits until the loop is over, since erasing would invalidate the iterators it walks.
  for (VoiceId id : done) Remove(id);
  return done;
}

// ---- SilentAudioDevice --------------------------------------------------------------

VoiceId SilentAudioDevice::Play(const AudioClipPtr& clip, const VoiceParams& params) {
  return voices.Start(clip, params);
}

void SilentAudioDevice::SetVoice(VoiceId voice, float volume, bool mute) {
  if (auto* v = voices.Find(voice)) {
    v->params.volume = volume;
    v->params.mute = mute;
  }
}

void SilentAudioDevice::Stop(VoiceId voice) { voices.Remove(voice); }

bool SilentAudioDevice::IsPlaying(VoiceId voice) const { return voices.IsPlaying(voice); }

// ---- AudioSource --------------------------------------------------------------------

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (main_) device().SetVoice(main_, volume_, mute_);
  // The scale is kept unclamped with each one-shot: at scale 3, volume 0.5 gives 1.0 after the
  // clamp, and a later volume of 0.2 gives 0.6.
  for (const auto& s : oneShots_) device().SetVoice(s.voice, std::clamp(volume_ * s.scale, 0.0f, 1.0f), mute_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  SetVolume(volume_);
}

void AudioSource::Play() {
  if (main_) device().Stop(main_);
  main_ = 0;
  if (!clip) return;
  main_ = device().Play(clip, {volume_, mute_, loop});
}

void AudioSource::Stop() {
  if (main_) device().Stop(main_);
  main_ = 0;
  for (const auto& s : oneShots_) device().Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  float scale = std::max(volumeScale, 0.0f);
  VoiceId v = device().Play(oneShot, {std::clamp(volume_ * scale, 0.0f, 1.0f), mute_, false});
  if (v) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
  // Prunes finished one-shots while asking, which is why `oneShots_` is mutable.
  std::erase_if(oneShots_, [this](const OneShot& s) { return !device().IsPlaying(s.voice); });
  return (main_ && device().IsPlaying(main_)) || !oneShots_.empty();
}

}  // namespace gh
