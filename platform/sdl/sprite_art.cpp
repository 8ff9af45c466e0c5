#include "platform/sdl/sprite_art.h"

#include "art/sprites.h"

namespace gh::sdl {

// The one file of the backend that sees the art headers.
std::optional<SpriteArt> ResolveSprite(const std::string& name, const std::string& section, int step) {
  auto id = SpriteFromName(name);
  SpriteArt art;
  if (section.empty()) {
    art.section = static_cast<int>(LevelType::Building);
  } else if (section == "Menu") {
    art.section = -1;
  } else if (auto t = LevelTypeFromName(section)) {
    art.section = static_cast<int>(*t);
  } else {
    return std::nullopt;
  }
  if (!id) return std::nullopt;
  const SpriteInfo& info = GetSpriteInfo(*id);
  art.id = static_cast<int>(*id);
  art.step = step;
  art.aspect = info.aspect;
  art.nineSlice = info.nineSlice;
  return art;
}

Image RenderSpriteArt(const SpriteArt& art, int width, int height, int quarterTurns) {
  const Palette& palette = art.section < 0 ? MenuPalette() : PaletteFor(static_cast<LevelType>(art.section));
  auto id = static_cast<SpriteId>(art.id);
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  // A quarter turn swaps the sides: draw upright at the turned size, then turn exactly.
  if (quarterTurns % 2 == 1) std::swap(width, height);
  Image img = RenderSpriteSized(id, width, height, palette, art.step);
  return quarterTurns ? RotateQuarterTurns(img, quarterTurns) : img;
}

int NineSliceBorder(const SpriteArt& art, int height) {
  return NineSliceFor(static_cast<SpriteId>(art.id), height).top;
}

}  // namespace gh::sdl
