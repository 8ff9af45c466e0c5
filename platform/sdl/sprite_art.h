#pragma once
// The renderer's view of the art catalogue: just enough to make textures from sprite
// keys. Kept to plain types so the renderer does not depend on the art headers.

#include <optional>
#include <string>

#include "platform/image.h"

namespace gh::sdl {

struct SpriteArt {
  int id = -1;
  int section = 0;   // palette: a LevelType value, or -1 for the menu palette
  int step = 0;
  float aspect = 1;      // natural width / height
  float nineSlice = 0;   // border as a fraction of the height; 0 = not a nine-slice sprite
};

// Resolves the parts of a draw-list sprite key (name, section, step); nothing for an
// unknown sprite or section. "Menu" picks the palette of the menus and dialogs.
std::optional<SpriteArt> ResolveSprite(const std::string& name, const std::string& section, int step);
// The sprite drawn at exactly width x height pixels, turned clockwise by quarterTurns.
Image RenderSpriteArt(const SpriteArt& art, int width, int height, int quarterTurns = 0);
// Nine-slice border in pixels of the sprite rendered `height` pixels high.
int NineSliceBorder(const SpriteArt& art, int height);

}  // namespace gh::sdl
