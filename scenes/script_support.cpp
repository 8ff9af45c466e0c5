#include "scenes/script_support.h"

#include "board/player.h"
#include "board/tile.h"
#include "board/wiring.h"
#include "dialogs/message.h"
#include "platform/camera.h"
#include "flow/game_controller.h"
#include "platform/persistent.h"
#include "progress/game_manager.h"

namespace gh {

std::optional<Vec2> TileScreenPoint(int row, int column, int screenWidth, int screenHeight) {
  GameManager* gm = Persistent<GameManager>();
  Camera* cam = Camera::Main();
  if (!gm || !cam || !Player::instance) return std::nullopt;
  Tile* t = gm->TileAt(row, column);
  if (!t) return std::nullopt;
  return cam->WorldToScreen(t->object()->position(), screenWidth, screenHeight);
}

std::optional<std::pair<int, int>> NextSolutionTap() {
  GameManager* gm = Persistent<GameManager>();
  Player* player = Player::instance.get();
  if (!gm || !player) return std::nullopt;
  for (size_t i = 0; i < gm->tile.size() && i < player->RightRotation.size(); ++i) {
    const Tile* t = gm->tile[i];
    if (t->type == kTileBlank) continue;
    const SideMask now = ToMask(t->pathSide);
    // The pattern the tile shows at its solution angle: turn it from where it stands.
    const int turns = QuarterTurnsBetween(static_cast<int>(t->rotationTile.AngleZ()),
                                          static_cast<int>(player->RightRotation[i]));
    if (ShiftClockwise(now, turns) != now) return std::make_pair(t->indexRow, t->indexColumn);
  }
  return std::nullopt;
}

std::string CurrentDialogName() {
  GameController* gc = Persistent<GameController>();
  if (!gc || !gc->messageCanvas || gc->messageCanvas->_messageType == MessageType::Empty) return "none";
  return std::string(MessageTypeName(gc->messageCanvas->_messageType));
}

}  // namespace gh
