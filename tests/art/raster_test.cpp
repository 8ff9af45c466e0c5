#include "art/raster.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace gh::art {
namespace {

// A light is the glow of its centre point, pixel for pixel: over a gradient and over
// nothing, reaching past the edges or inside them, in a band of rows or whole.
TEST(Raster, ASpotIsTheGlowOfItsCentrePoint) {
  struct Case {
    V2 centre;
    float radius;
    Color color;
    int rowBegin, rowEnd;
  };
  const Case cases[] = {
      {{0.3f, 0.45f}, 0.55f, {0.4f, 0.7f, 0.9f, 0.18f}, 0, 300},  // most of the picture, faint
      {{0.03f, 0.1f}, 0.25f, {1, 1, 1, 1}, 0, 300},               // at full strength, cut by the edges
      {{0.2f, 0.5f}, 0.05f, {0.9f, 0.2f, 0.1f, 0.6f}, 137, 171},  // a small one, a band of rows
      {{0.5f, 1.4f}, 0.6f, {0.2f, 0.3f, 0.4f, 0.5f}, 250, 300},   // its centre below the picture
  };
  for (const Case& c : cases) {
    for (bool overGradient : {false, true}) {
      SCOPED_TRACE(fmt::format("at ({}, {}) r {} rows {}-{}{}", c.centre.x, c.centre.y, c.radius, c.rowBegin, c.rowEnd,
                               overGradient ? " over a gradient" : ""));
      Canvas spot(173, 300, 300, c.rowBegin, c.rowEnd), glow(173, 300, 300, c.rowBegin, c.rowEnd);
      if (overGradient)
        for (Canvas* canvas : {&spot, &glow})
          canvas->FillRows([](float y) { return Color{0.1f, 0.2f * y, 0.5f, 0.5f + 0.5f * y}; });
      spot.Spot(c.centre, c.radius, c.color);
      glow.Glow(
          Around(c.centre, 0.0f), [&](V2 p) { return Len(p - c.centre); }, c.color, c.radius);
      Image a(173, 300), b(173, 300);
      spot.CopyRowsInto(a);
      glow.CopyRowsInto(b);
      EXPECT_EQ(a.pixels, b.pixels);
      EXPECT_NE(a.pixels, Image(173, 300).pixels);  // it painted something
    }
  }
}

}  // namespace
}  // namespace gh::art
