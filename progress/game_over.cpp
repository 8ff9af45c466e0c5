/*
 * Shows the win and lose panels with the title and robot of the current section, and drives the
 * retry button, the section-end panel and the camera set-up. Win and Lose both go through
 * ShowPanel, and Hide undoes what they switched on. Button presses are handed to the running
 * GameController, and without one they start no game action.
 */
#include "progress/game_over.h"

#include <fmt/format.h>

#include "audio/sound_manager.h"
#include "menus/text_size_controller.h"
#include "platform/engine.h"
#include "progress/data_state.h"
#include "progress/game_controller.h"
#include "progress/game_manager.h"

namespace gh {

WeakRef<GameOverUICOntroller> GameOverUICOntroller::instance;

namespace {
void HideShownChildren(SceneObject* container) {
  if (!container) return;
  for (SceneObject* c : container->children())
    if (c->activeSelf()) c->SetActive(false);
}
size_t CurrentSection() {
  GameManager* gm = GameManager::instance.get();
  return static_cast<size_t>(gm ? gm->levelType : LevelType::Building);
}
}  // namespace

void GameOverUICOntroller::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
}


// The children of both containers must stand in the order of the LevelType values, because the
// section's number is used as the child index. In the scene with build index 0 only the panel
// itself appears. Titles are cleared here before one is shown, but robots only in Hide, so Hide
// belongs between two results.
void GameOverUICOntroller::ShowPanel(SceneObject* panel, SceneObject* texts, SceneObject* robots) {
  if (panel) panel->SetActive(true);
  if (engine().activeSceneBuildIndex() == 0) return;
  HideShownChildren(texts);
  if (texts)
    if (SceneObject* title = texts->child(CurrentSection())) SetText(title->GetComponent<Text>());
  if (robots)
    if (SceneObject* robot = robots->child(CurrentSection())) robot->SetActive(true);
}

void GameOverUICOntroller::Win(int32_t stars) {
  ShowPanel(winPanel, winTextContainer, winRobotContainer);
  // Sets every star both ways, so none stays lit from an earlier win: with stars = 2, indices 0
  // and 1 go on and index 2 goes off.
  for (size_t i = 0; i < winStars.size(); ++i)
    if (winStars[i]) winStars[i]->SetActive(static_cast<int32_t>(i) < stars);
}

void GameOverUICOntroller::Lose() { ShowPanel(losePanel, loseTextContainer, loseRobotContainer); }

void GameOverUICOntroller::SetText(Text* text) {
  if (!text) return;
  if (GameController* gc = GameController::instance.get()) text->text = gc->LevelTitle();
  text->object()->SetActive(true);
}

void GameOverUICOntroller::Hide() {
  HideShownChildren(loseTextContainer);
  HideShownChildren(winTextContainer);
  HideShownChildren(winRobotContainer);
  HideShownChildren(loseRobotContainer);
  if (winPanel) winPanel->SetActive(false);
  if (losePanel) losePanel->SetActive(false);
  StopAllRoutines();
}

void GameOverUICOntroller::PlayBubble() { SoundManager::Play(SoundType::Bubble, 0.2f); }

// ---- the retry control ----

void Lose::OnEnabled() {
  if (!retryButton) return;
  // Enabling can happen repeatedly; without this, each round would add another pair of listeners
  // and one press would act several times.
  retryButton->onClick.RemoveAllListeners();
  retryButton->onClick.AddListener([] {
    if (GameController* gc = GameController::instance.get()) gc->PlayButtonClickSound();
  });
  const bool noHearts = DataState::Hearts() <= 0;
  // The heart check is captured by value, so the action matches the caption set below until the
  // panel is enabled again.
  retryButton->onClick.AddListener([noHearts] {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (noHearts)
      gc->RetryLevelForADs();
    else
      gc->Repeat();
  });
  if (retryButtonText) retryButtonText->text = LocalizedText(noHearts ? "WatchAdsImage" : "Retry");
}

void Lose::OnDisabled() {
  if (retryButton) retryButton->onClick.RemoveAllListeners();
}

// ---- the section-end panel ----

void SectionEnd::OnEnabled() {
  if (backButtonText) backButtonText->text = LocalizedText("Back");
  if (storyButtonText) storyButtonText->text = LocalizedText("Story");
  if (text1) text1->text = LocalizedText("SectionEnd1");
  if (text2) text2->text = LocalizedText("SectionEnd2");
  if (text3) text3->text = LocalizedText("SectionEnd3");
  std::vector<Text*> captions;
  // Buttons without a caption are left out, so the size controller receives no null entries.
  for (Text* t : {backButtonText, storyButtonText})
    if (t) captions.push_back(t);
  TextSizeController::Attach(object(), captions);
}

void SectionEnd::Back() {
  object()->SetActive(false);
  if (GameController* gc = GameController::instance.get()) gc->Menu();
}

void SectionEnd::Story() {
  if (GameController* gc = GameController::instance.get()) gc->GoToStartAndShowMap();
  object()->SetActive(false);
}

// ---- scene set-up ----

void SetCamera::OnStarted() {
  if (GameController* gc = GameController::instance.get()) gc->SetCamera();
}

}  // namespace gh
