#pragma once
// The settings panel: music, sound effects and vibration on or off, the next interface language,
// the game's page in the application store, the studio's pages on three social
// services, and a close button. The flow controller opens and closes the panel
// (SceneFlow::Setting, flow/scene_flow.h); the panel lives with the controller's other panels.

#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace gh {

class UiImage;

class Setting final : public Component {
 public:
  // ---- configured by the scene ----
  SceneObject* content = nullptr;  // the sliding content
  float speed = 5;                 // start speed factor of the slide
  // The toggles' glyphs. A muted channel keeps its toggle in view, crossed out.
  UiImage* musicButton = nullptr;
  UiImage* soundButton = nullptr;
  UiImage* vibrationButton = nullptr;
  // The addresses the page buttons open (settings of the panel).
  std::string storePageAddress;
  std::string instagramAddress = "https://www.instagram.com/gridhaven.game";
  std::string facebookAddress = "https://www.facebook.com/gridhaven.game";
  std::string twitterAddress = "https://twitter.com/gridhaven_game";

  // ---- state ----
  Vec3 startPosition;  // the content's resting (hidden) place, taken when the panel is made

  // Button handlers.
  void Music();
  void Sound();
  void Vibration();
  void ChangeLanguage();
  void Like();
  void Instagram();
  void Facebook();
  void Twitter();
  void Exit();

  // Shows a toggle's glyph as on (its channel plays: `onSprite`, opaque) or off (muted:
  // the crossed `offSprite`, faded but in view). The glyph keeps its tint.
  static void SetToggle(UiImage* glyph, bool on, const char* onSprite, const char* offSprite);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Close();
  void ShowToggles();
};

}  // namespace gh
