/*
 * Checks the colour palettes by measured luminance and contrast, so a colour edit that leaves
 * wires or text hard to make out fails here. AllPalettes gathers the menu palette and one for each
 * section, and the wire and text tests hold that whole list to the same limits. The uniqueness
 * test compares sections only and leaves the menu out. The last test pins the colour helpers that
 * those limits rest on, using values that can be worked out by hand.
 */
#include "art/palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace gh {
namespace {

std::vector<const Palette*> AllPalettes() {
  std::vector<const Palette*> all = {&MenuPalette()};
  for (LevelType t : kAllLevelTypes) all.push_back(&PaletteFor(t));
  return all;
}

TEST(Palette, EverySectionHasItsOwnLook) {
  for (LevelType t : kAllLevelTypes) EXPECT_EQ(PaletteFor(t).section, t);
  for (size_t i = 0; i < kAllLevelTypes.size(); ++i)
    for (size_t j = i + 1; j < kAllLevelTypes.size(); ++j) {
      const Palette& a = PaletteFor(kAllLevelTypes[i]);
      const Palette& b = PaletteFor(kAllLevelTypes[j]);
      // Fails only when all three colours match, so two sections may share one or two of them.
      EXPECT_FALSE(a.wireOn == b.wireOn && a.backgroundTop == b.backgroundTop && a.accent == b.accent)
          << LevelTypeName(a.section) << " and " << LevelTypeName(b.section);
    }
}

TEST(Palette, PoweredWiresDifferInBrightnessNotOnlyHue) {
  for (const Palette* p : AllPalettes()) {
    SCOPED_TRACE(LevelTypeName(p->section));
    // A player who cannot tell the hues apart still sees a wire several times brighter.
    EXPECT_GT(Luminance(p->wireOn), 3.0f * Luminance(p->wireOff));
    EXPECT_GT(Luminance(p->wireOnCore), Luminance(p->wireOn));
    EXPECT_GE(ContrastRatio(p->wireOn, p->tileFace), 4.5f);
    // The dull wire still reads against its cell.
    EXPECT_GE(ContrastRatio(p->wireOff, p->wireOffEdge), 2.0f);
  }
}

TEST(Palette, TextIsReadableWhereItIsShown) {
  for (const Palette* p : AllPalettes()) {
    SCOPED_TRACE(LevelTypeName(p->section));
    EXPECT_GE(ContrastRatio(p->textOnPanel, p->panel), 7.0f);
    EXPECT_GE(ContrastRatio(p->text, p->backgroundTop), 4.5f);
    EXPECT_GE(ContrastRatio(p->text, p->backgroundBottom), 4.5f);
    EXPECT_GE(ContrastRatio(p->textMuted, p->backgroundBottom), 3.0f);
    EXPECT_GE(ContrastRatio(p->textOnAccent, p->accent), 4.5f);
  }
}

TEST(Palette, ColourHelpers) {
  EXPECT_EQ(ToRgba(Hex(0x12a0ff)), (Rgba{0x12, 0xa0, 0xff, 255}));
  // Channels out of range are clamped, so 2 gives 255 and -1 gives 0, while 0.5 * 255 = 127.5
  // rounds up to 128.
  EXPECT_EQ(ToRgba(Color{2.0f, -1.0f, 0.5f, 1.0f}), (Rgba{255, 0, 128, 255}));
  EXPECT_FLOAT_EQ(Luminance(Color{0, 0, 0, 1}), 0.0f);
  EXPECT_NEAR(Luminance(Color{1, 1, 1, 1}), 1.0f, 1e-5f);
  EXPECT_NEAR(ContrastRatio(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}), 21.0f, 1e-3f);
  Color m = Mix(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.25f);
  EXPECT_FLOAT_EQ(m.r, 0.25f);
  EXPECT_FLOAT_EQ(m.a, 0.25f);
  EXPECT_FLOAT_EQ(Lighten(Color{0, 0, 0, 0.5f}, 0.5f).g, 0.5f);
  // The alpha must stay at 0.5; darkening it along with the colour would give 0.25.
  EXPECT_FLOAT_EQ(Darken(Color{1, 1, 1, 0.5f}, 0.5f).a, 0.5f);
}

}  // namespace
}  // namespace gh
