#pragma once
// The slide both side panels (settings and shop) come in with: the content rests to the
// right of its shown place and moves leftwards, faster and faster, until it is there.

#include "platform/engine.h"
#include "platform/routine.h"

namespace gh {

// Each frame while the local x of `content` is greater than `xPos`: moves it toward
// (xPos, its y, its z) by linear interpolation with factor speed x frame time (at most
// 1, so it lands exactly once the factor reaches 1), then the speed grows by frame
// time x 10. Ends once x is at or below `xPos`.
Routine SlideLeft(Engine& engine, SceneObject* content, float xPos, float speed);

}  // namespace gh
