#pragma once
// Building one frame's draw list from the scene.
//
// Cameras draw in increasing depth (creation order among equals). Each one clears
// the screen first when it is set to, then draws the shown sprites it sees: those on
// a layer in its culling mask, by sortingOrder, then farther before nearer along the
// viewing axis, then creation order. The canvases bound to that camera follow, by
// sortingOrder. Overlay canvases come after every camera. Within a canvas, hierarchy
// order. Texts are fitted (automatic sizing) here through the TextMeasurer in force.
// Every command carries the name of the object that drew it.
//
// Called once per frame; the list's commands are overwritten in place so that their
// strings keep their storage, and scratch lists are kept between calls, so a steady
// scene allocates next to nothing per frame.

#include "platform/draw_list.h"

namespace gh {

class Engine;

void BuildDrawList(Engine& engine, int screenWidth, int screenHeight, DrawList& out);

// A sprite's on-screen angle in [0, 360), drawn as an exact quarter turn when it is within
// a fifth of a degree of one (where a tile's turn counts as ended).
float SnappedToQuarterTurn(float degrees);

}  // namespace gh
