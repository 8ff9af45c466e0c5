#pragma once
// The colours of each section. Every sprite is drawn from a palette, so a section's
// board, buttons and map area share one look. Powered wires differ from unpowered ones
// in brightness and glow first and in hue second, so the state reads without colour vision.

#include <cstdint>

#include "board/types.h"
#include "platform/image.h"
#include "platform/math.h"

namespace gh {

// Colours are gh::Color from platform/math.h (straight sRGB, components in 0..1).

// 0xRRGGBB as a colour.
constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}
constexpr Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// Rounded to 8 bits a channel, clamped to 0..1 first.
inline Rgba ToRgba(Color c) {
  auto q = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Linear interpolation of all four components. Inline: the art generators call these
// once per pixel.
inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color Lighten(Color c, float t) { return Mix(c, Color{1, 1, 1, c.a}, t); }  // towards white
inline Color Darken(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }   // towards black
// Relative luminance (WCAG): 0 for black, 1 for white.
float Luminance(Color c);
float Luminance(Rgba c);
// WCAG contrast ratio of two opaque colours, 1 to 21.
float ContrastRatio(Color a, Color b);

struct Palette {
  LevelType section = LevelType::Building;

  // Scene background: a vertical gradient with soft light spots of `backgroundSpot`.
  Color backgroundTop, backgroundBottom, backgroundSpot;

  // Board cells.
  Color tileFace, tileEdge, blankFace;

  // Wires. Off is a dim, low-contrast metal; on is a bright body with a near-white core
  // and a halo of `glow` around it.
  Color wireOff, wireOffEdge;
  Color wireOn, wireOnCore, glow;

  // Interface.
  Color accent, accentDark;        // primary buttons, highlights
  Color secondary, secondaryDark;  // secondary buttons
  Color panel, panelEdge;          // light dialog and card panels
  Color text;                      // text on the scene background
  Color textOnPanel;               // text on `panel`
  Color textOnAccent;              // text on `accent` buttons (dark: the accents are light)
  Color textMuted;                 // secondary text on the scene background

  // Shared across sections, kept here so a sprite needs only its palette.
  Color star, starDark, heart, heartDark, metal, metalDark, shadow;
};

const Palette& PaletteFor(LevelType section);
// The start screen, the section carousel and the dialogs outside any section.
const Palette& MenuPalette();

}  // namespace gh
