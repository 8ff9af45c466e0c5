#pragma once
// Input for one frame: the primary pointer (mouse or first touch), the back key and
// drags. The backend writes it before each engine step; the game reads it during the
// step. Positions are screen pixels from the top-left corner.

#include <string>
#include <string_view>

#include "platform/math.h"

namespace gh {

struct Input {
  // Primary pointer.
  bool pointerDown = false;  // went down in this frame
  bool pointerHeld = false;  // is down during this frame
  bool pointerUp = false;    // went up in this frame
  Vec2 pointerPosition;
  // When off, only the first touch is tracked (the backend honours it).
  bool multiTouchEnabled = true;
  // The back key (Escape on a desktop) went down in this frame.
  bool backPressed = false;

  // Typed text for the focused text field: UTF-8 typed in this frame, and the editing
  // keys. `textInputActive` is set by the game while a field has focus; the backend
  // honours it (on a phone it brings up the on-screen keyboard).
  std::string textInput;
  bool backspacePressed = false;
  bool enterPressed = false;
  bool textInputActive = false;

  // Backend side: record what happened since the last frame.
  void PressPointer(Vec2 at) {
    pointerDown = true;
    pointerHeld = true;
    pointerPosition = at;
  }
  void MovePointer(Vec2 at) { pointerPosition = at; }
  void ReleasePointer(Vec2 at) {
    pointerUp = true;
    pointerHeld = false;
    pointerPosition = at;
  }
  void PressBack() { backPressed = true; }
  void TypeText(std::string_view utf8) { textInput.append(utf8); }
  void PressBackspace() { backspacePressed = true; }
  void PressEnter() { enterPressed = true; }
  // Called by the engine at the end of every frame.
  void EndFrame() {
    pointerDown = false;
    pointerUp = false;
    backPressed = false;
    textInput.clear();
    backspacePressed = false;
    enterPressed = false;
  }
};

}  // namespace gh
