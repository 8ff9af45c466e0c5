#pragma once
// The one persistent sound manager: music and effects by cue, with the player's mute
// choices. An effect cue is refused while it is the last cue started and the effects
// source still sounds, so a burst of taps does not pile up.

#include <string>
#include <vector>

#include "audio/sound_type.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

struct AudioType {
  SoundType type = SoundType::None;
  AudioClipPtr clip;
};

// The catalogue of clips by cue, on the same object as the manager.
class Sound final : public Component {
 public:
  std::vector<AudioType> audio;
  // The clip of the first record for the cue, or none.
  AudioClipPtr ClipFor(SoundType cue) const;
};

class SoundManager : public Component {
 public:
  static WeakRef<SoundManager> instance;

  static constexpr const char* BGMVolumeKey = "bgm_volume";
  static constexpr const char* SFXVolumeKey = "sfx_volume";
  static constexpr const char* BGMMute = "bgm_mute";
  static constexpr const char* SFXMute = "sfx_mute";

  AudioSource* bgmSource = nullptr;
  AudioSource* sfxSource = nullptr;
  float cachedBGMVolume = 0;
  float cachedSFXVolume = 0;
  bool isInitialize = false;
  Sound* sound = nullptr;
  SoundType soundType = SoundType::None;

  void Initialize();
  // A negative volume stands for the stored volume.
  void PlaySFX(SoundType sfxType, float volume);
  void PlayBGM(SoundType bgmType, float volume);
  void StopBGM();

  bool MuteSFX() const;
  void SetMuteSFX(bool value);
  bool MuteBGM() const;
  void SetMuteBGM(bool value);
  float SFXVolume() const;
  void SetSFXVolume(float value);
  float BGMVolume() const;
  void SetBGMVolume(float value);

  // Plays an effect through the instance; nothing when there is none (single-component
  // tests, tools).
  static void Play(SoundType sfxType, float volume);

 protected:
  void OnCreated() override;

 private:
  Routine WatchEffects();
  RoutineHandle watcher_;
};

}  // namespace gh
