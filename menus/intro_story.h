#pragma once
// The intro story, shown once on the first play: pages of text leafed through with back
// and next; on the last page the player names the planet, and next stores the name,
// marks the intro as seen and loads the tutorial level.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace gh {

class IntroStory final : public Component {
 public:
  // ---- configured by the scene ----
  Text* introText = nullptr;
  // The page's picture: its sprite is set to the page's (IntroPicture, one per page, the
  // last standing for every page after it).
  UiImage* picture = nullptr;
  int32_t pictures = 1;
  Button* back = nullptr;
  Button* next = nullptr;
  Button* start = nullptr;
  int32_t lastStory = 3;  // index of the last page; the language may change it at start
  InputField* planetsNameInputField = nullptr;
  std::vector<Text*> buttonText;
  // One dot per page, in page order; pages past `lastStory` hide theirs.
  std::vector<UiImage*> pageDots;
  Color dotColor, currentDotColor;
  float dotGap = 46.0f;

  // ---- state ----
  std::vector<std::string> text;  // page texts, looked up once at start
  int32_t currentStory = 0;

  void next_OnClick();
  void back_OnClick();
  void start_OnClick() {}

  // Page keys in page order.
  static constexpr const char* kPageKeys[] = {"BegingStory1", "BegingStory2", "BegingStory3",
                                              "BegingStory4", "BegingStory5", "BegingStory6"};
  static constexpr const char* kPlanetNamePreference = "PlanetName";

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void ShowPage();
  ListenerId backListener_ = 0, nextListener_ = 0, startListener_ = 0;
};

}  // namespace gh
