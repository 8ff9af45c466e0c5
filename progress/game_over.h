#pragma once
// The win and lose panels, the lose panel's retry control, the section-end panel, and
// the small component that sets up the flow controller's interface when a scene starts.

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace gh {

class GameOverUICOntroller : public Component {
 public:
  static WeakRef<GameOverUICOntroller> instance;

  SceneObject* winPanel = nullptr;
  SceneObject* losePanel = nullptr;
  SceneObject* winTextContainer = nullptr;
  SceneObject* loseTextContainer = nullptr;
  SceneObject* winRobotContainer = nullptr;
  SceneObject* loseRobotContainer = nullptr;
  std::vector<SceneObject*> winStars;

  void Win(int32_t stars);
  void Lose();
  void SetText(Text* text);
  void Hide();
  void PlayBubble();

 protected:
  void OnCreated() override;

 private:
  void ShowPanel(SceneObject* panel, SceneObject* texts, SceneObject* robots);
};

// The lose panel's retry control: Repeat with hearts left, a rewarded video without.
class Lose : public Component {
 public:
  Button* retryButton = nullptr;
  Text* retryButtonText = nullptr;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

class SectionEnd : public Component {
 public:
  Button* backButton = nullptr;
  Button* storyButton = nullptr;
  Text* backButtonText = nullptr;
  Text* storyButtonText = nullptr;
  Text* text1 = nullptr;
  Text* text2 = nullptr;
  Text* text3 = nullptr;

  void Back();
  void Story();

 protected:
  void OnEnabled() override;
};

// Placed in a scene: sets up the flow controller's interface for it when it starts.
class SetCamera : public Component {
 protected:
  void OnStarted() override;
};

}  // namespace gh
