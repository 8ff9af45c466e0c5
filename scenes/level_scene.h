#pragma once
// Level scenes, built from level data: a main camera (with the second camera as its
// first child), the level object with Player and WinCheck, and one tile object per
// cell with the visual children a tile expects, a collider and the tag "Tile".

#include "board/level_data.h"
#include "platform/engine.h"

namespace gh {

// Scene units of one board cell for a board `columns` wide: at full width the board is
// kWidthFill of 2 x 1080 / 83 units, the visible width of a portrait phone after the camera
// fit. The fit then scales the whole view to the screen (board/board_fit.h).
float BoardCellSize(int32_t columns);

// Height of the level's top bar (hearts, title, displays, hint button), reference-canvas units.
inline constexpr float kLevelTopBarHeight = 300;
// Reference-canvas units the camera fit keeps free above the board: the level's top bar and
// a gap, and in the tutorial also its guide text; and below it.
inline constexpr float kBoardTopClearance = kLevelTopBarHeight + 20;
inline constexpr float kTutorialTopClearance = 510;
inline constexpr float kBoardBottomClearance = 40;

class Player;

// Builds every object of the level scene into the engine (call inside a scene builder) and
// returns the level's Player.
Player* BuildLevelScene(Engine& engine, const LevelData& level);

// The main camera and its second camera, as every scene has them.
SceneObject* BuildCameras(Engine& engine, Color background);

}  // namespace gh
