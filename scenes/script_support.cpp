/*
 * Answers questions about the running game from the live Player, main camera and flow controller,
 * looking them up anew on each call. Where one is absent the answer is nullopt, or "none" for the
 * dialog. A script can pass the cell from NextSolutionTap to TileScreenPoint, tap there and ask
 * again.
 */
#include "scenes/script_support.h"

#include "board/player.h"
#include "board/tile.h"
#include "board/wiring.h"
#include "dialogs/message.h"
#include "platform/camera.h"
#include "flow/game_controller.h"
#include "platform/persistent.h"

namespace gh {

std::optional<Vec2> TileScreenPoint(int row, int column, int screenWidth, int screenHeight) {
  Camera* cam = Camera::Main();
  Player* player = Player::instance.get();
  if (!cam || !player) return std::nullopt;
  Tile* t = player->TileAt(row, column);
  if (!t) return std::nullopt;
  return cam->WorldToScreen(t->object()->position(), screenWidth, screenHeight);
}

std::optional<std::pair<int, int>> NextSolutionTap() {
  Player* player = Player::instance.get();
  if (!player) return std::nullopt;
  const BoardState& board = player->State().board;
  for (const Tile* t : player->Tiles()) {
    const auto cell = static_cast<size_t>(t->Cell());
    // Skipped tiles never count as unsolved, so nullopt can come back while a locked tile still
    // lies wrong.
    if (t->type == kTileBlank || player->IsLocked(t->Cell())) continue;
    // The same cell is returned on each call until its pattern matches.
    if (SolutionPattern(board, cell) != board.patterns[cell]) return std::make_pair(t->indexRow, t->indexColumn);
  }
  return std::nullopt;
}

std::optional<std::pair<int, bool>> TileStateAt(int row, int column) {
  const Player* player = Player::instance.get();
  const Tile* t = player ? player->TileAt(row, column) : nullptr;
  // A negative cell must stop here, since the cast below would make it a huge index.
  if (!t || t->Cell() < 0) return std::nullopt;
  return std::make_pair(static_cast<int>(player->State().board.angles[static_cast<size_t>(t->Cell())]),
                        player->IsLocked(t->Cell()));
}

std::string CurrentDialogName() {
  GameController* gc = Persistent<GameController>();
  const Message* dialog = gc ? gc->flow().Dialog() : nullptr;
  if (!dialog || dialog->Kind() == MessageType::Empty) return "none";
  return std::string(MessageTypeName(dialog->Kind()));
}

}  // namespace gh
