#pragma once
// The camera fit of a level: the board as large as the screen allows, whole and centred in
// the space that the level's interface leaves free, on any screen shape, again whenever the
// window changes size.
//
// The space is the screen without a band at the top (the level's top bar, and in the tutorial
// its guide text) and a margin at the bottom, both given in reference-canvas units and turned
// into pixels the way the interface scales its canvas (min(width / 1080, height / 1920)), so
// the bands are exactly where the interface draws. Across, the board takes at most
// kWidthFill of the screen's width. On a phone in portrait the width decides and the board
// spans the width (visible width 2 x 1080 / 83 scene units for a board built at full width);
// on a tablet, in landscape or with a tall board the height decides.

#include "platform/math.h"
#include "platform/object.h"

namespace gh {

class Camera;
class SpriteRenderer;

struct BoardFitResult {
  float orthographicSize = 0;  // half the visible height, in scene units
  Vec2 cameraOffset;           // the camera's place relative to the board's centre
  float unitsPerPixel = 0;
};

// The widest part of the screen's width the board takes.
inline constexpr float kWidthFill = 0.94f;

// The fit of a board `boardSize` scene units large into a screen of the given pixels, below
// `topUnits` and above `bottomUnits` of reference canvas.
BoardFitResult FitBoard(int screenWidth, int screenHeight, Vec2 boardSize, float topUnits, float bottomUnits);

// On the level's board object: fits the main camera to it when the level starts (level play
// calls Fit) and again in the first frame after the screen's size changed. The background
// sprite, when set, is placed and scaled to cover what the camera shows.
class BoardFit final : public Component {
 public:
  Vec2 boardSize{1, 1};     // scene units, centred on the object
  float topUnits = 0;       // reference-canvas units kept free at the top
  float bottomUnits = 0;    // and at the bottom
  WeakRef<SpriteRenderer> background;
  Vec2 backgroundSize{1, 1};  // the background's size when it needs no growing

  // Fits the main camera to the board for the screen as it is now.
  void Fit();

  // The fit of the board in the active scene, if it has one.
  static BoardFit* Find();

  void OnFrame() override;

 private:
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace gh
