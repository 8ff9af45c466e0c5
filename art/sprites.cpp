/*
 * Turns a sprite id, a pixel size and a palette into an image. A table built once on first use
 * holds each sprite's name, aspect, borders and step count; RenderSprite takes the width from it
 * and passes on through RenderSpriteSized to RenderSpriteInBands, which picks the board, UI or
 * world drawing code by the id's place in the enum. A second group of functions turns a tile's
 * open sides into a wire shape plus clockwise quarter turns. The last functions rotate and stack
 * finished images. Much of this rests on the order of GH_SPRITE_LIST, so entries can't be moved
 * freely.
 */
#include "art/sprites.h"

#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "platform/log.h"

namespace gh {
namespace {

using art::Canvas;

std::array<SpriteInfo, kSpriteCount> BuildCatalogue() {
  std::array<SpriteInfo, kSpriteCount> all{};
  constexpr std::string_view names[] = {
#define GH_SPRITE_NAME(name) #name,
      GH_SPRITE_LIST(GH_SPRITE_NAME)
#undef GH_SPRITE_NAME
  };
  // The names come from the same list as the enum, so index and id agree. They are string
  // literals, so the views stay valid after this local array is gone.
  for (int i = 0; i < kSpriteCount; ++i) all[static_cast<size_t>(i)].name = names[i];
  auto set = [&](SpriteId id) -> SpriteInfo& { return all[static_cast<size_t>(id)]; };
  // Marks a run of ids by its two ends: a board sprite added outside this run would not be
  // flagged.
  for (int i = static_cast<int>(SpriteId::TileBackground); i <= static_cast<int>(SpriteId::TutorialBox); ++i)
    all[static_cast<size_t>(i)].boardLayer = true;
  for (int i = static_cast<int>(SpriteId::IconPlay); i <= static_cast<int>(SpriteId::IconCheck); ++i)
    all[static_cast<size_t>(i)].glyph = true;
  for (SpriteId id : {SpriteId::ButtonPrimary, SpriteId::ButtonPrimaryPressed, SpriteId::ButtonSecondary,
                      SpriteId::ButtonSecondaryPressed}) {
    set(id).aspect = 3.0f;
    set(id).nineSlice = 0.46f;
    set(id).phoneHeight = 160;
  }
  set(SpriteId::Panel).nineSlice = 0.3f;
  set(SpriteId::PanelDark).nineSlice = 0.25f;
  set(SpriteId::CounterPill).aspect = 2.8f;
  set(SpriteId::CounterPill).nineSlice = 0.52f;
  set(SpriteId::CounterPillWarning).aspect = 2.8f;
  set(SpriteId::CounterPillWarning).nineSlice = 0.52f;
  set(SpriteId::FocusRing).nineSlice = 0.3f;
  set(SpriteId::SectionCard).aspect = 0.75f;
  for (SpriteId id : {SpriteId::SectionCard, SpriteId::SectionEmblem, SpriteId::MapArea, SpriteId::MapStep})
    set(id).perSection = true;
  set(SpriteId::MapArea).aspect = kMapAreaAspect;
  set(SpriteId::MapStep).steps = kMapUpgradeSteps;
  set(SpriteId::IntroPicture).steps = kIntroPictures;
  set(SpriteId::MenuBackground).aspect = 1080.0f / 1920.0f;
  set(SpriteId::LevelBackground).aspect = 1080.0f / 1920.0f;
  // Sprites in neither group keep the default of 140 unless they are given a height by id.
  for (SpriteInfo& info : all) {
    if (info.boardLayer) info.phoneHeight = 180;
    if (info.glyph) info.phoneHeight = 96;
  }
  for (SpriteId id : {SpriteId::MapArea, SpriteId::MenuBackground, SpriteId::LevelBackground})
    set(id).phoneHeight = 960;
  set(SpriteId::SectionCard).phoneHeight = 720;
  set(SpriteId::MapStep).phoneHeight = 336;
  set(SpriteId::Logo).phoneHeight = 512;
  set(SpriteId::PlanetRestored).phoneHeight = 720;
  set(SpriteId::IntroPicture).phoneHeight = 512;
  set(SpriteId::SectionEmblem).phoneHeight = 256;
  set(SpriteId::Panel).phoneHeight = 256;
  return all;
}

// The function-local static is built on the first call, and C++ makes that safe when several
// threads call at once.
const std::array<SpriteInfo, kSpriteCount>& Catalogue() {
  static const auto all = BuildCatalogue();
  return all;
}

}  // namespace

// An id outside the list gives the first entry instead of reading past the table; a negative one
// turns into a huge unsigned index and ends there too.
const SpriteInfo& GetSpriteInfo(SpriteId id) {
  auto i = static_cast<size_t>(id);
  return Catalogue()[i < Catalogue().size() ? i : 0];
}

std::optional<SpriteId> SpriteFromName(std::string_view name) {
  for (int i = 0; i < kSpriteCount; ++i)
    if (Catalogue()[static_cast<size_t>(i)].name == name) return static_cast<SpriteId>(i);
  return std::nullopt;
}

// The border is the same on all four sides and follows the height: ButtonPrimary at 160 pixels
// gives 0.46 * 160 = 73.6, rounded to 74.
NineSlice NineSliceFor(SpriteId id, int pixelSize) {
  const SpriteInfo& info = GetSpriteInfo(id);
  if (info.nineSlice <= 0) return {};
  int b = static_cast<int>(std::lround(info.nineSlice * static_cast<float>(pixelSize)));
  return {b, b, b, b};
}

Image RenderSprite(SpriteId id, int pixelSize, const Palette& palette, int step) {
  const SpriteInfo& info = GetSpriteInfo(id);
  int h = std::max(pixelSize, 1);
  // An aspect of 3 at height 160 gives 480 pixels; the floor of 1 keeps a narrow sprite from
  // vanishing at tiny sizes.
  int w = std::max(1, static_cast<int>(std::lround(info.aspect * static_cast<float>(h))));
  return RenderSpriteSized(id, w, h, palette, step);
}

namespace {

// Compares enum positions, so the board sprites must stay first in the list and the world sprites
// last, from SectionCard on.
void DrawSpriteOn(SpriteId id, Canvas& c, const Palette& palette, int step) {
  if (id <= SpriteId::TutorialBox) {
    art::DrawBoardSprite(id, c, palette);
  } else if (id < SpriteId::SectionCard) {
    art::DrawUiSprite(id, c, palette);
  } else {
    art::DrawWorldSprite(id, c, palette, step);
  }
}

// A canvas keeps four floats a pixel: a picture larger than this many pixels is made
// in bands of rows (a full-screen background would otherwise need a canvas of several
// times its own size for a moment).
constexpr int kBandPixels = 64 * 1024;

}  // namespace

Image RenderSpriteInBands(SpriteId id, int width, int height, const Palette& palette, int step, int bandRows) {
  if (static_cast<int>(id) < 0 || static_cast<int>(id) >= kSpriteCount) {
    LogError("Sprite: unknown sprite id {}", static_cast<int>(id));
    return {};
  }
  // Sizes out of range are clamped, so the image returned can differ in size from the one asked
  // for.
  width = std::clamp(width, 1, 8192);
  height = std::clamp(height, 1, 8192);
  bandRows = std::clamp(bandRows, 1, height);
  if (bandRows >= height) {
    Canvas c(width, height, static_cast<float>(height));
    DrawSpriteOn(id, c, palette, step);
    return c.ToImage();
  }
  Image img(width, height);
  for (int y = 0; y < height; y += bandRows) {
    // Each band is given the full picture size along with its own rows, so the drawing code lays
    // out the same picture every time.
    Canvas band(width, height, static_cast<float>(height), y, y + bandRows);
    DrawSpriteOn(id, band, palette, step);
    band.CopyRowsInto(img);
  }
  return img;
}

Image RenderSpriteSized(SpriteId id, int width, int height, const Palette& palette, int step) {
  // At 1080 wide this is 65536 / 1080 = 60 rows a band. The minimum of 32 keeps very wide pictures
  // from being cut into slivers, each of which repeats the whole drawing call.
  const int rows = std::max(32, kBandPixels / std::max(width, 1));
  return RenderSpriteInBands(id, width, height, palette, step, rows);
}

RectF MapStepRect(LevelType section, int step) { return art::MapSlot(section, step); }

SidePattern DrawnPattern(WireShape shape) { return FromMask(CanonicalMask(shape)); }

WirePick PickWire(const SidePattern& pattern) {
  const SideMask m = ToMask(pattern);
  const WireShape shape = ShapeOf(m);
  if (shape == WireShape::None) return {WireShape::None, 0};
  return {shape, QuarterTurnsToPattern(CanonicalMask(shape), m)};
}

WirePick PickWireAtAngle(const SidePattern& pathSide, float angleDegrees) {
  // Shown turned counter-clockwise by the angle, the image must hold the pattern turned
  // back clockwise by the same amount.
  int quarters = static_cast<int>(std::lround(angleDegrees / 90.0f));
  // The remainder of a negative number is negative in C++, so 4 is added: -90 degrees gives -1,
  // then 3 quarters.
  quarters = ((quarters % 4) + 4) % 4;
  return PickWire(ShiftClockwise(pathSide, quarters));
}

std::optional<SpriteId> WireSprite(WireShape shape) {
  if (shape == WireShape::None) return std::nullopt;
  // Needs the wire sprites in the order of the shapes, with End, the first after None, landing on
  // WireEnd. The glow and rotor lookups below need the same of their own runs.
  return static_cast<SpriteId>(static_cast<int>(SpriteId::WireEnd) + static_cast<int>(shape) - 1);
}
std::optional<SpriteId> GlowSprite(WireShape shape) {
  if (shape == WireShape::None) return std::nullopt;
  return static_cast<SpriteId>(static_cast<int>(SpriteId::GlowEnd) + static_cast<int>(shape) - 1);
}
std::optional<SpriteId> SourceRotorSprite(WireShape shape) {
  if (shape == WireShape::None) return std::nullopt;
  return static_cast<SpriteId>(static_cast<int>(SpriteId::SourceRotorEnd) + static_cast<int>(shape) - 1);
}

Image RotateQuarterTurns(const Image& image, int quarterTurns) {
  int k = ((quarterTurns % 4) + 4) % 4;
  if (k == 0 || image.empty()) return image;
  const int w = image.width, h = image.height;
  // Odd turns swap the sides: a 3 x 2 image turned once is 2 x 3, and its top-left pixel lands at
  // (1, 0), the top right.
  Image out = (k == 2) ? Image(w, h) : Image(h, w);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba& p = image.at(x, y);
      switch (k) {
        case 1: out.at(h - 1 - y, x) = p; break;          // clockwise
        case 2: out.at(w - 1 - x, h - 1 - y) = p; break;
        default: out.at(y, w - 1 - x) = p; break;         // counter-clockwise
      }
    }
  return out;
}

void DrawImage(Image& dst, const Image& src, int x, int y, float opacity) {
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  for (int sy = 0; sy < src.height; ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= dst.height) continue;
    for (int sx = 0; sx < src.width; ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= dst.width) continue;
      const Rgba& s = src.at(sx, sy);
      if (s.a == 0) continue;
      Rgba& d = dst.at(tx, ty);
      float sa = s.a / 255.0f * opacity, da = d.a / 255.0f;
      float oa = sa + da * (1 - sa);
      // Nothing shows when both alphas are zero, as with opacity 0 over a clear pixel; going on
      // would divide by zero below.
      if (oa <= 0) continue;
      auto ch = [&](uint8_t sc, uint8_t dc) {
        // Colours are weighted by alpha, then divided by the joint alpha to make them straight
        // again. Source at 0.5 over a clear pixel thus keeps its full colour with alpha 0.5, not a
        // darkened one.
        float v = (sc / 255.0f * sa + dc / 255.0f * da * (1 - sa)) / oa;
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), static_cast<uint8_t>(std::lround(oa * 255.0f))};
    }
  }
}

Image Composite(const Image& base, const Image& over, float opacity) {
  // A size mismatch is not reported: the base comes back without the overlay.
  if (base.width != over.width || base.height != over.height) return base;
  Image out = base;
  DrawImage(out, over, 0, 0, opacity);
  return out;
}

}  // namespace gh
