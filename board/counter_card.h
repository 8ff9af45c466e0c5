#pragma once
// The card that explains a level's counter the first time the player meets it: the move
// counter on the first level that limits moves, the clock on the first that limits time.
// It slides up from the bottom of the level and leaves the board playable: a tap on the
// card (or its button) or the first move sends it away, and only then is it remembered as
// seen. While it shows, the level's clock stands still and the counter it explains pulses.

#include <optional>
#include <string>

#include "platform/object.h"
#include "board/lessons.h"

namespace gh {

class Button;
class Text;
class UiImage;

class CounterCard final : public Component {
 public:
  SceneObject* card = nullptr;  // the panel; hidden unless a lesson is due
  Text* title = nullptr;
  Text* body = nullptr;
  UiImage* icon = nullptr;
  Button* cardButton = nullptr;  // the card itself takes a tap
  Button* okButton = nullptr;
  float slideSeconds = 0.35f;
  float slideDistance = 420;  // reference-canvas units below its place it starts from
  float boardGap = 20;        // reference-canvas units between the card's top and the board

  // Sprite keys of the icon, as the top bar's displays use them.
  std::string movesIcon = "IconMoves";
  std::string timeIcon = "IconClock";

  // The lesson on show, if the card is shown (also while it slides away).
  std::optional<Lesson> lesson() const { return lesson_; }
  bool IsShown() const { return lesson_.has_value() && !leaving_; }
  // Sends the card away and remembers its lesson as seen; nothing when it is not shown.
  void Dismiss();

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void PlaceCard(float shownShare);
  void KeepBoardAbove(float cardTop);
  void ReleaseCounter();

  std::optional<Lesson> lesson_;
  bool leaving_ = false;
  float age_ = 0;    // seconds since it came in, or since it began to leave
  float restY_ = 0;  // its place once in
  WeakRef<SceneObject> counter_;  // the top bar's display it explains
};

}  // namespace gh
