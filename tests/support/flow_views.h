#pragma once
// Tests hand the flow some of its views, as the start scene hands it all of them.

#include <functional>
#include <utility>

#include "flow/game_controller.h"

namespace gh::testing {

// The flow's views as wired, changed by `edit`, wired again.
inline void EditFlowViews(GameController& gc, const std::function<void(SceneFlow::Views&)>& edit) {
  SceneFlow::Views views = gc.flow().wired();
  edit(views);
  gc.flow().Wire(std::move(views));
}

// A hidden panel on the controller's object named `name`, handed to the flow as `field`.
inline SceneObject* HiddenFlowPanel(GameController& gc, SceneObject* SceneFlow::Views::*field, const char* name) {
  SceneObject* panel = gc.engine().CreateObject(name, gc.object());
  panel->SetActive(false);
  EditFlowViews(gc, [&](SceneFlow::Views& v) { v.*field = panel; });
  return panel;
}

}  // namespace gh::testing
