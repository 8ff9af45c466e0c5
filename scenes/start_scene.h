#pragma once
// "StartScene" (build index 1): the start screen and the persistent objects of the
// game's flow: GameManager, GameController with its panels, the dialog, the game-over
// panels, the sound manager, the ad manager, the map and the analytics start-up.

#include <memory>

#include "board/level_data.h"
#include "platform/engine.h"

namespace gh {

void BuildStartScene(Engine& engine, std::shared_ptr<const Catalogue> catalogue);

}  // namespace gh
