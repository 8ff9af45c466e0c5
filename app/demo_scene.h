#pragma once
// A small stand-in scene for the desktop build while the game's own scenes are not
// registered: a board of wire tiles that turn when tapped, under a title. It exercises
// every path of the backend (cameras, sprites at quarter and in-between turns, a
// canvas with text and a button, taps through the ray cast).

namespace gh {
class Engine;
}

namespace gh::app {

// Registers "DemoScene" (build index 0 when nothing else is registered).
void RegisterDemoScene(Engine& engine);

}  // namespace gh::app
