#pragma once
// One cell of a level's board on screen. Its pattern and power are the level's state
// (board/level_state.h), which level play turns and powers; the tile reads its cell there,
// animates toward its target orientation and shows changes of power on its own frame: the power
// it shows is its own, a frame behind the level's.

#include <cstdint>

#include "board/board_state.h"
#include "board/wiring.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class SpriteRenderer;
class AnimationController;

class Player;

class Tile final : public Component {
 public:
  // Level data.
  int32_t type = kTileBlank;
  int32_t indexRow = 0;
  int32_t indexColumn = 0;
  float speedRotation = 8;
  // Target orientation, taken from the displayed one at start; level play turns it with the
  // cell's angle.
  Quat rotationTile;
  // The target orientation the level started with.
  Quat startRotation;

  int32_t Type() const { return type; }
  void SetType(int32_t value) { type = value; }

  // The level's board cell this tile shows; level play sets it when it takes the board's tiles.
  void ShowCell(Player& level, size_t cell);
  // The cell's index on the board, or -1 while the tile shows none.
  int64_t Cell() const;
  // The cell as the board holds it; nothing open and nothing powered while the tile shows none.
  SideMask Pattern() const;
  PathSide Sides() const { return FromMask(Pattern()); }
  bool ShownPower() const { return shownPower_; }
  bool ComputedPower() const;

  // Shows a change of the powered state; `reset` silences the robot's sounds.
  void Render(bool reset);
  // Fades the sprite's opacity up to 1 or down to 0 by `increment` per frame.
  Routine Shine(SpriteRenderer* tile, bool isIncrement, float increment);
  void Win();
  // Shows or hides the lock's mark: a padlock on a dark disc at the tile's lower right corner,
  // read by its shape, not its colour.
  void ShowLock(bool locked);
  bool LockShown() const;
  // The restart: the cell back as the level started, the tile turning back to its start and
  // showing the start's power again.
  void Reset();

  // Visual parts, found by child index.
  SpriteRenderer* GlowOverlay() const;        // wire, blank and source tiles: child 0
  SceneObject* RotatingPart() const;          // source: child 1; robot: child 0
  SceneObject* LitIndicator() const;          // robot: first child of the rotating part
  AnimationController* RobotFigure() const;   // robot: child 1
  SceneObject* WinDecoration() const;         // robot: child 2
  // The orientation shown now, compared with the target by the animation step.
  Quat DisplayedRotation() const;

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  void AnimateOrientation(float dt);
  const BoardState* Board() const;

  WeakRef<Player> level_;
  size_t cell_ = 0;
  bool shownPower_ = false;
  WeakRef<SceneObject> lockMark_;  // made on the first lock, beside the tile (it does not turn)
};

}  // namespace gh
