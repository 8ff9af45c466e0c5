#pragma once
// A level's end as the flow sees it: the result scored and saved, the two seconds before
// the win panel, the lose panel, the retry; and the start screen's map button, which pulses
// while an upgrade of the world map can be bought (a win may make one affordable). A part of
// the flow controller (flow/game_controller.h); the panels themselves are
// flow/result_panels.h.

#include <cstdint>

#include "board/level_result.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class AnimationController;

class LevelResults {
 public:
  struct Views {
    AnimationController* mapButton = nullptr;  // "mapUpdate" pulses it
  };
  // `host` runs the win panel's wait and loads the scenes.
  explicit LevelResults(Component& host) : host_(host) {}
  void Wire(Views views) { views_ = views; }

  // The level in play (CurrentLevel) was won: the result is recorded and saved, analytics
  // told, the map button set, and the win panel shown two seconds later.
  void Win(LevelResultData result);
  void Lose();
  // Between a win and the next level or scene started.
  bool Won() const { return won_; }
  void ForgetWin() { won_ = false; }
  // A level was won and its win panel has not shown yet.
  bool WinPanelPending() const { return winPanel_.running(); }
  // The win panel still to come never shows (the level is being left).
  void CancelWinPanel() { host_.StopRoutine(winPanel_); }
  // The level again: without a heart, through a video.
  void Repeat();
  void RetryLevelForADs();

  // The map button pulses or rests; whether it pulses.
  void ShowMapUpgrade(bool offered);
  bool MapUpgradeShown() const { return mapUpgradeShown_; }

 private:
  Routine ShowWinPanel(int32_t stars);

  Component& host_;
  Views views_;
  bool won_ = false;
  bool mapUpgradeShown_ = false;
  RoutineHandle winPanel_;
};

// An upgrade of the world map can be bought now (Map::UpgradeAvailable); never without a map.
bool MapUpgradeAvailable();

}  // namespace gh
