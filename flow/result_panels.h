#pragma once
// The results panels: the win and lose panels with their entrance, the lose panel's retry
// control, and the section-end panel.

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "board/player.h"
#include "board/types.h"
#include "platform/ui.h"

namespace gh {

// The win panel's entrance, in seconds from the moment it shows: the box grows and fades
// in, then each earned star drops onto its slot, one after the other, with a chime. The
// buttons take taps from the first moment.
struct WinPanelTiming {
  static constexpr float kEntrance = 0.3f;
  static constexpr float kFirstStarDrops = 0.25f;
  static constexpr float kStarFalls = 0.2f;
  // Longer than the chime, so that each star's chime sounds (the same cue is not
  // restarted while it still plays).
  static constexpr float kBetweenStars = 0.36f;
  static float StarLands(int32_t i) { return kFirstStarDrops + kStarFalls + kBetweenStars * static_cast<float>(i); }
};

// The result line of a won level: the moves made where moves are counted, the time used
// where time is; empty for a level that counts neither.
std::string WinResultLine(GameType game, int32_t moves, int32_t moveLimit, int32_t seconds);
// The reason line of a lost level; empty when it ran out of nothing.
std::string LoseReasonLine(RunOutOf what);
// The lose panel's line with no heart left: that none is, and the countdown to the next
// ("m:ss" as the menus show it).
std::string NoHeartsLine(const std::string& countdown);

class GameOverUIController : public Component {
 public:
  static WeakRef<GameOverUIController> instance;

  SceneObject* winPanel = nullptr;
  SceneObject* losePanel = nullptr;
  SceneObject* winTextContainer = nullptr;
  SceneObject* loseTextContainer = nullptr;
  SceneObject* winRobotContainer = nullptr;
  SceneObject* loseRobotContainer = nullptr;
  std::vector<SceneObject*> winStars;
  // Optional parts of the panels' look: the boxes that grow in, the result and reason
  // lines, the heart the loss cost.
  SceneObject* winBox = nullptr;
  SceneObject* loseBox = nullptr;
  Text* winResultText = nullptr;
  Text* loseReasonText = nullptr;
  SceneObject* loseHeart = nullptr;

  void Win(int32_t stars);
  void Lose();
  void SetText(Text* text);
  void Hide();
  void PlayBubble();

  // Stars of the shown win panel that have landed so far; whether its entrance still runs.
  int32_t LandedStars() const { return landed_; }
  bool Entering() const { return entering_; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void ShowPanel(SceneObject* panel, SceneObject* texts, SceneObject* robots);
  void StartEntrance(SceneObject* panel, SceneObject* box, int32_t stars);
  void ApplyEntrance();
  void EndEntrance();
  SceneObject* enteringPanel_ = nullptr;
  SceneObject* enteringBox_ = nullptr;
  bool entering_ = false;
  float entranceTime_ = 0;
  int32_t starsToLand_ = 0;
  int32_t landed_ = 0;
};

// The lose panel's retry control: Repeat with hearts left, a rewarded video without (its
// icon then a video's), and, with no heart left, the line saying so with the countdown to
// the next. A heart that comes back while the panel shows turns the button back to a retry.
class Lose : public Component {
 public:
  Button* retryButton = nullptr;
  Text* retryButtonText = nullptr;
  UiImage* retryButtonIcon = nullptr;
  Text* noHeartsText = nullptr;
  // The reason line over the heart the loss cost: the line without hearts stands under the
  // heart when it shows, in its place when it does not, so that no gap is left.
  Text* reasonText = nullptr;
  float noHeartsUnderReasonY = 0;
  float noHeartsInReasonsPlaceY = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void Refresh();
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

}  // namespace gh
