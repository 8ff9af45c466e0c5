#pragma once
// Playing a level by keyboard: a cursor over the board that the arrow keys move, shown once
// a key is used and hidden at the next pointer press. Space or Enter turns the tile under it,
// H asks for a hint and R restarts, each as the level bar's button does (R through the same
// dialog). It takes the keys (platform/ui.h, the event system's key taker) only while the
// level is played with no dialog over it; otherwise they move the focus between buttons.

#include <cstdint>
#include <optional>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace gh {

class Player;
class Tile;

class BoardCursor final : public Component {
 public:
  // A cell's side in scene units, as the board was built.
  float cellSize = 1;

  int32_t row() const { return row_; }
  int32_t column() const { return column_; }
  bool shown() const { return shown_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool Take(Key key);
  // The level is being played and nothing lies over it.
  bool Playable(const Player& player) const;
  void Move(const Player& player, int dRow, int dColumn);
  bool PressBarButton(const char* name);
  std::optional<UiRect> Highlight() const;

  int32_t row_ = 0, column_ = 0;
  bool shown_ = false;
};

}  // namespace gh
