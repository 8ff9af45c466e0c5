#pragma once
// One cell of a level's board: its wire pattern, type, grid position, powered state
// and orientation. Level play turns it; power propagation writes `tempIsNet`; the tile
// animates toward its target orientation and shows changes of power on its own frame.

#include <cstdint>

#include "board/wiring.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class SpriteRenderer;
class AnimationController;

// The state a tile had when its level started; never changed once made.
struct TileInitialState {
  TileInitialState() = default;
  TileInitialState(const PathSide& PathSide, bool IsNet, Quat Rotation)
      : pathSide(PathSide), isNet(IsNet), rotationTile(Rotation) {}
  PathSide pathSide{};
  bool isNet = false;
  Quat rotationTile;
};

class Tile : public Component {
 public:
  // Level data.
  PathSide pathSide{};
  int32_t type = kTileBlank;
  bool IsNet = false;      // powered, as shown
  bool tempIsNet = false;  // powered, as last computed; shown on the next frame
  int32_t indexRow = 0;
  int32_t indexColumn = 0;
  float speedRotation = 8;
  // Target orientation, taken from the displayed one at start.
  Quat rotationTile;
  TileInitialState initialState;

  int32_t Type() const { return type; }
  void SetType(int32_t value) { type = value; }

  // Shows a change of the powered state; `reset` silences the robot's sounds.
  void Render(bool reset);
  // Fades the sprite's opacity up to 1 or down to 0 by `incriment` per frame.
  Routine Shine(SpriteRenderer* tile, bool isIncriment, float incriment);
  void Win();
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
};

}  // namespace gh
