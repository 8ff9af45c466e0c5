#include "art/sprites.h"

#include "art/palette.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace gh {
namespace {

struct Stats {
  size_t visible = 0;  // alpha > 0
  size_t partial = 0;  // 0 < alpha < 255
  size_t opaque = 0;
};
Stats Measure(const Image& img) {
  Stats s;
  for (const Rgba& p : img.pixels) {
    if (p.a > 0) ++s.visible;
    if (p.a > 0 && p.a < 255) ++s.partial;
    if (p.a == 255) ++s.opaque;
  }
  return s;
}

// Mean luminance of the visible pixels, weighted by their alpha.
float MeanLuminance(const Image& img) {
  double sum = 0, weight = 0;
  for (const Rgba& p : img.pixels) {
    sum += Luminance(p) * p.a;
    weight += p.a;
  }
  return weight > 0 ? static_cast<float>(sum / weight) : 0.0f;
}

bool FillsFrame(SpriteId id) {
  return id == SpriteId::MapArea || id == SpriteId::MenuBackground || id == SpriteId::LevelBackground;
}

std::vector<SpriteId> AllSprites() {
  std::vector<SpriteId> all;
  for (int i = 0; i < kSpriteCount; ++i) all.push_back(static_cast<SpriteId>(i));
  return all;
}

TEST(Sprites, EverySpriteRendersAtEverySizeAndPalette) {
  std::vector<const Palette*> palettes = {&MenuPalette()};
  for (LevelType t : kAllLevelTypes) palettes.push_back(&PaletteFor(t));
  for (const Palette* pal : palettes)
    for (SpriteId id : AllSprites())
      for (int size : {18, 64}) {
        const SpriteInfo& info = GetSpriteInfo(id);
        SCOPED_TRACE(std::string(info.name) + " at " + std::to_string(size) + " in " +
                     std::string(LevelTypeName(pal->section)));
        Image img = RenderSprite(id, size, *pal, info.steps > 1 ? info.steps - 1 : 0);
        ASSERT_EQ(img.height, size);
        ASSERT_EQ(img.width, static_cast<int>(std::lround(info.aspect * size)));
        ASSERT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height);
        Stats s = Measure(img);
        EXPECT_GT(s.visible, img.pixels.size() / 50) << "almost empty";
        if (FillsFrame(id)) {
          EXPECT_EQ(s.opaque, img.pixels.size()) << "a background has holes";
        } else {
          // Shapes end in soft edges, not in hard steps of full and empty pixels.
          EXPECT_GT(s.partial, 0u);
          EXPECT_LT(s.visible, img.pixels.size()) << "covers its whole frame";
        }
      }
}

TEST(Sprites, EdgesAreAntiAliasedAtPhoneSize) {
  // Along every edge of a sprite drawn with coverage, a good share of the visible pixels
  // are partly transparent; a jaggy drawing would have almost none.
  for (SpriteId id : {SpriteId::StarFull, SpriteId::Heart, SpriteId::IconPlay, SpriteId::IconSettings,
                      SpriteId::WireCorner, SpriteId::RobotFigure, SpriteId::Lock, SpriteId::TutorialBox}) {
    SCOPED_TRACE(GetSpriteInfo(id).name);
    Image img = RenderSprite(id, 128, MenuPalette());
    Stats s = Measure(img);
    size_t edgeLike = 0;
    for (int y = 1; y + 1 < img.height; ++y)
      for (int x = 1; x + 1 < img.width; ++x) {
        bool in = img.at(x, y).a > 0;
        bool border = (img.at(x - 1, y).a > 0) != in || (img.at(x + 1, y).a > 0) != in ||
                      (img.at(x, y - 1).a > 0) != in || (img.at(x, y + 1).a > 0) != in;
        if (border && in && img.at(x, y).a < 255) ++edgeLike;
      }
    EXPECT_GT(s.partial, s.visible / 50);
    EXPECT_GT(edgeLike, 0u);
  }
}

TEST(Sprites, RenderingIsDeterministic) {
  for (SpriteId id : AllSprites()) {
    const Palette& pal = PaletteFor(LevelType::Mining);
    Image a = RenderSprite(id, 48, pal, 1);
    Image b = RenderSprite(id, 48, pal, 1);
    EXPECT_EQ(a.pixels, b.pixels) << GetSpriteInfo(id).name;
  }
}

// Large pictures are made a band of rows at a time; every band size gives the picture
// made whole, pixel for pixel (bands of 7 rows cut every shape and gradient somewhere).
TEST(Sprites, APictureMadeInBandsIsThePictureMadeWhole) {
  const Palette& pal = PaletteFor(LevelType::Factory);
  for (SpriteId id : AllSprites()) {
    const SpriteInfo& info = GetSpriteInfo(id);
    const int h = 61, w = std::max(1, static_cast<int>(std::lround(info.aspect * h)));
    Image whole = RenderSpriteInBands(id, w, h, pal, 2, h);
    Image banded = RenderSpriteInBands(id, w, h, pal, 2, 7);
    EXPECT_EQ(banded.pixels, whole.pixels) << info.name;
  }
  Image background = RenderSpriteSized(SpriteId::MenuBackground, 540, 960, MenuPalette());  // banded itself
  EXPECT_EQ(background.pixels, RenderSpriteInBands(SpriteId::MenuBackground, 540, 960, MenuPalette(), 0, 960).pixels);
}

TEST(Sprites, CatalogueNamesAndMetadata) {
  std::set<std::string_view> names;
  for (SpriteId id : AllSprites()) {
    const SpriteInfo& info = GetSpriteInfo(id);
    EXPECT_FALSE(info.name.empty());
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(SpriteFromName(info.name), id);
    EXPECT_GT(info.aspect, 0.0f);
    if (info.boardLayer) {
      EXPECT_EQ(info.aspect, 1.0f) << info.name;
    }
  }
  EXPECT_EQ(SpriteFromName("NoSuchSprite"), std::nullopt);
  EXPECT_TRUE(NineSliceFor(SpriteId::StarFull, 100).empty());
  NineSlice n = NineSliceFor(SpriteId::ButtonPrimary, 100);
  EXPECT_GT(n.left, 0);
  EXPECT_LT(n.left + n.right, static_cast<int>(std::lround(GetSpriteInfo(SpriteId::ButtonPrimary).aspect * 100)));
}

TEST(Sprites, NineSliceMiddlesStretchWithoutChange) {
  // Between the borders every column is the same, so stretching the middle sideways
  // changes nothing but the width.
  for (SpriteId id : {SpriteId::ButtonPrimary, SpriteId::ButtonSecondaryPressed, SpriteId::Panel,
                      SpriteId::PanelDark, SpriteId::CounterPill, SpriteId::CounterPillWarning}) {
    SCOPED_TRACE(GetSpriteInfo(id).name);
    const int h = 120;
    Image img = RenderSprite(id, h, MenuPalette());
    NineSlice n = NineSliceFor(id, h);
    ASSERT_FALSE(n.empty());
    ASSERT_LT(n.left, img.width - n.right);
    int worst = 0;
    for (int x = n.left; x < img.width - n.right; ++x)
      for (int y = 0; y < img.height; ++y) {
        const Rgba& a = img.at(n.left, y);
        const Rgba& b = img.at(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      }
    EXPECT_LE(worst, 2);
  }
}

// The alpha in the middle of each side's edge of a board layer: where wires meet their
// neighbours.
std::array<int, 4> EdgeAlpha(const Image& img) {
  int w = img.width, h = img.height;
  return {img.at(w / 2, 0).a, img.at(w - 1, h / 2).a, img.at(w / 2, h - 1).a, img.at(0, h / 2).a};
}

TEST(Sprites, WiresReachExactlyTheirOpenSides) {
  for (WireShape shape : {WireShape::End, WireShape::Straight, WireShape::Corner, WireShape::Tee, WireShape::Cross}) {
    SidePattern drawn = DrawnPattern(shape);
    for (auto sprite : {WireSprite(shape), GlowSprite(shape), SourceRotorSprite(shape)}) {
      ASSERT_TRUE(sprite.has_value());
      SCOPED_TRACE(GetSpriteInfo(*sprite).name);
      Image img = RenderSprite(*sprite, 96, PaletteFor(LevelType::Garden));
      for (int k = 0; k < 4; ++k) {
        // A glow sprite halos a little past a closed side's corner, never onto its middle.
        auto a = EdgeAlpha(img)[static_cast<size_t>(k)];
        if (drawn[static_cast<size_t>(k)]) {
          EXPECT_EQ(a, 255) << "side " << k;
        } else {
          EXPECT_LT(a, 40) << "side " << k;
        }
      }
    }
  }
  Image arm = RenderSprite(SpriteId::RobotRotor, 96, MenuPalette());
  EXPECT_EQ(EdgeAlpha(arm)[0], 255);
  EXPECT_EQ(EdgeAlpha(arm)[2], 0);
}

TEST(Sprites, PickWireCoversEveryPatternAndTurnsTheRightWay) {
  int blanks = 0;
  for (int mask = 0; mask < 16; ++mask) {
    SidePattern want = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
    WirePick pick = PickWire(want);
    if (mask == 0) {
      EXPECT_EQ(pick.shape, WireShape::None);
      ++blanks;
      continue;
    }
    ASSERT_NE(pick.shape, WireShape::None) << mask;
    EXPECT_GE(pick.quarterTurns, 0);
    EXPECT_LT(pick.quarterTurns, 4);
    // The drawn sprite, turned as told, is open exactly on the wanted sides.
    Image img = RotateQuarterTurns(RenderSprite(*WireSprite(pick.shape), 64, MenuPalette()), pick.quarterTurns);
    auto edges = EdgeAlpha(img);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(edges[k] == 255, want[k]) << "mask " << mask << " side " << k;
  }
  EXPECT_EQ(blanks, 1);
  EXPECT_EQ(WireSprite(WireShape::None), std::nullopt);
}

TEST(Sprites, TileImagesShowTheirPatternAtTheirStartingAngle) {
  // A tile of the level data: pattern as placed at its angle. Its image turned by that
  // angle (counter-clockwise on screen) must be open exactly where the pattern says.
  for (int mask = 1; mask < 16; ++mask)
    for (int angle : {0, 90, 180, 270}) {
      SidePattern placed = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
      WirePick pick = PickWireAtAngle(placed, static_cast<float>(angle));
      ASSERT_NE(pick.shape, WireShape::None);
      Image baked = RotateQuarterTurns(RenderSprite(*WireSprite(pick.shape), 48, MenuPalette()), pick.quarterTurns);
      Image shown = RotateQuarterTurns(baked, -angle / 90);
      auto edges = EdgeAlpha(shown);
      for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(edges[k] == 255, placed[k]) << "mask " << mask << " angle " << angle << " side " << k;
    }
  // A quarter turn of play (angle - 90, pattern one place clockwise) keeps the same image.
  SidePattern p = {true, true, false, false};
  SidePattern turned = {false, true, true, false};
  WirePick a = PickWireAtAngle(p, 180), b = PickWireAtAngle(turned, 90);
  EXPECT_EQ(a.shape, b.shape);
  EXPECT_EQ(a.quarterTurns, b.quarterTurns);
  EXPECT_EQ(PickWireAtAngle(p, -90).quarterTurns, PickWireAtAngle(p, 270).quarterTurns);
}

TEST(Sprites, QuarterTurnsAreExactAndClockwise) {
  Image img(3, 2);
  img.at(0, 0) = {1, 0, 0, 255};  // top left
  img.at(2, 1) = {2, 0, 0, 255};  // bottom right
  Image cw = RotateQuarterTurns(img, 1);
  ASSERT_EQ(cw.width, 2);
  ASSERT_EQ(cw.height, 3);
  EXPECT_EQ(cw.at(1, 0).r, 1);  // top left went to top right
  EXPECT_EQ(cw.at(0, 2).r, 2);
  EXPECT_EQ(RotateQuarterTurns(cw, 3).pixels, img.pixels);
  EXPECT_EQ(RotateQuarterTurns(img, -1).pixels, RotateQuarterTurns(img, 3).pixels);
  EXPECT_EQ(RotateQuarterTurns(RotateQuarterTurns(img, 2), 2).pixels, img.pixels);
}

TEST(Sprites, PoweredLookIsBrighterAndGlows) {
  for (LevelType t : kAllLevelTypes) {
    const Palette& pal = PaletteFor(t);
    SCOPED_TRACE(LevelTypeName(t));
    for (WireShape shape : {WireShape::End, WireShape::Straight, WireShape::Corner, WireShape::Tee, WireShape::Cross}) {
      Image off = RenderSprite(*WireSprite(shape), 96, pal);
      Image glow = RenderSprite(*GlowSprite(shape), 96, pal);
      Image on = Composite(off, glow, 1.0f);
      Image half = Composite(off, glow, 0.5f);
      // Brighter by a wide margin, and the light spreads past the wire (the halo).
      EXPECT_GT(MeanLuminance(on), 2.0f * MeanLuminance(off));
      EXPECT_GT(MeanLuminance(half), MeanLuminance(off));
      EXPECT_LT(MeanLuminance(half), MeanLuminance(on));
      EXPECT_GT(Measure(on).visible, Measure(off).visible + off.pixels.size() / 20);
    }
    // The robot's awake figure and its lit indicator stand out the same way.
    EXPECT_GT(MeanLuminance(RenderSprite(SpriteId::RobotIndicator, 96, pal)),
              2.0f * MeanLuminance(RenderSprite(SpriteId::RobotRotor, 96, pal)));
    Image asleep = RenderSprite(SpriteId::RobotFigure, 96, pal);
    Image awake = RenderSprite(SpriteId::RobotFigureOn, 96, pal);
    EXPECT_NE(asleep.pixels, awake.pixels);
  }
}

TEST(Sprites, MapStepsStandInsideTheirArea) {
  for (LevelType t : kAllLevelTypes)
    for (int s = 0; s < kMapUpgradeSteps; ++s) {
      RectF r = MapStepRect(t, s);
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, 0.0f);
      EXPECT_LE(r.x + r.w, 1.0f);
      EXPECT_LE(r.y + r.h, 1.0f);
      // Square on screen in an area of the map's aspect.
      EXPECT_NEAR(r.w * kMapAreaAspect, r.h, 1e-5f);
    }
  // Every step looks different, and building steps changes the area picture.
  const Palette& pal = PaletteFor(LevelType::Science);
  std::vector<std::vector<Rgba>> steps;
  for (int s = 0; s < kMapUpgradeSteps; ++s) steps.push_back(RenderSprite(SpriteId::MapStep, 40, pal, s).pixels);
  for (size_t a = 0; a < steps.size(); ++a)
    for (size_t b = a + 1; b < steps.size(); ++b) EXPECT_NE(steps[a], steps[b]) << "steps " << a << " and " << b;
  EXPECT_NE(RenderSprite(SpriteId::MapArea, 120, pal, 0).pixels,
            RenderSprite(SpriteId::MapArea, 120, pal, kMapUpgradeSteps).pixels);
}

TEST(Sprites, SizedRenderingAndBadIds) {
  Image panel = RenderSpriteSized(SpriteId::Panel, 300, 120, MenuPalette());
  EXPECT_EQ(panel.width, 300);
  EXPECT_EQ(panel.height, 120);
  EXPECT_GT(Measure(panel).visible, 0u);
  std::vector<std::string> errors;
  LogSink old = SetLogSink([&](LogLevel, std::string_view line) { errors.emplace_back(line); });
  EXPECT_TRUE(RenderSprite(static_cast<SpriteId>(kSpriteCount), 32, MenuPalette()).empty());
  SetLogSink(old);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(RenderSprite(SpriteId::StarFull, 0, MenuPalette()).height, 1);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// The locked level button's padlock keeps to its corner: none of its gold body comes down to
// where the level's number is written (the number's box, 92 units high in a 230-unit button,
// centred 6 units above the middle, so its glyphs start 0.27 of the height from the top).
TEST(Sprites, ALockedLevelButtonsPadlockStaysAboveItsNumber) {
  for (LevelType section : kAllLevelTypes) {
    SCOPED_TRACE(LevelTypeName(section));
    const Palette& pal = PaletteFor(section);
    const Image image = RenderSprite(SpriteId::LevelButtonLocked, 230, pal);
    const float numberTop = 0.5f - (6.0f + 92.0f / 2) / 230.0f;
    int lowestGold = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const Rgba p = image.pixels[static_cast<size_t>(y * image.width + x)];
        // The lock's body: warm gold, far from the button's cool grey face.
        if (p.a > 200 && p.r > 150 && p.r - p.b > 70) lowestGold = std::max(lowestGold, y);
      }
    ASSERT_GE(lowestGold, 0) << "a padlock is drawn";
    EXPECT_LT(static_cast<float>(lowestGold) / static_cast<float>(image.height), numberTop);
  }
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

float MeanLuminance(const Image& image, float fromRow) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(fromRow * static_cast<float>(image.height)); y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgba p = image.pixels[static_cast<size_t>(y * image.width + x)];
      if (p.a < 128) continue;
      sum += Luminance(p);
      ++n;
    }
  return n ? static_cast<float>(sum / n) : 0;
}

// The intro's pictures tell its story: four different pictures, the planet bright while lit
// and dark once its lights have gone out, and round (nothing drawn in the corners).
TEST(Sprites, TheIntroPicturesGoFromALitPlanetToADarkOne) {
  std::vector<Image> pages;
  for (int page = 0; page < kIntroPictures; ++page)
    pages.push_back(RenderSprite(SpriteId::IntroPicture, 200, MenuPalette(), page));
  for (int a = 0; a < kIntroPictures; ++a)
    for (int b = a + 1; b < kIntroPictures; ++b) EXPECT_NE(pages[a].pixels, pages[b].pixels) << a << " " << b;
  EXPECT_GT(MeanLuminance(pages[0], 0.7f), 1.5f * MeanLuminance(pages[2], 0.7f));
  for (const Image& image : pages)
    for (auto [x, y] : {std::pair{2, 2}, std::pair{197, 2}, std::pair{2, 197}, std::pair{197, 197}})
      EXPECT_EQ(image.pixels[static_cast<size_t>(y * image.width + x)].a, 0) << x << "," << y;
}

}  // namespace
}  // namespace gh
