/*
 * Runs a panel that slides in when enabled and whose toggle buttons flip a setting, then redraw
 * the glyphs. The sound manager and the vibration setting hold the state and the panel keeps no
 * copy, so ShowToggles has to follow each change. The content's resting place is read once at
 * creation and put back on closing, because the slide leaves it elsewhere.
 */
#include "menus/setting.h"

#include "audio/haptics.h"
#include "audio/sound_manager.h"
#include "menus/panel_slide.h"
#include "platform/device.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "menus/menu_events.h"
#include "platform/events.h"
#include "progress/game_manager.h"

namespace gh {

namespace {
constexpr float kMutedAlpha = 0.55f;
}  // namespace

void Setting::SetToggle(UiImage* glyph, bool on, const char* onSprite, const char* offSprite) {
  if (!glyph) return;
  glyph->sprite = on ? onSprite : offSprite;
  glyph->color.a = on ? 1.0f : kMutedAlpha;
}

void Setting::OnCreated() {
  // Read before any slide has moved the content; taken later, a half-way position would become the
  // resting place.
  if (content) startPosition = content->transform().localPosition;
}

void Setting::OnDisabled() {
  // However it was closed, the next opening slides in from rest.
  if (content) content->transform().localPosition = startPosition;
}

void Setting::OnEnabled() {
  ShowToggles();
  // The target is local x 0, so the content must rest at a positive x; from 0 or less the slide
  // ends at once without moving it.
  StartRoutine(SlideLeft(engine(), content, 0, speed));
}

void Setting::ShowToggles() {
  SoundManager* sound = Persistent<SoundManager>();
  if (!sound) return;
  // The manager reports muted while SetToggle expects on, hence the negation; VibrationOn()
  // already has the right sense.
  SetToggle(musicButton, !sound->MuteBGM(), "IconMusicOn", "IconMusicOff");
  SetToggle(soundButton, !sound->MuteSFX(), "IconSoundOn", "IconSoundOff");
  SetToggle(vibrationButton, VibrationOn(), "IconVibrationOn", "IconVibrationOff");
}

void Setting::Music() {
  if (SoundManager* sound = Persistent<SoundManager>()) sound->SetMuteBGM(!sound->MuteBGM());
  ShowToggles();
}

void Setting::Sound() {
  if (SoundManager* sound = Persistent<SoundManager>()) sound->SetMuteSFX(!sound->MuteSFX());
  ShowToggles();
}

void Setting::Vibration() {
  SetVibrationOn(!VibrationOn());
  ShowToggles();
}

void Setting::ChangeLanguage() {
  // Closed first: the switch may reload the scene under the panel.
  Close();
  if (GameManager* gm = Persistent<GameManager>()) gm->ChangeLanguage();
}

void Setting::Like() { Device::Current().OpenUrl(storePageAddress); }
void Setting::Instagram() { Device::Current().OpenUrl(instagramAddress); }
void Setting::Facebook() { Device::Current().OpenUrl(facebookAddress); }
void Setting::Twitter() { Device::Current().OpenUrl(twitterAddress); }

void Setting::Exit() { Close(); }

// Shared by Exit and ChangeLanguage. Resetting the position here and in OnDisabled does no harm,
// as both write the same startPosition.
void Setting::Close() {
  object()->SetActive(false);
  if (content) content->transform().localPosition = startPosition;
  // The panel took the menus under the flow controller's canvas; they come back.
  Events<BlurWanted>::Raise(engine(), {false});
}

}  // namespace gh
