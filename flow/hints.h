#pragma once
// Hints as the flow gives them: the tip button (a hint, or the offer of a video for one once
// the tutorial is over), its shine, the tip cube that marks a hinted tile, the free-hint
// badge. A part of the flow controller (flow/game_controller.h).

#include "platform/engine.h"

namespace gh {

class AnimationController;
class LevelResults;
class Text;

class Hints {
 public:
  struct Views {
    AnimationController* button = nullptr;  // "fliker" makes it shine
    Text* freeHints = nullptr;              // the count; its parent is the badge
    Template cube{};                        // empty: a bare object named "TipCube"
  };
  // `host` makes the cubes and raises the events; no hint between a win and its panel.
  Hints(Component& host, const LevelResults& results) : host_(host), results_(results) {}
  void Wire(Views views);
  const Views& wired() const { return views_; }

  // The tip button pressed: in the tutorial the hint at once, afterwards the video's offer.
  void GetTip();
  void Shine(bool value);
  bool Shining() const { return shining_; }
  // A scene starts: the button stops shining (the state of the level's own hint aside).
  void StillForNewScene();
  SceneObject* MakeCube();
  // The badge for a level just started: its count when there are free hints.
  void ShowForLevel();
  // The badge after the free hints changed.
  void UpdateFreeHint();

 private:
  void ShowBadge();

  Component& host_;
  const LevelResults& results_;
  Views views_;
  bool shining_ = false;
};

}  // namespace gh
