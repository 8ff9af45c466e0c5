#pragma once
// The tutorial guide of the first level: a highlight box walks the player through
// listed tiles, then points to the hint button.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "progress/game_controller.h"

namespace gh {

class Text;
class Tile;

class LearnLevel : public Component {
 public:
  Text* learn1 = nullptr;
  Text* learn2 = nullptr;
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

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  GameController::TipHandlerId tipHandler_ = 0;
};

}  // namespace gh
