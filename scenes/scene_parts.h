#pragma once
// The pieces of the start scene that come from the dialog, ads and menu builders,
// gathered behind one seam so the start scene reads as a list.

#include "board/types.h"
#include "platform/engine.h"

namespace gh {

class Message;

// The ad manager and the event system: persistent, made once.
void BuildPersistentServices(Engine& engine);
Message* BuildDialog(Engine& engine, SceneObject* canvas);
SceneObject* BuildLoadingPanel(Engine& engine, SceneObject* canvas);
SceneObject* BuildIntroPanel(Engine& engine, SceneObject* canvas);
// The menus' canvas holder (kept across loads), or null.
SceneObject* BuildMenuCanvas(Engine& engine);
Template CarouselTemplate();
Template LevelMenuTemplate(LevelType section);
Template TipCubeTemplate();

}  // namespace gh
