/*
 * Plays effects and music by cue through two audio sources and keeps the mute and volume choices
 * in stored preferences. Play requests first run Initialize, which loads those choices and finds
 * the clip catalogue once. An accepted effect records its cue in soundType and starts a watcher
 * routine, which resets the field when the effects source goes quiet; PlaySFX compares against
 * that field to refuse repeats.
 */
#include "audio/sound_manager.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/custom_prefs.h"

namespace gh {

AudioClipPtr Sound::ClipFor(SoundType cue) const {
  for (const AudioType& a : audio)
    if (a.type == cue) return a.clip;
  return nullptr;
}

WeakRef<SoundManager> SoundManager::instance;

void SoundManager::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
}


void SoundManager::Play(SoundType sfxType, float volume) {
  if (SoundManager* m = instance.get()) m->PlaySFX(sfxType, volume);
}

void SoundManager::Initialize() {
  // Later calls stop here and do not read the preferences again, so the setters below update the
  // sources or cached volumes as well as the store.
  if (isInitialize) return;
  cachedSFXVolume = SFXVolume();
  cachedBGMVolume = BGMVolume();
  if (bgmSource) bgmSource->SetMute(CustomPrefs::GetBool(BGMMute));
  if (sfxSource) sfxSource->SetMute(CustomPrefs::GetBool(SFXMute));
  sound = GetComponent<Sound>();
  isInitialize = true;
}

void SoundManager::PlaySFX(SoundType sfxType, float volume) {
  Initialize();
  AudioClipPtr clip = sound ? sound->ClipFor(sfxType) : nullptr;
  // After ButtonClick, a second ButtonClick is dropped while the source sounds, but Win plays and
  // replaces it in soundType, so ButtonClick is then accepted again.
  if (sfxType == soundType) return;
  // Must precede the watcher's start: its first check may already reset this to None, and a later
  // assignment would leave the cue blocked.
  soundType = sfxType;
  if (volume < 0) volume = cachedSFXVolume;
  if (sfxSource && clip) sfxSource->PlayOneShot(clip, volume);
  watcher_.Stop();
  watcher_ = StartRoutine(WatchEffects());
}

Routine SoundManager::WatchEffects() {
  // Checks at once, then once per frame, until the effects source falls silent.
  for (;;) {
    if (!sfxSource || !sfxSource->isPlaying()) {
      soundType = SoundType::None;
      co_return;
    }
    co_await NextFrame{};
  }
}

void SoundManager::PlayBGM(SoundType bgmType, float volume) {
  Initialize();
  if (!bgmSource) return;
  bgmSource->clip = sound ? sound->ClipFor(bgmType) : nullptr;
  bgmSource->SetVolume(volume < 0 ? cachedBGMVolume : volume);
  bgmSource->loop = true;
  bgmSource->Play();
}

void SoundManager::StopBGM() {
  if (bgmSource) bgmSource->Stop();
}

bool SoundManager::MuteSFX() const { return CustomPrefs::GetBool(SFXMute); }
void SoundManager::SetMuteSFX(bool value) {
  if (sfxSource) sfxSource->SetMute(value);
  CustomPrefs::SetBool(SFXMute, value);
}
bool SoundManager::MuteBGM() const { return CustomPrefs::GetBool(BGMMute); }
void SoundManager::SetMuteBGM(bool value) {
  if (bgmSource) bgmSource->SetMute(value);
  CustomPrefs::SetBool(BGMMute, value);
}
float SoundManager::SFXVolume() const { return PreferenceStore::Current().GetFloat(SFXVolumeKey, 0.0f); }
void SoundManager::SetSFXVolume(float value) {
  PreferenceStore::Current().SetFloat(SFXVolumeKey, value);
  cachedSFXVolume = value;
}
float SoundManager::BGMVolume() const { return PreferenceStore::Current().GetFloat(BGMVolumeKey, 0.0f); }
void SoundManager::SetBGMVolume(float value) {
  PreferenceStore::Current().SetFloat(BGMVolumeKey, value);
  cachedBGMVolume = value;
}

}  // namespace gh
