#pragma once
// Level scenes, built from level data: a main camera (with the second camera as its
// first child), the level object with Player and WinCheck, and one tile object per
// cell with the visual children a tile expects, a collider and the tag "Tile".

#include "board/level_data.h"
#include "platform/engine.h"

namespace gh {

// Scene units of one board cell for a board `columns` wide: the board fills the
// visible width (2 x 1080 / 83 units after the camera fit) with a small margin.
float BoardCellSize(int32_t columns);

// Builds every object of the level scene into the engine (call inside a scene builder).
void BuildLevelScene(Engine& engine, const LevelData& level);

// The main camera and its second camera, as every scene has them.
SceneObject* BuildCameras(Engine& engine, Color background);

}  // namespace gh
