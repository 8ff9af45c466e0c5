#include "menus/intro_story.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "board/level_data.h"
#include "menus/text_size_controller.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

void IntroStory::OnEnabled() {
  WeakRef<IntroStory> self(this);
  if (back) backListener_ = back->onClick.AddListener([self] { if (IntroStory* s = self.get()) s->back_OnClick(); });
  if (next) nextListener_ = next->onClick.AddListener([self] { if (IntroStory* s = self.get()) s->next_OnClick(); });
  if (start)
    startListener_ = start->onClick.AddListener([self] { if (IntroStory* s = self.get()) s->start_OnClick(); });
  TextSizeController::Attach(object(), buttonText);
}

void IntroStory::OnDisabled() {
  // The handlers this panel added, not those of other components on the same buttons (the
  // punch). The start handler does nothing, but one more would pile up at every show.
  if (back) back->onClick.RemoveListener(backListener_);
  if (next) next->onClick.RemoveListener(nextListener_);
  if (start) start->onClick.RemoveListener(startListener_);
}

void IntroStory::OnStarted() {
  text.clear();
  for (const char* key : kPageKeys) text.push_back(LocalizedText(key));
  if (GameManager* gm = Persistent<GameManager>()) {
    if (gm->languages.currentLanguage == LanguageId::English) lastStory = 4;
    if (gm->languages.currentLanguage == LanguageId::Russian) lastStory = 5;
  }
  ShowPage();
}

void IntroStory::ShowPage() {
  if (introText && currentStory >= 0 && currentStory < static_cast<int32_t>(text.size()))
    introText->text = text[static_cast<size_t>(currentStory)];
  // The dots of the pages this language has, centred as a row.
  float shown = static_cast<float>(std::min<int32_t>(lastStory + 1, static_cast<int32_t>(pageDots.size())));
  for (size_t i = 0; i < pageDots.size(); ++i) {
    UiImage* dot = pageDots[i];
    dot->object()->SetActive(static_cast<int32_t>(i) <= lastStory);
    dot->color = static_cast<int32_t>(i) == currentStory ? currentDotColor : dotColor;
    if (auto* rect = dot->object()->GetComponent<RectTransform>()) {
      Vec2 at = rect->anchoredPosition();
      rect->SetAnchoredPosition({(static_cast<float>(i) - (shown - 1) / 2) * dotGap, at.y});
    }
  }
  if (picture && pictures > 0)
    picture->sprite = MakeSpriteKey("IntroPicture", {}, std::clamp(currentStory, 0, pictures - 1));
  // Only the last page asks for the planet's name.
  const bool asksName = currentStory == lastStory;
  if (planetsNameInputField && planetsNameInputField->object()->activeSelf() != asksName)
    planetsNameInputField->object()->SetActive(asksName);
  if (start && start->object()->activeSelf() != asksName) start->object()->SetActive(asksName);
  // On the first page there is nothing to go back to: the button stays where it is (a press
  // still does nothing) but reads as unavailable.
  if (back) {
    float fade = currentStory == 0 ? 0.4f : 1.0f;
    for (Graphic* g : back->object()->GetComponentsInChildren<Graphic>()) g->color.a = fade;
  }
}

void IntroStory::next_OnClick() {
  if (currentStory == lastStory) {
    PreferenceStore::Current().SetString(kPlanetNamePreference,
                                         planetsNameInputField ? planetsNameInputField->text() : std::string());
    Progress().MarkIntroSeen();
    Progress().SaveOrLog("after the intro");
    if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::Background, 1.0f);
    engine().LoadScene(LevelSceneName(kFirstLevel));
    // The panel lives on the persistent flow canvas; left shown it would cover the level.
    object()->SetActive(false);
    return;
  }
  if (currentStory < lastStory) {
    currentStory += 1;
    ShowPage();
  }
}

void IntroStory::back_OnClick() {
  if (currentStory > 0) {
    currentStory -= 1;
    ShowPage();
  }
}

}  // namespace gh
