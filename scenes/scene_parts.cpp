/*
 * Passes the start scene's requests on to the builders of the dialog, ads, menus and event system.
 * Only the ad manager and the tip cube involve any decision or set-up here.
 */
#include "scenes/scene_parts.h"

#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/dialog_scene.h"
#include "scenes/menu_scenes.h"
#include "services/ads_manager.h"

namespace gh {

void BuildPersistentServices(Engine& engine) { EventSystem::Get(engine); }

Message* BuildDialog(Engine& engine, SceneObject* canvas) { return BuildMessageDialog(engine, canvas); }

SceneObject* BuildLoadingPanel(Engine& engine, SceneObject* canvas) {
  // The panel is built on every call, but it is handed to a new ad manager only when none exists
  // yet.
  SceneObject* panel = BuildLoadingAdsPanel(engine, canvas);
  // The ad manager and the flow controller show and hide the same panel.
  if (!ADSManager::instance.get()) BuildAdsManager(engine, panel);
  return panel;
}

SceneObject* BuildIntroPanel(Engine& engine, SceneObject* canvas) { return BuildIntroCanvas(engine, canvas); }

SceneObject* BuildMenuCanvas(Engine& engine) {
  // Called for its effect on the engine; only the second builder's result reaches the caller.
  BuildAllCanvas1(engine);
  return BuildAllCanvas(engine);
}

Template CarouselTemplate() { return OutMenuTemplate(); }
Template LevelMenuTemplate(LevelType section) { return InnerMenuTemplate(section); }

Template TipCubeTemplate() {
  return [](Engine& engine, SceneObject* parent) {
    SceneObject* cube = engine.CreateObject("TipCube", parent);
    cube->transform().localPosition.z = -1;
    auto* sprite = cube->AddComponent<SpriteRenderer>();
    // Order 20 draws the cube over sprites with a lower order.
    sprite->sprite = "TipCube";
    sprite->size = {1, 1};  // scaled to the cell it marks
    sprite->sortingOrder = 20;
    return cube;
  };
}

}  // namespace gh
