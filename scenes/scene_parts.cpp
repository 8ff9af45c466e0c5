#include "scenes/scene_parts.h"

#include "platform/camera.h"
#include "platform/ui.h"

namespace gh {

void BuildPersistentServices(Engine& engine) { EventSystem::Get(engine); }

Message* BuildDialog(Engine&, SceneObject*) { return nullptr; }
SceneObject* BuildLoadingPanel(Engine&, SceneObject*) { return nullptr; }
SceneObject* BuildIntroPanel(Engine&, SceneObject*) { return nullptr; }
SceneObject* BuildMenuCanvas(Engine&) { return nullptr; }
Template CarouselTemplate() { return {}; }
Template LevelMenuTemplate(LevelType) { return {}; }

Template TipCubeTemplate() {
  return [](Engine& engine, SceneObject* parent) {
    SceneObject* cube = engine.CreateObject("TipCube", parent);
    cube->transform().localPosition.z = -1;
    auto* sprite = cube->AddComponent<SpriteRenderer>();
    sprite->sprite = "TipCube";
    sprite->size = {2.4f, 2.4f};
    sprite->sortingOrder = 20;
    return cube;
  };
}

}  // namespace gh
