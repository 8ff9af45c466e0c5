#pragma once
// Every scene of the build, in build order: the logo scene (0), "StartScene" (1), then
// one scene per level of the catalogue ("Building0" ... "Science39").

#include "platform/engine.h"

namespace gh {

// Registers the scenes; the catalogue and the level files are read from the assets.
// Returns false (and logs why) when the catalogue cannot be read; the start scene is
// registered all the same, so the game still starts.
bool RegisterGameScenes(Engine& engine);

}  // namespace gh
