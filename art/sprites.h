#pragma once
// The sprite catalogue: every picture of the game, drawn by code from a palette.
//
// Sizes: RenderSprite draws a sprite `pixelSize` pixels high and as wide as its natural
// aspect says; RenderSpriteSized draws it at any size (backgrounds, panels, cards), laid
// out for that size rather than stretched.
//
// Board layers (the sprites whose info has `boardLayer` set) are all drawn on the full
// square of one cell, centred on the cell, so a tile's layers stack without offsets and
// turn about the cell's centre. Wires reach the cell's edge exactly, so the wires of
// neighbouring cells meet. Wire, glow and rotor sprites show the pattern of their shape
// "as placed at angle 0" (see DrawnPattern); PickWire tells which sprite and how many
// quarter turns show any other pattern.
//
// Icon glyphs are white on transparent, to be tinted by the sprite colour; so is the
// FocusRing, the nine-slice frame drawn around what the keyboard points at.
// Images are straight (not premultiplied) RGBA; fully transparent pixels are (0,0,0,0).

#include <array>
#include <optional>
#include <string_view>

#include "art/palette.h"
#include "board/wiring.h"
#include "platform/image.h"

namespace gh {

#define GH_SPRITE_LIST(X)                                                                      \
  /* Board cells */                                                                            \
  X(TileBackground) X(TileBlank) X(BlankGlow)                                                  \
  X(WireEnd) X(WireStraight) X(WireCorner) X(WireTee) X(WireCross)                             \
  X(GlowEnd) X(GlowStraight) X(GlowCorner) X(GlowTee) X(GlowCross)                             \
  X(SourceBase) X(SourceRotorEnd) X(SourceRotorStraight) X(SourceRotorCorner) X(SourceRotorTee) \
  X(SourceRotorCross) X(SourceGlow)                                                            \
  X(RobotRotor) X(RobotIndicator) X(RobotFigure) X(RobotFigureOn) X(RobotWin)                  \
  X(TipCube) X(TutorialBox)                                                                    \
  /* Counters and marks */                                                                     \
  X(StarFull) X(StarEmpty) X(Heart) X(Lock) X(Sparkle) X(Bubble)                               \
  /* Buttons and panels */                                                                     \
  X(ButtonPrimary) X(ButtonPrimaryPressed) X(ButtonSecondary) X(ButtonSecondaryPressed)        \
  X(ButtonRound) X(ButtonRoundPressed) X(Panel) X(PanelDark) X(CounterPill)                    \
  X(CounterPillWarning) X(FocusRing)                                                           \
  X(LevelButtonOpen) X(LevelButtonLocked) X(LevelButtonCurrent)                                \
  /* Icon glyphs */                                                                            \
  X(IconPlay) X(IconBack) X(IconArrowLeft) X(IconArrowRight) X(IconHint) X(IconSettings)       \
  X(IconShop) X(IconMap) X(IconSoundOn) X(IconSoundOff) X(IconMusicOn) X(IconMusicOff)         \
  X(IconClose) X(IconRetry) X(IconVideo) X(IconHome) X(IconPause) X(IconClock) X(IconMoves)    \
  X(IconShare) X(IconLanguage) X(IconDot) X(IconPhoto) X(IconPage) X(IconBird)                 \
  X(IconVibrationOn) X(IconVibrationOff) X(IconCheck) X(IconUndo)                              \
  /* Sections, map, logo, backgrounds */                                                       \
  X(SectionCard) X(SectionEmblem) X(MapArea) X(MapStep) X(Logo) X(IntroPicture)                \
  X(MenuBackground) X(LevelBackground) X(PlanetRestored)

enum class SpriteId : int {
#define GH_SPRITE_ENUM(name) name,
  GH_SPRITE_LIST(GH_SPRITE_ENUM)
#undef GH_SPRITE_ENUM
};

inline constexpr int kSpriteCount = 0
#define GH_SPRITE_COUNT(name) +1
    GH_SPRITE_LIST(GH_SPRITE_COUNT)
#undef GH_SPRITE_COUNT
    ;

// Borders that stay unscaled when a sprite is drawn as a nine-slice, in pixels of the
// image as rendered (they scale with pixelSize).
struct NineSlice {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct SpriteInfo {
  std::string_view name;
  float aspect = 1.0f;      // natural width / height
  float nineSlice = 0.0f;   // border as a fraction of the height; 0 = not a nine-slice sprite
  bool boardLayer = false;  // a layer of a board cell (full cell, centred)
  bool glyph = false;       // white, meant to be tinted
  bool perSection = false;  // looks differ per palette section (cards, map, emblems)
  int steps = 1;            // number of `step` variants (map upgrade steps)
  // Pixels high on a 1080 x 1920 phone screen: board cells at the tile size of a
  // six-column board, the soft full-screen pictures (backgrounds, map areas) at half the
  // screen's resolution, as they are meant to be drawn and scaled up.
  int phoneHeight = 140;
};

const SpriteInfo& GetSpriteInfo(SpriteId id);
std::optional<SpriteId> SpriteFromName(std::string_view name);
// Nine-slice borders of `id` rendered `pixelSize` high (empty when it is not a nine-slice sprite).
NineSlice NineSliceFor(SpriteId id, int pixelSize);

// `step` picks the variant of sprites that have several (MapStep: 0 .. kMapUpgradeSteps - 1;
// MapArea: how many steps are shown built into the picture, normally 0; IntroPicture: 0 ..
// kIntroPictures - 1); others ignore it.
Image RenderSprite(SpriteId id, int pixelSize, const Palette& palette, int step = 0);
Image RenderSpriteSized(SpriteId id, int width, int height, const Palette& palette, int step = 0);
// The same, made `bandRows` rows at a time (RenderSpriteSized bands large pictures itself;
// the pixels are the same whatever the band).
Image RenderSpriteInBands(SpriteId id, int width, int height, const Palette& palette, int step, int bandRows);

// ---- Wires ----------------------------------------------------------------------------

// WireShape (None, End, Straight, Corner, Tee, Cross) is the board's own, from
// board/wiring.h, so the art and the wiring rules name shapes alike.

// Sides in the tile order: 0 top, 1 right, 2 bottom, 3 left.
using SidePattern = std::array<bool, 4>;

// The pattern each shape's sprites show at angle 0: End top; Straight top-bottom;
// Corner top-right; Tee top-right-bottom (open to all but the left); Cross all four.
SidePattern DrawnPattern(WireShape shape);

struct WirePick {
  WireShape shape = WireShape::None;
  // Clockwise quarter turns that bring DrawnPattern(shape) onto the asked pattern.
  int quarterTurns = 0;
};
// Which shape draws `pattern`, and how far to turn it. A pattern with no open side is
// WireShape::None (a blank cell).
WirePick PickWire(const SidePattern& pattern);
// For a tile whose level data gives `pathSide` at its starting `angleDegrees` (0, 90, 180
// or 270; positive angles turn counter-clockwise as the player sees the board): the shape,
// and the clockwise quarter turns to bake into its wire, glow (or rotor) image, so that the
// image shown turned by the tile's angle shows `pathSide`. Angles off the quarter grid are
// rounded to the nearest quarter.
WirePick PickWireAtAngle(const SidePattern& pathSide, float angleDegrees);
// The base wire, the glow overlay and the source's rotating part of a shape
// (nullopt for WireShape::None).
std::optional<SpriteId> WireSprite(WireShape shape);
std::optional<SpriteId> GlowSprite(WireShape shape);
std::optional<SpriteId> SourceRotorSprite(WireShape shape);

// An image turned clockwise by `quarterTurns` quarter turns, exactly (no resampling).
Image RotateQuarterTurns(const Image& image, int quarterTurns);
// Draws `src` over `dst` with its top-left at (x, y) and `opacity` (straight-alpha "over"),
// clipped to `dst`. For tools and tests that stack layers as the renderer does.
void DrawImage(Image& dst, const Image& src, int x, int y, float opacity = 1.0f);
// `over` drawn onto a copy of `base` (same size) with `opacity`, as the glow overlay is
// drawn over its wire.
Image Composite(const Image& base, const Image& over, float opacity = 1.0f);

// ---- World map ------------------------------------------------------------------------

// Upgrade steps of every section's map area.
inline constexpr int kMapUpgradeSteps = 5;
// Pictures of the intro story (IntroPicture steps): the planet lit, the lights going out, the
// robots waiting, the player arriving.
inline constexpr int kIntroPictures = 4;
// Natural aspect (width / height) of a map area picture.
inline constexpr float kMapAreaAspect = 1080.0f / 1920.0f;

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
};
// Where upgrade step `step` of `section` stands inside its map area, as fractions of the
// area's width and height (top-left origin). A MapStep sprite is drawn to fill that rect;
// the area picture shows a pile of rubble there until the step is built.
RectF MapStepRect(LevelType section, int step);

}  // namespace gh
