#pragma once
// The script hooks the desktop game registers: pressing interface buttons by name and
// screenshots through the backend, plus the board hooks (tap-tile, solve) and the
// dialog hook when the game's scenes provide them.

#include "platform/script.h"

namespace gh {
class Engine;
}
namespace gh::sdl {
class SdlGame;
}

namespace gh::app {

ScriptHooks MakeScriptHooks(Engine& engine, sdl::SdlGame& game);

}  // namespace gh::app
