#pragma once
// The tutorial guide of the first level: a highlight box walks the player through
// listed tiles, then points to the hint button while it marks the last tiles. A tile the
// player turns away from its solution (a wrong tap, a turn too many, a restart) is marked
// next, with a gentle text, until it stands right again.

#include <cstdint>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gh {

class Text;
class Tile;

class LearnLevel final : public Component {
 public:
  Text* learn1 = nullptr;
  Text* learn2 = nullptr;
  // Shown in place of the guide's text while a tile that stood right is turned away.
  Text* learnAstray = nullptr;
  std::vector<Tile*> _tiles;
  std::vector<float> rightRotation;
  SceneObject* box = nullptr;
  SceneObject* cells = nullptr;
  int32_t counter = 0;
  int32_t stepCounter = 0;
  Vec3 boxPosition;
  float boxSpeed = 10;

  void LearnTextOff();
  void CheckAndStep(int32_t i);
  // Whether listed tile i stands at its solution angle (a straight piece also at the
  // opposite angle).
  bool IsListedTileRight(size_t i) const;
  // The tile the box marks: a tile turned away from its solution first, then the first
  // listed tile not yet right; nullptr when there is none.
  Tile* MarkedTile() const;
  // A tile that stood at its solution and has been turned away from it (listed tiles
  // wait their turn in the list instead); nullptr when there is none.
  Tile* AstrayTile() const;

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  enum class Stage { Turning, Hint, Free };
  // Notes which board tiles stand at their solution now (what is right before the first
  // move counts as placed).
  void NoteRightTiles();
  // Puts the box on the marked tile and shows the text that fits.
  void UpdateGuide();
  void EndGuide();

  Subscription tipGiven_;
  Subscription hintCellAsked_;
  Stage stage_ = Stage::Turning;
  // Tiles struck off the list, in the order they were; then every board tile (by board
  // index) that has stood at its solution at some point of this play.
  std::vector<Tile*> struck_;
  std::vector<bool> wasRight_;
};

}  // namespace gh
