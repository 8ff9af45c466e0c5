#pragma once
// One level button of the level select: the button, its number and its star marks.

#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace gh {

class Button;
class Text;

class SelectLevelButton final : public Component {
 public:
  Button* button = nullptr;  // not interactable until the level is unlocked
  Text* text = nullptr;      // the level's number
  std::vector<SceneObject*> stars;      // star marks, inactive at first
  std::vector<SceneObject*> starsBack;  // empty star slots, inactive at first

  // Shows every star slot and the first `count` stars; hides nothing.
  void ShowStars(int32_t count);
};

}  // namespace gh
