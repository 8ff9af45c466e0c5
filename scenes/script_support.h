#pragma once
// What scripted runs need to know of the game: where a tile is on screen, which tile to
// tap next on the way to the solution, and which dialog is open.

#include <optional>
#include <string>
#include <utility>

#include "platform/math.h"

namespace gh {

// Screen point (pixels of a screen of the given size) of the centre of the tile at
// (row, column) on the current level; nothing when there is no such tile.
std::optional<Vec2> TileScreenPoint(int row, int column, int screenWidth, int screenHeight);
// The next tile to tap, in board order, for the least taps to the solution: a tile is
// done once its pattern is the one it has at its solution angle (so a straight piece
// needs at most one tap); a locked tile is left as it lies. Nothing when the board is solved or
// there is no level.
std::optional<std::pair<int, int>> NextSolutionTap();
// The angle of the tile at (row, column) on the current level, and whether it is locked.
std::optional<std::pair<int, bool>> TileStateAt(int row, int column);
// The open dialog's kind, or "none".
std::string CurrentDialogName();

}  // namespace gh
