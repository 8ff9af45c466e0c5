/*
 * Builds the callbacks through which a script runner presses, inspects and photographs the running
 * game. Questions about the interface go to the engine, positions and pictures also need the
 * backend's screen, and board questions are passed on to the scene helpers. Buttons and fields are
 * looked up by name at each call, so no scene object is held between calls.
 */
#include "app/script_hooks.h"

#include "board/player.h"
#include "platform/engine.h"
#include "platform/png.h"
#include "platform/ui.h"
#include "scenes/script_support.h"

namespace gh::app {

// The engine is captured by reference and must outlive the hooks; screen is copied into those that
// use it.
ScriptHooks MakeScriptHooks(Engine& engine, ScriptScreen screen) {
  ScriptHooks hooks;
  hooks.buttonPoint = [&engine, screen](const std::string& name) -> std::optional<Vec2> {
    SceneObject* target = nullptr;
    if (Button* button = FindPressableButton(engine, name)) target = button->object();
    // A text field is pressed the same way: the tap focuses it for `type`.
    if (!target)
      for (InputField* field : engine.FindComponents<InputField>())
        if (field->object()->name() == name && field->interactable) target = field->object();
    if (!target) return std::nullopt;
    // Read at each press, so the point fits the screen's present size.
    const int w = screen.width(), h = screen.height();
    Vec2 at = ComputeUiGeometry(*target, w, h).ScreenCenter();
    // Pressable means a tap there reaches it: nothing may lie over its centre.
    if (!TapReaches(engine, *target, at)) return std::nullopt;
    return at;
  };
  // True when a button of that name is active and drawn but not interactable. The search goes on
  // past others with the same name, so one locked button among several is enough.
  hooks.buttonLocked = [&engine](const std::string& name) {
    for (Button* button : engine.FindComponents<Button>()) {
      if (button->object()->name() != name || !button->object()->activeInHierarchy()) continue;
      Canvas* canvas = Canvas::Of(button->object());
      if (canvas && canvas->IsDrawn() && !button->IsInteractable()) return true;
    }
    return false;
  };
  hooks.screenshot = [screen](const std::filesystem::path& file, std::string& error) {
    Image frame = screen.capture();
    if (frame.empty()) {
      error = "no frame has been drawn yet";
      return false;
    }
    if (!WritePng(file.string(), frame)) {
      error = "the PNG could not be written to " + file.string();
      return false;
    }
    return true;
  };
  hooks.tilePoint = [screen](int row, int column) {
    return TileScreenPoint(row, column, screen.width(), screen.height());
  };
  hooks.nextSolutionTap = [] { return NextSolutionTap(); };
  hooks.tileState = [](int row, int column) { return TileStateAt(row, column); };
  hooks.boardReady = [] { return true; };
  hooks.levelShown = [] { return static_cast<bool>(Player::instance); };
  hooks.textFieldFocused = [&engine] {
    EventSystem* events = EventSystem::Find(engine);
    // A scene without an event system counts as having no focused field.
    return events && events->focusedField();
  };
  hooks.currentDialog = [] { return CurrentDialogName(); };
  return hooks;
}

}  // namespace gh::app
