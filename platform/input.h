#pragma once
// Input for one frame: the primary pointer (mouse or first touch), the back key, the
// keys that play without a pointer, and drags. The backend writes it before each engine step; the game reads it during the
// step. Positions are screen pixels from the top-left corner.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gh {

// The keys that play the game without a pointer, as the backends deliver them: the arrows,
// Tab and Shift+Tab (Next, Previous), Space or Enter (Activate), and the letter commands
// H (Hint), R (Restart), L (Lock), U or Ctrl+Z (Undo).
enum class Key { Up, Down, Left, Right, Next, Previous, Activate, Hint, Restart, Lock, Undo };

// The key a script's `key NAME` step names (up, down, left, right, tab, shift-tab, space,
// enter, h, r, l, u, ctrl-z); escape is the back key, not one of these. Nothing for others.
std::optional<Key> KeyFromScriptName(std::string_view name);
// Every name KeyFromScriptName knows, for messages.
std::string_view KeyScriptNames();

struct Input {
  // Primary pointer.
  bool pointerDown = false;  // went down in this frame
  bool pointerHeld = false;  // is down during this frame
  bool pointerUp = false;    // went up in this frame
  // The last press was the other kind of press: a right click, or a click or tap with Shift
  // held (free play turns a tile the other way with it). Kept until the next press.
  bool pointerAlternate = false;
  Vec2 pointerPosition;
  // When off, only the first touch is tracked (the backend honours it).
  bool multiTouchEnabled = true;
  // The secondary button (a right click on a desktop) went down in this frame, and where.
  bool secondaryDown = false;
  Vec2 secondaryPosition;
  // The back key (Escape on a desktop) went down in this frame.
  bool backPressed = false;

  // Typed text for the focused text field: UTF-8 typed in this frame, and the editing
  // keys. `textInputActive` is set by the game while a field has focus; the backend
  // honours it (on a phone it brings up the on-screen keyboard).
  std::string textInput;
  bool backspacePressed = false;
  bool enterPressed = false;
  bool textInputActive = false;

  // Playing keys that went down in this frame, in order (not while a text field has the
  // focus: then the keys type).
  std::vector<Key> keys;

  // Backend side: record what happened since the last frame.
  void PressPointer(Vec2 at, bool alternate = false) {
    pointerDown = true;
    pointerAlternate = alternate;
    pointerHeld = true;
    pointerPosition = at;
  }
  void MovePointer(Vec2 at) { pointerPosition = at; }
  void ReleasePointer(Vec2 at) {
    pointerUp = true;
    pointerHeld = false;
    pointerPosition = at;
  }
  void PressSecondary(Vec2 at) {
    secondaryDown = true;
    secondaryPosition = at;
  }
  void PressBack() { backPressed = true; }
  void TypeText(std::string_view utf8) { textInput.append(utf8); }
  void PressBackspace() { backspacePressed = true; }
  void PressEnter() { enterPressed = true; }
  void PressKey(Key key) { keys.push_back(key); }
  bool KeyPressed(Key key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
  // Called by the engine at the end of every frame.
  void EndFrame() {
    pointerDown = false;
    pointerUp = false;
    secondaryDown = false;
    backPressed = false;
    textInput.clear();
    backspacePressed = false;
    enterPressed = false;
    keys.clear();
  }
};

}  // namespace gh
