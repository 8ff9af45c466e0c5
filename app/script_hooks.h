#pragma once
// The script hooks the game registers on every backend: pressing interface buttons by
// name and screenshots through the backend, plus the board hooks (tap-tile, solve) and
// the dialog hook when the game's scenes provide them.

#include <functional>

#include "platform/image.h"
#include "platform/script.h"

namespace gh {
class Engine;
}

namespace gh::app {

// What the hooks need of the backend's screen: its drawable size and the last frame.
struct ScriptScreen {
  std::function<int()> width;
  std::function<int()> height;
  std::function<Image()> capture;
};

ScriptHooks MakeScriptHooks(Engine& engine, ScriptScreen screen);

}  // namespace gh::app
