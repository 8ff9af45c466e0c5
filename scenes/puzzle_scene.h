#pragma once
// The puzzle scene of free play and the puzzle a day: the level scene of the current puzzle's
// board (flow/puzzle_play.h), its bar (leave, restart, time, turns, a new puzzle) and the panel
// shown once it is solved. The start screen's free-play, daily and statistics panels.

#include "platform/engine.h"

namespace gh {

class SceneObject;

// Builds the "Puzzle" scene for CurrentPuzzle(); a puzzle that cannot be made (logged) leads back
// to the start screen.
void BuildPuzzleScene(Engine& engine);

// The start screen's FreePlayButton, DailyButton and StatsButton with their panels, on the start
// screen's canvas; also opens a puzzle asked for at launch once the start screen is up.
void BuildPuzzleStartButtons(Engine& engine, SceneObject* startCanvas);

}  // namespace gh
