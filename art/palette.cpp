/*
 * Decodes packed hex values into a complete set of colours for each game section and for the
 * menus, and measures how well two colours stand apart. Make starts from the shared colours of
 * Base and lays the section's own on top. PaletteFor and MenuPalette hand out references to
 * function-local statics, built on first use and kept until the program ends. The contrast
 * functions work on any colours and read no palette.
 */
#include "art/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gh {
namespace {

// Undoes the sRGB gamma of one component, since luminance is a weighted sum of linear light. The
// clamp comes first, so pow never gets a negative base.
float Channel(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The shared part of every palette; the sections then set their own hues.
Palette Base(LevelType section) {
  Palette p;
  p.section = section;
  p.panel = Hex(0xfff8ee);
  p.panelEdge = Hex(0xe8d9c4);
  p.text = Hex(0xffffff);
  p.textOnPanel = Hex(0x2f3654);
  p.textOnAccent = Hex(0xffffff);
  p.textMuted = Hex(0xc9d4ee);
  p.secondary = Hex(0x5b8def);
  p.secondaryDark = Hex(0x3b63b8);
  p.star = Hex(0xffd23f);
  p.starDark = Hex(0xe08a00);
  p.heart = Hex(0xff5470);
  p.heartDark = Hex(0xc8203f);
  p.metal = Hex(0xc9d3e3);
  p.metalDark = Hex(0x6f7d96);
  p.shadow = Hex(0x0b0f24, 0.45f);
  return p;
}

// The arguments are bare 0xRRGGBB numbers in a fixed order, so two swapped ones still compile.
Palette Make(LevelType s, uint32_t top, uint32_t bottom, uint32_t spot, uint32_t face, uint32_t edge,
             uint32_t blank, uint32_t off, uint32_t offEdge, uint32_t on, uint32_t core, uint32_t glow,
             uint32_t accent, uint32_t accentDark, uint32_t muted) {
  // Base must run first: textMuted and textOnAccent are set there too and replaced below.
  Palette p = Base(s);
  p.backgroundTop = Hex(top);
  p.backgroundBottom = Hex(bottom);
  p.backgroundSpot = Hex(spot);
  p.tileFace = Hex(face);
  p.tileEdge = Hex(edge);
  p.blankFace = Hex(blank);
  p.wireOff = Hex(off);
  p.wireOffEdge = Hex(offEdge);
  p.wireOn = Hex(on);
  p.wireOnCore = Hex(core);
  p.glow = Hex(glow);
  p.accent = Hex(accent);
  p.accentDark = Hex(accentDark);
  p.textMuted = Hex(muted);
  // Light accents need dark text to stay readable (white on amber is under 2:1).
  p.textOnAccent = Darken(p.accentDark, 0.6f);
  return p;
}

// PaletteFor indexes this array by the numeric LevelType, so the entries must stand in the order
// of the enum.
const std::array<Palette, 5>& Sections() {
  static const std::array<Palette, 5> all = {
      // Building: a city at dusk, amber light.
      Make(LevelType::Building, 0x1c2b52, 0x3d5f96, 0x8fb4ff, 0x2e4270, 0x465f95, 0x22335a, 0x5d6c8c, 0x1a2440,
           0xffcf4d, 0xfff6d8, 0xffa928, 0xffad2e, 0xd27a12, 0xc6d3f0),
      // Garden: deep greens, spring-green light.
      Make(LevelType::Garden, 0x123a33, 0x2d7658, 0x9ff0b8, 0x1e5146, 0x2f6e5d, 0x173f37, 0x587b70, 0x0f2b25,
           0xc8ff5a, 0xf7ffe2, 0x8fea2e, 0x6cc644, 0x3f8f25, 0xc3e9d4),
      // Mining: warm earth and ore, orange light.
      Make(LevelType::Mining, 0x2a1c2f, 0x6e4736, 0xffb58a, 0x48323d, 0x66475a, 0x35242e, 0x7b6866, 0x22161c,
           0xffa348, 0xfff0dc, 0xff7b1c, 0xff8a3d, 0xc2561a, 0xecd2c6),
      // Factory: steel and teal, cyan light.
      Make(LevelType::Factory, 0x1b2431, 0x446172, 0x9fe2ff, 0x2b3a4a, 0x42586c, 0x212c39, 0x637482, 0x141c25,
           0x62e4ff, 0xeafdff, 0x1cc3ff, 0x2fb6df, 0x1a7fa3, 0xc8dde8),
      // Science: violet night, magenta light.
      Make(LevelType::Science, 0x1f1544, 0x5b3a8f, 0xd9a8ff, 0x35285f, 0x4e3d86, 0x281e4b, 0x655d8e, 0x171034,
           0xff9ae8, 0xffeafb, 0xff4fd3, 0xa974ff, 0x6f3fc4, 0xd9cdf5),
  };
  return all;
}

}  // namespace

// The weights add up to 1, so white gives 1. Alpha is ignored.
float Luminance(Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Luminance(Rgba c) { return Luminance(Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}); }
float ContrastRatio(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  // The lighter colour goes on top, so argument order does not matter. White on black gives 1.05 /
  // 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

const Palette& PaletteFor(LevelType section) {
  auto i = static_cast<size_t>(section);
  // Values outside the table fall back to the first entry, Building.
  return Sections()[i < 5 ? i : 0];
}

const Palette& MenuPalette() {
  // Differs from the Building section only in the three background colours and the muted text.
  static const Palette menu = Make(LevelType::Building, 0x22386e, 0x3d6fae, 0xbfe0ff, 0x2e4270, 0x465f95,
                                   0x22335a, 0x5d6c8c, 0x1a2440, 0xffcf4d, 0xfff6d8, 0xffa928, 0xffad2e,
                                   0xd27a12, 0xd3e2f7);
  return menu;
}

}  // namespace gh
