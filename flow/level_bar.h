#pragma once
// The level's bar: its title, the time and move counters with their warnings, and the
// hearts it shows. A part of the flow controller (flow/game_controller.h); the start scene
// makes its objects and hands them over as `LevelBar::Views`.

#include <cstdint>
#include <string>

#include "platform/math.h"

namespace gh {

class SceneObject;
class Text;

class LevelBar {
 public:
  // The counters near their end: the pill and its number change colour in the last
  // kTimeWarningSeconds seconds or kMovesWarning moves (board/game_numbers.h), and pulse while
  // some are left.
  struct Views {
    SceneObject* panel = nullptr;   // the bar, hidden outside a level
    SceneObject* titles = nullptr;  // one title per section, in the sections' order
    Text* hearts = nullptr;
    // The counters' numbers; the parent of each is its display: the pill (its image),
    // the icons (its children's images) and the pulse (its "warning").
    Text* time = nullptr;
    Text* moves = nullptr;
    Color textColor{1, 1, 1, 1};
    Color iconColor{1, 1, 1, 1};
    Color warningColor{1, 1, 1, 1};  // number and icons on the warning pill
    std::string pillSprite = "CounterPill";
    std::string warningPillSprite = "CounterPillWarning";
  };
  void Wire(Views views);
  const Views& wired() const { return views_; }

  // Shows the bar for the level that just started: the counters its rules count, its
  // title and the hearts.
  void Show();
  void Hide();
  void SetTimer(int32_t time);
  void SetStep(int32_t moves);
  // The level has ended (won or lost): its counters keep their colour but stop pulsing.
  void FreezeCounters();
  // The hearts as the progress holds them now (the controller calls it on HeartsChanged).
  void ShowHearts();
  void ShowTitle();
  // The display (pill and icons) of the time counter or of the moves counter.
  SceneObject* CounterDisplay(bool time) const;

  // The counters' texts as last set, whether they show their warning, whether they pulse.
  const std::string& TimeShown() const { return timeText_; }
  const std::string& MovesShown() const { return movesText_; }
  bool TimeWarning() const { return timeWarning_.shown; }
  bool StepWarning() const { return stepWarning_.shown; }
  bool TimePulses() const { return timeWarning_.pulsing; }
  bool StepPulses() const { return stepWarning_.pulsing; }

 private:
  struct CounterWarning {
    bool shown = false;
    bool pulsing = false;
  };
  void ShowCounterWarning(Text* counter, CounterWarning& state, bool shown, bool pulsing);

  Views views_;
  std::string timeText_;
  std::string movesText_;
  CounterWarning timeWarning_;
  CounterWarning stepWarning_;
  bool countersFrozen_ = false;
};

// "Level" followed by the current level's number across all sections.
std::string LevelTitle();

}  // namespace gh
