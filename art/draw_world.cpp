// Section cards and emblems, the world map areas with their upgrade steps, the studio
// logo and the scene backgrounds.

#include <cstdint>
#include <tuple>

#include "art/draw.h"

namespace gh::art {
namespace {

// The two tones of a section's terrain: `surface` for the walkable top, `cliff` for the rock below
// it. GroundPatch, Rubble and the island in DrawMapArea take their tones from this pair, so a
// building's patch matches the island it is placed on.
struct Ground {
  Color surface, cliff;
};

// Garden, Mining, Factory and Science have their own pair; the default covers the remaining
// section and any value not named here, so the function returns a colour for whatever it is given.
Ground GroundOf(LevelType s) {
  switch (s) {
    case LevelType::Garden: return {Hex(0x7cc46a), Hex(0x6b4f3a)};
    case LevelType::Mining: return {Hex(0xc9925b), Hex(0x7a4b35)};
    case LevelType::Factory: return {Hex(0x93abb2), Hex(0x4d5e66)};
    case LevelType::Science: return {Hex(0xb7a4e8), Hex(0x5a4a8e)};
    default: return {Hex(0x9fb1d4), Hex(0x4a5a7e)};
  }
}

// Draws `draw` into its own canvas of `sizeUnits` square and places it centred on `centre`;
// keeps sub-drawings in their own 0..1 space.
void Inset(Canvas& c, V2 centre, float sizeUnits, FnRef<void(Canvas&)> draw) {
  // The size becomes whole pixels by way of the parent's units per pixel scale: 0.15 on a canvas
  // of 1000 pixels per unit gives 150. The lower bound of 1 keeps a tiny inset from asking for an
  // empty canvas.
  int px = std::max(1, static_cast<int>(std::lround(sizeUnits * c.Unit())));
  // Passing px as the unit too is what makes the callback's 0..1 space span the whole sub-canvas,
  // whatever the size of the parent.
  Canvas sub(px, px, static_cast<float>(px));
  draw(sub);
  // Callers pass a centre, but the picture is placed by its top left corner, hence the shift by
  // half the size.
  c.Draw(sub, centre - V2{sizeUnits / 2, sizeUnits / 2});
}

// The shared rule for edge colours. Most shapes derive their edge from their own fill through it,
// so recolouring a shape recolours its edge too.
Color Outline(Color c) { return Darken(c, 0.45f); }

// A filled shape with a darker outline.
template <class Shape, class Paint>
void Solid(Canvas& c, Rect box, Shape&& shape, Paint&& paint, Color edge, float edgeW = 0.018f) {
  // Subtracting edgeW from a signed distance, negative inside, grows the shape by that much, and
  // the true shape is then painted over it. The edge colour therefore lies under the whole shape
  // and not only at its rim, so a translucent paint lets some of it show through. Where a shape
  // has a hole, the edge also creeps into the hole.
  c.Fill(box, [&](V2 p) { return shape(p) - edgeW; }, edge);
  c.Fill(box, shape, paint);
}

// Splits the area into cols by rows equal cells and puts one window in the middle of each,
// covering 56% of the cell's width and 60% of its height. About 70% of the windows come out lit.
void Windows(Canvas& c, Rect area, int cols, int rows, Color lit, Color dark, uint32_t seed) {
  // Seeding here makes the pattern repeat on every draw. One number is used per cell, row by row,
  // so changing cols reshuffles which windows are lit from the second row on.
  Rng rng(seed);
  float w = (area.x1 - area.x0) / static_cast<float>(cols), h = (area.y1 - area.y0) / static_cast<float>(rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      V2 cc{area.x0 + w * (static_cast<float>(x) + 0.5f), area.y0 + h * (static_cast<float>(y) + 0.5f)};
      Color col = rng.Uniform() < 0.7f ? lit : dark;
      // Each fill is limited to the window's own cell, so the cost follows the size of the cell
      // and not that of the canvas.
      c.Fill(Around(cc, w, h), [&](V2 p) { return sdf::Box(p, cc, {w * 0.28f, h * 0.3f}, w * 0.08f); }, col);
    }
}

// ---- Emblems (drawn in a 0..1 square) ---------------------------------------------------

void EmblemBuilding(Canvas& c, const Palette& pal) {
  Rect all{0, 0, 1, 1};
  Color a = Hex(0x6f8fd0), b = Hex(0x8fb0ee), d = Hex(0x5b78b8);
  Color lit = pal.wireOn, dark = Hex(0x34476e);
  // All three blocks stand on the same line at y = 0.82 (0.62 + 0.2, 0.66 + 0.16, 0.52 + 0.3). The
  // middle one is drawn last because it overlaps the inner sides of the other two.
  Solid(c, all, [](V2 p) { return sdf::Box(p, {0.3f, 0.62f}, {0.12f, 0.2f}, 0.02f); }, a, Outline(a));
  Solid(c, all, [](V2 p) { return sdf::Box(p, {0.72f, 0.66f}, {0.11f, 0.16f}, 0.02f); }, d, Outline(d));
  Solid(c, all, [](V2 p) { return sdf::Box(p, {0.51f, 0.52f}, {0.13f, 0.3f}, 0.02f); }, b, Outline(b));
  c.Fill(all, [](V2 p) { return sdf::Segment(p, {0.51f, 0.22f}, {0.51f, 0.1f}, 0.012f); }, Outline(b));
  c.Fill(all, [](V2 p) { return sdf::Circle(p, {0.51f, 0.1f}, 0.025f); }, pal.heart);
  // Windows come after all three bodies, so none is painted over by a neighbour. The areas are set
  // in slightly from the walls of their block.
  Windows(c, {0.4f, 0.27f, 0.62f, 0.78f}, 3, 6, lit, dark, 3);
  Windows(c, {0.2f, 0.46f, 0.4f, 0.78f}, 2, 4, lit, dark, 5);
  Windows(c, {0.63f, 0.54f, 0.81f, 0.78f}, 2, 3, lit, dark, 7);
}

void EmblemGarden(Canvas& c, const Palette&) {
  Rect all{0, 0, 1, 1};
  Color trunk = Hex(0x8a5a3c), leaf = Hex(0x58b04a), leaf2 = Hex(0x7fd35f);
  Solid(c, all, [](V2 p) { return sdf::Box(p, {0.42f, 0.66f}, {0.045f, 0.16f}, 0.02f); }, trunk, Outline(trunk));
  // The minimum of several distances is the union of the shapes. Filling the union once gives one
  // outline round the whole crown; separate circles would each show their own edge inside it.
  auto crown = [](V2 p) {
    return std::min({sdf::Circle(p, {0.42f, 0.34f}, 0.17f), sdf::Circle(p, {0.28f, 0.47f}, 0.13f),
                     sdf::Circle(p, {0.56f, 0.47f}, 0.14f)});
  };
  Solid(c, all, crown, [&](V2 p) { return Mix(leaf2, leaf, Clamp01((p.y - 0.2f) / 0.4f)); }, Outline(leaf));
  for (V2 f : {V2{0.36f, 0.36f}, V2{0.5f, 0.44f}, V2{0.3f, 0.5f}})
    c.Fill(all, [&](V2 p) { return sdf::Circle(p, f, 0.025f); }, Hex(0xff8fa8));
  // A flower beside the tree.
  V2 fc{0.72f, 0.58f};
  c.Fill(all, [&](V2 p) { return sdf::Segment(p, fc, {0.72f, 0.82f}, 0.014f); }, Hex(0x3f8a35));
  for (int i = 0; i < 5; ++i) {
    // Starts at -90 degrees, which is straight up because y grows downwards, and steps by 72
    // degrees so that the five petals close the circle.
    float ang = -kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
    V2 q = fc + V2{std::cos(ang), std::sin(ang)} * 0.065f;
    Solid(c, all, [&](V2 p) { return sdf::Circle(p, q, 0.05f); }, Hex(0xffd0e0), Hex(0xd06a8a),
          0.01f);
  }
  // The heart goes on after the petals to cover the place where they meet, and the strip of grass
  // goes on last to hide the feet of the trunk and stem.
  c.Fill(all, [&](V2 p) { return sdf::Circle(p, fc, 0.04f); }, Hex(0xffd23f));
  c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.83f}, {0.36f, 0.03f}, 0.03f); }, Hex(0x3f8a35));
}

void EmblemMining(Canvas& c, const Palette&) {
  Rect all{0, 0, 1, 1};
  Color wood = Hex(0xa86f43), iron = Hex(0xaab4c8);
  // Pickaxe, handle from lower left to upper right, head across its top.
  Solid(c, all, [](V2 p) { return sdf::Segment(p, {0.22f, 0.8f}, {0.66f, 0.3f}, 0.035f); }, wood, Outline(wood));
  Solid(c, all, [](V2 p) { return sdf::Arc(p, {0.52f, 0.5f}, 0.3f, -kPi * 0.62f, -kPi * 0.1f, 0.04f); }, iron,
        Outline(iron));
  // A gem in front.
  std::array<V2, 6> gem = {V2{0.58f, 0.55f}, V2{0.82f, 0.55f}, V2{0.88f, 0.63f},
                           V2{0.7f, 0.85f},  V2{0.52f, 0.63f}, V2{0.58f, 0.55f}};
  Color g = Hex(0x5ee0ff);
  // The array repeats its first corner at the end. Only the first five go to Polygon, which is
  // given other outlines in this code without a repeated corner and joins the last point to the
  // first itself.
  Solid(c, all, [&](V2 p) { return sdf::Polygon(p, std::span(gem).first(5)); }, g, Outline(g));
  std::array<V2, 3> facet = {V2{0.58f, 0.56f}, V2{0.7f, 0.56f}, V2{0.64f, 0.63f}};
  c.Fill(all, [&](V2 p) { return sdf::Polygon(p, facet); }, Color{1, 1, 1, 0.6f});
  // The girdle line lies at y = 0.63, the height of the gem's two widest corners, and stops 0.01
  // short of each so that it stays inside the outline.
  c.Fill(all, [](V2 p) { return sdf::Segment(p, {0.53f, 0.63f}, {0.87f, 0.63f}, 0.006f); }, Outline(g));
}

void EmblemFactory(Canvas& c, const Palette& pal) {
  Rect all{0, 0, 1, 1};
  Color wall = Hex(0x8ea4b8), roof = Hex(0x6c8399), brick = Hex(0xc0705a);
  // Smoke.
  for (auto [cx, cy, cr] : {std::tuple{0.74f, 0.2f, 0.05f}, {0.8f, 0.12f, 0.04f}, {0.68f, 0.12f, 0.035f}}) {
    const float x = cx, y = cy, r = cr;  // plain copies: clang 14 lets no lambda capture a binding
    c.Fill(all, [&](V2 p) { return sdf::Circle(p, {x, y}, r); }, Color{1, 1, 1, 0.75f});
  }
  // The chimney reaches down to y = 0.65, well below the roof line at 0.5. It must be drawn before
  // the hall, which then hides its foot.
  Solid(c, all, [](V2 p) { return sdf::Box(p, {0.74f, 0.45f}, {0.055f, 0.2f}, 0.01f); }, brick, Outline(brick));
  std::array<V2, 9> saw = {V2{0.16f, 0.82f}, V2{0.16f, 0.5f}, V2{0.3f, 0.38f}, V2{0.3f, 0.5f},
                           V2{0.44f, 0.38f}, V2{0.44f, 0.5f}, V2{0.58f, 0.38f}, V2{0.58f, 0.5f},
                           V2{0.84f, 0.5f}};
  // The nine roof points run from the lower left corner to the right end of the roof; index 9 adds
  // the lower right corner and completes the hall. Changing the number of teeth means changing
  // both array sizes and this index.
  std::array<V2, 10> body;
  std::copy(saw.begin(), saw.end(), body.begin());
  body[9] = {0.84f, 0.82f};
  Solid(c, all, [&](V2 p) { return sdf::Polygon(p, body); }, VGradient(roof, wall, 0.38f, 0.6f), Outline(wall));
  Windows(c, {0.2f, 0.56f, 0.8f, 0.72f}, 4, 1, pal.wireOn, Hex(0x3a4a5a), 11);
  // A gear in the corner.
  static const std::vector<V2> gear = GearPoints({0.3f, 0.76f}, 0.13f, 0.1f, 8);
  Color gc = Hex(0xffc23a);
  // The hole has radius 0.04 in the gold fill, but the wider edge pass narrows it to 0.028, which
  // leaves a dark rim round the inside as well.
  Solid(c, all, [&](V2 p) { return sdf::Subtract(sdf::Polygon(p, gear), sdf::Circle(p, {0.3f, 0.76f}, 0.04f)); },
        gc, Outline(gc), 0.012f);
}

void EmblemScience(Canvas& c, const Palette& pal) {
  Rect all{0, 0, 1, 1};
  V2 cc{0.5f, 0.55f};
  // Orbit ring behind the flask.
  c.Fill(all, [&](V2 p) {
    // The point is turned about the centre and then stretched in y, which makes a circle of radius
    // 0.36 read as a tilted ellipse about 0.138 high (0.36 / 2.6). Dividing the result by 2.6
    // keeps the line thin on the flat sides; at the two far ends it comes out 2.6 times as thick.
    V2 q = Rotate(p, -0.5f, cc) - cc;
    q.y *= 2.6f;
    return std::abs(Len(q) - 0.36f) / 2.6f - 0.008f;
  }, Color{1, 1, 1, 0.55f});
  std::array<V2, 8> flask = {V2{0.44f, 0.18f}, V2{0.56f, 0.18f}, V2{0.56f, 0.42f}, V2{0.74f, 0.76f},
                             V2{0.72f, 0.82f}, V2{0.28f, 0.82f}, V2{0.26f, 0.76f}, V2{0.44f, 0.42f}};
  // Subtracting 0.02 grows the polygon and rounds its corners. The liquid adds the same 0.02 back,
  // so it stays that far inside the glass.
  auto shape = [&](V2 p) { return sdf::Polygon(p, flask) - 0.02f; };
  Color glass = Color{0.85f, 0.95f, 1.0f, 0.9f}, liquid = pal.wireOn;
  Solid(c, all, shape, glass, Hex(0x5a4a8e), 0.02f);
  // `0.58f - p.y` is negative below y = 0.58, so the intersection keeps just the part of the flask
  // under the liquid's surface.
  c.Fill(all, [&](V2 p) { return sdf::Intersect(shape(p) + 0.02f, 0.58f - p.y); },
         VGradient(Lighten(liquid, 0.3f), Darken(liquid, 0.1f), 0.58f, 0.84f));
  for (auto [cx, cy, cr] : {std::tuple{0.46f, 0.68f, 0.03f}, {0.56f, 0.73f, 0.02f}, {0.52f, 0.5f, 0.022f},
                            {0.47f, 0.4f, 0.016f}}) {
    const float x = cx, y = cy, r = cr;
    c.Fill(all, [&](V2 p) { return sdf::Circle(p, {x, y}, r); }, Color{1, 1, 1, 0.8f});
  }
  c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.18f}, {0.085f, 0.025f}, 0.02f); }, Hex(0x5a4a8e));
  c.Fill(all, [](V2 p) { return sdf::Circle(p, {0.82f, 0.4f}, 0.035f); }, pal.star);
}

}  // namespace

void DrawEmblem(Canvas& c, V2 center, float size, const Palette& pal) {
  Inset(c, center, size, [&](Canvas& e) {
    Rect all{0, 0, 1, 1};
    V2 cc{0.5f, 0.5f};
    e.Glow(all, [&](V2 p) { return sdf::Hollow(sdf::Circle(p, cc + V2{0, 0.02f}, 0.46f), 0.06f); }, WithAlpha(pal.shadow, 0.4f), 0.04f);
    // The accent disc of radius 0.47 is covered by one of 0.43, and the 0.04 left showing is the
    // badge's rim. The inner disc's gradient is centred up and to the left for a lit look.
    e.Fill(all, [&](V2 p) { return sdf::Circle(p, cc, 0.47f); }, pal.accent);
    e.Fill(all, [&](V2 p) { return sdf::Circle(p, cc, 0.43f); }, [&](V2 p) {
      return Mix(Lighten(pal.backgroundSpot, 0.55f), Lighten(pal.backgroundBottom, 0.25f),
                 Clamp01(Len(p - V2{0.45f, 0.35f}) / 0.55f));
    });
    switch (pal.section) {
      case LevelType::Garden: EmblemGarden(e, pal); break;
      case LevelType::Mining: EmblemMining(e, pal); break;
      case LevelType::Factory: EmblemFactory(e, pal); break;
      case LevelType::Science: EmblemScience(e, pal); break;
      default: EmblemBuilding(e, pal); break;
    }
  });
}

namespace {

void DrawSectionCard(Canvas& c, const Palette& pal) {
  Rect b = c.Bounds();
  float w = b.x1, h = b.y1;
  // Margin and corner radius both follow the height, so a card keeps its proportions at any
  // resolution.
  float m = 0.03f * h, rad = 0.07f * h;
  // Centre and half size together leave a margin of 1.0 m above the card and 1.6 m below it. With
  // h = 1 the card runs from y = 0.03 to 0.952; the extra room below is for the shadow, which is
  // shifted down by half of m.
  V2 cc{w / 2, h / 2 - m * 0.3f};
  V2 half{w / 2 - m, h / 2 - m * 1.3f};
  c.Fill(b, [&](V2 p) { return sdf::Hollow(sdf::Box(p, cc + V2{0, m * 0.5f}, half, rad), 3 * m); },
         WithAlpha(pal.shadow, 0.45f),
         m * c.Unit());
  auto card = [&](V2 p) { return sdf::Box(p, cc, half, rad); };
  Color top = Lighten(pal.backgroundBottom, 0.12f), bottom = pal.backgroundTop, spot = pal.backgroundSpot;
  // The divisions are done once here because the paint below runs for each pixel and then needs
  // only multiplications.
  const float invH = 1.0f / (2 * half.y), invGlow = 1.0f / (0.5f * h);
  const V2 glowAt{w / 2, 0.4f * h};
  c.Fill(b, card, [&](V2 p) {
    Color base = Mix(top, bottom, Clamp01((p.y - cc.y + half.y) * invH));
    // The glow falls from 1 at its centre to 0 at half the card's height and is squared to fade
    // softly. A quarter of the height away it is 0.5, so the spot colour gets 0.35 * 0.25, about
    // 9%.
    float glow = Clamp01(1.0f - Len(p - glowAt) * invGlow);
    return Mix(base, spot, 0.35f * glow * glow);
  });
  // Name band at the bottom.
  c.Fill(b, [&](V2 p) { return sdf::Intersect(card(p) + 0.02f * h, 0.75f * h - p.y); },
         Hex(0x0a0e22, 0.35f));
  c.Fill(b, [&](V2 p) { return sdf::Ring(card(p) + 0.012f * h, 0.006f * h); }, Color{1, 1, 1, 0.3f});
  // At 0.56 h across and centred at 0.4 h the emblem ends at 0.68 h, clear of the band that starts
  // at 0.75 h. On a narrow card the limit of 0.82 w takes over and keeps it off the sides.
  DrawEmblem(c, {w / 2, 0.4f * h}, std::min(0.56f * h, 0.82f * w), pal);
}

// ---- Map ------------------------------------------------------------------------------

// Slots on the island, as (centre x, bottom y) in fractions of the area; all slots are
// the same square size.
constexpr float kSlotW = 0.35f;
// The index is the upgrade step, in the same order as the cases of the Step functions. It is also
// the drawing order: slot 2 overlaps slots 0 and 1 from in front, and slots 3 and 4 stand nearer
// still, so reordering could put a far building over a near one.
constexpr std::array<V2, kMapUpgradeSteps> kSlots = {V2{0.27f, 0.465f}, V2{0.72f, 0.45f}, V2{0.5f, 0.565f},
                                                     V2{0.24f, 0.66f}, V2{0.76f, 0.66f}};

// These sections flip the slot layout left to right, which gives the areas some variety from one
// table: a slot centred at x = 0.27 moves to 0.73.
bool Mirrored(LevelType s) { return s == LevelType::Garden || s == LevelType::Factory; }

// A heap of six stones with a beam, sized by s and resting on `base`. Positions, sizes, angles and
// shades come from the seed in a fixed order of draws, so adding or moving a draw changes the
// stones that follow.
void Rubble(Canvas& c, V2 base, float s, const Ground& g, uint32_t seed) {
  Rng rng(seed);
  Color rock = Mix(g.cliff, Hex(0x8a8a8a), 0.4f);
  c.Fill(Around(base, s), [&](V2 p) {
    // Tripling y flattens the circle into a patch 0.45 s to each side but only 0.15 s up and down,
    // as if seen at a slant.
    V2 q{(p.x - base.x), (p.y - base.y) * 3.0f};
    return (Len(q) - s * 0.45f) / 3.0f;
  }, WithAlpha(Darken(g.surface, 0.25f), 0.7f));
  for (int i = 0; i < 6; ++i) {
    // Braces guarantee that the two random values are drawn left to right. An ordinary function
    // call would leave that order to the compiler and the heaps could differ between builds.
    V2 q = base + V2{rng.Uniform(-0.32f, 0.32f) * s, rng.Uniform(-0.18f, 0.02f) * s};
    float r = rng.Uniform(0.06f, 0.12f) * s;
    float ang = rng.Uniform(0, kPi);
    Color col = Mix(rock, Darken(rock, 0.3f), rng.Uniform());
    // A turned stone's corner lies at most about 1.22 r from its centre, so a margin of 1.6 r
    // leaves room for the outline. The outline's width scales with s and equals 0.004 when s is
    // 0.17.
    Solid(c, Around(q, r * 1.6f), [&](V2 p) { return sdf::Box(Rotate(p, ang, q), q, {r, r * 0.7f}, r * 0.3f); },
          col, Darken(col, 0.4f), 0.004f * s / 0.17f);
  }
  // A broken beam sticking out.
  V2 a = base + V2{-0.15f * s, -0.05f * s}, e = base + V2{0.12f * s, -0.3f * s};
  Solid(c, Around(base, s), [&](V2 p) { return sdf::Segment(p, a, e, 0.025f * s); }, Hex(0x8a6a4a),
        Hex(0x4a3520), 0.004f * s / 0.17f);
}

void DrawMapArea(Canvas& c, const Palette& pal, int builtSteps);

}  // namespace

// Gives the slot of a step as a rectangle from its top left corner, in fractions of the area's
// width and height. DrawMapArea places both rubble and buildings through it, so anything laid over
// the map should use it too and not the raw table, which lacks the mirroring. A step out of range
// is clamped to the nearest valid one.
RectF MapSlot(LevelType section, int step) {
  step = std::clamp(step, 0, kMapUpgradeSteps - 1);
  V2 s = kSlots[static_cast<size_t>(step)];
  if (Mirrored(section)) s.x = 1.0f - s.x;
  // Width and height are fractions of different lengths. Multiplying by the aspect, width over
  // height, makes the two sides equal in pixels. The table holds the bottom edge, so the top is
  // found by subtracting this height.
  float h = kSlotW * kMapAreaAspect;  // square in pixels
  return {s.x - kSlotW / 2, s.y - h, kSlotW, h};
}

namespace {

// ---- Map upgrade steps (each in a 0..1 square, standing on its ground patch) ------------

void GroundPatch(Canvas& c, Color surface) {
  // Two flattened ellipses, the darker one wider and centred slightly lower, so it shows as a lip
  // along the front. The step drawings put their feet at about y = 0.86 to 0.88, within the patch.
  c.Fill({0, 0.6f, 1, 1}, [](V2 p) {
    V2 q{p.x - 0.5f, (p.y - 0.9f) * 3.2f};
    return (Len(q) - 0.42f) / 3.2f;
  }, Darken(surface, 0.1f));
  c.Fill({0, 0.6f, 1, 1}, [](V2 p) {
    V2 q{p.x - 0.5f, (p.y - 0.885f) * 3.2f};
    return (Len(q) - 0.38f) / 3.2f;
  }, Lighten(surface, 0.1f));
}

// `base` is the middle of the bottom edge, so height grows upwards from the ground: a base at y =
// 0.87 with h = 0.72 puts the top at 0.15. The windows keep a margin of 0.02 at the sides, 0.03 at
// the top and 0.05 at the foot. Coordinates assume a 0..1 canvas.
void Tower(Canvas& c, V2 base, float w, float h, Color body, Color lit, int cols, int rows, uint32_t seed) {
  Rect all{0, 0, 1, 1};
  V2 cc{base.x, base.y - h / 2};
  Solid(c, all, [&](V2 p) { return sdf::Box(p, cc, {w / 2, h / 2}, 0.015f); },
        VGradient(Lighten(body, 0.15f), body, base.y - h, base.y), Outline(body), 0.014f);
  Windows(c, {base.x - w / 2 + 0.02f, base.y - h + 0.03f, base.x + w / 2 - 0.02f, base.y - 0.05f}, cols, rows, lit,
          Darken(body, 0.4f), seed);
}

void Roof(Canvas& c, V2 l, V2 r, float height, Color col) {
  // The ridge sits above the midpoint of the eaves, with its height measured from the left one, so
  // both ends should be given at the same y.
  std::array<V2, 3> t = {l, r, V2{(l.x + r.x) / 2, l.y - height}};
  Solid(c, {0, 0, 1, 1}, [&](V2 p) { return sdf::Polygon(p, t) - 0.01f; }, col, Outline(col), 0.014f);
}

// `base` is the foot of the trunk and s scales every offset from it, while the outline widths stay
// fixed. The crown's top is 0.56 s above the foot: with s = 1.5 and a foot at 0.88 it reaches y =
// 0.04, so a much larger tree would leave the canvas.
void Tree(Canvas& c, V2 base, float s) {
  Rect all{0, 0, 1, 1};
  Color trunk = Hex(0x8a5a3c), leaf = Hex(0x58b04a);
  Solid(c, all, [&](V2 p) { return sdf::Box(p, base + V2{0, -0.12f * s}, {0.04f * s, 0.12f * s}, 0.01f); }, trunk,
        Outline(trunk), 0.012f);
  auto crown = [&](V2 p) {
    return std::min({sdf::Circle(p, base + V2{0, -0.36f * s}, 0.2f * s),
                     sdf::Circle(p, base + V2{-0.14f * s, -0.26f * s}, 0.14f * s),
                     sdf::Circle(p, base + V2{0.14f * s, -0.26f * s}, 0.15f * s)});
  };
  Solid(c, all, crown, VGradient(Lighten(leaf, 0.25f), leaf, base.y - 0.56f * s, base.y - 0.12f * s), Outline(leaf),
        0.014f);
}

void StepBuilding(Canvas& c, const Palette& pal, int step) {
  Color lit = pal.wireOn;
  switch (step) {
    case 0:  // a small house
      Tower(c, {0.5f, 0.86f}, 0.46f, 0.3f, Hex(0xf0d6b0), lit, 2, 1, 1);
      // The walls end at y = 0.56 and the eaves lie at 0.57, so the roof overlaps them slightly
      // and shows no gap. It also juts out 0.05 on each side.
      Roof(c, {0.22f, 0.57f}, {0.78f, 0.57f}, 0.22f, Hex(0xd8604a));
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Box(p, {0.5f, 0.79f}, {0.05f, 0.08f}, 0.02f); },
             Hex(0x8a5a3c));
      break;
    case 1:  // apartment block
      Tower(c, {0.5f, 0.87f}, 0.44f, 0.62f, Hex(0x7f9bd6), lit, 3, 5, 2);
      break;
    case 2:  // town hall with a clock
      Tower(c, {0.5f, 0.87f}, 0.62f, 0.32f, Hex(0xe6e0d0), lit, 4, 2, 3);
      // The clock tower's base at 0.55 is the top of the hall (0.87 - 0.32). Moving or resizing
      // the hall means moving the tower, its roof and the clock with it.
      Tower(c, {0.5f, 0.55f}, 0.2f, 0.25f, Hex(0xe6e0d0), lit, 1, 1, 4);
      Roof(c, {0.38f, 0.31f}, {0.62f, 0.31f}, 0.14f, Hex(0x5b78b8));
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Circle(p, {0.5f, 0.42f}, 0.055f); }, Hex(0xfff6d8));
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Segment(p, {0.5f, 0.42f}, {0.5f, 0.385f}, 0.008f); },
             Hex(0x34476e));
      break;
    case 3:  // two terraced houses
      Tower(c, {0.34f, 0.87f}, 0.3f, 0.34f, Hex(0xf2b880), lit, 2, 2, 5);
      Roof(c, {0.17f, 0.53f}, {0.51f, 0.53f}, 0.14f, Hex(0x9a4a3a));
      Tower(c, {0.66f, 0.87f}, 0.3f, 0.28f, Hex(0xa8d0c0), lit, 2, 1, 6);
      Roof(c, {0.49f, 0.59f}, {0.83f, 0.59f}, 0.14f, Hex(0x5a7a9a));
      break;
    default:  // the skyscraper
      Tower(c, {0.5f, 0.87f}, 0.34f, 0.72f, Hex(0x9fc0f0), lit, 3, 7, 7);
      // The mast starts at y = 0.15, exactly the top of the tower below it.
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Segment(p, {0.5f, 0.15f}, {0.5f, 0.05f}, 0.012f); },
             Hex(0x34476e));
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Circle(p, {0.5f, 0.05f}, 0.022f); }, pal.heart);
      break;
  }
}

void StepGarden(Canvas& c, const Palette& pal, int step) {
  Rect all{0, 0, 1, 1};
  switch (step) {
    case 0: Tree(c, {0.5f, 0.86f}, 1.2f); break;
    case 1: {  // flower bed
      Solid(c, all, [](V2 p) { return sdf::Box(p, {0.5f, 0.8f}, {0.34f, 0.07f}, 0.05f); }, Hex(0x8a5a3c),
            Hex(0x4a3020));
      Rng rng(17);
      for (int i = 0; i < 7; ++i) {
        // Seven flowers from x = 0.22 to about 0.78, inside the bed, with heads at heights between
        // 0.62 and 0.7. The stems all end at 0.78, in the soil.
        V2 f{0.22f + 0.093f * static_cast<float>(i), 0.7f - rng.Uniform(0, 0.08f)};
        c.Fill(all, [&](V2 p) { return sdf::Segment(p, f, {f.x, 0.78f}, 0.01f); }, Hex(0x3f8a35));
        Color petal = (i % 3 == 0) ? Hex(0xff8fa8) : (i % 3 == 1) ? Hex(0xffd23f) : Hex(0xb58cff);
        Solid(c, all, [&](V2 p) { return sdf::Circle(p, f, 0.045f); }, petal, Darken(petal, 0.35f), 0.008f);
        c.Fill(all, [&](V2 p) { return sdf::Circle(p, f, 0.015f); }, Hex(0xfff2c0));
      }
      break;
    }
    case 2: {  // pond with a fountain
      auto pond = [](V2 p) {
        V2 q{p.x - 0.5f, (p.y - 0.8f) * 2.6f};
        return (Len(q) - 0.34f) / 2.6f;
      };
      Solid(c, all, pond, VGradient(Hex(0x8fe0ff), Hex(0x3fa0d8), 0.68f, 0.92f), Hex(0x9a9a9a),
            0.02f);
      c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.66f}, {0.03f, 0.12f}, 0.02f); }, Hex(0xd8d8e0));
      for (float a : {-0.9f, -0.3f, 0.3f, 0.9f})
        c.Fill(all, [&](V2 p) { return sdf::Arc(p, {0.5f + a * 0.12f, 0.7f}, 0.12f, kPi + (a > 0 ? 0.6f : 0.2f),
                                                kPi * 2 - (a > 0 ? 0.2f : 0.6f), 0.012f); },
               Color{0.8f, 0.95f, 1.0f, 0.9f});
      break;
    }
    case 3: {  // greenhouse
      Color glass{0.75f, 0.95f, 0.9f, 0.85f};
      // A box joined with the upper half of a disc: `p.y - 0.74f` is negative above the box's
      // centre line, and both parts are 0.32 wide to each side, so the curved roof meets the
      // walls.
      auto house = [](V2 p) {
        return std::min(sdf::Box(p, {0.5f, 0.74f}, {0.32f, 0.13f}, 0.01f),
                        sdf::Intersect(sdf::Circle(p, {0.5f, 0.74f}, 0.32f), p.y - 0.74f));
      };
      Solid(c, all, house, glass, Hex(0x3f7a5a), 0.02f);
      for (float x : {0.34f, 0.5f, 0.66f})
        c.Fill(all, [&](V2 p) { return sdf::Intersect(sdf::Segment(p, {x, 0.4f}, {x, 0.87f}, 0.008f), house(p)); },
               Hex(0x3f7a5a));
      for (float x : {0.3f, 0.44f, 0.58f, 0.72f})
        c.Fill(all, [&](V2 p) { return sdf::Circle(p, {x, 0.78f}, 0.045f); }, Hex(0x58b04a));
      break;
    }
    default:  // the great tree with lights
      Tree(c, {0.5f, 0.88f}, 1.5f);
      for (V2 q : {V2{0.38f, 0.42f}, V2{0.6f, 0.36f}, V2{0.5f, 0.5f}, V2{0.32f, 0.54f}, V2{0.68f, 0.5f}})
        c.Glow(all, [&](V2 p) { return sdf::Circle(p, q, 0.015f); }, pal.wireOn, 0.04f);
      break;
  }
}

void StepMining(Canvas& c, const Palette& pal, int step) {
  Rect all{0, 0, 1, 1};
  Color wood = Hex(0xa86f43), iron = Hex(0x8a94a8);
  switch (step) {
    case 0: {  // mine entrance
      // The flat cut at y = 0.88 turns the disc into a mound with a level foot.
      auto hill = [](V2 p) { return sdf::Intersect(sdf::Circle(p, {0.5f, 0.9f}, 0.42f), p.y - 0.88f); };
      Solid(c, all, hill, VGradient(Hex(0xb07a4a), Hex(0x7a4b35), 0.48f, 0.88f), Hex(0x4a2a1a));
      // The arch is a circle centred on the top edge of the box with the box's half width of 0.13
      // as its radius, so the sides run on without a step. The wide edge of 0.035 in wood colour
      // serves as the door frame.
      auto door = [](V2 p) {
        return std::min(sdf::Box(p, {0.5f, 0.78f}, {0.13f, 0.1f}, 0.0f), sdf::Circle(p, {0.5f, 0.68f}, 0.13f));
      };
      Solid(c, all, door, Hex(0x1a1210), wood, 0.035f);
      c.Glow(all, [](V2 p) { return sdf::Circle(p, {0.5f, 0.8f}, 0.02f); }, pal.wireOn, 0.06f);
      break;
    }
    case 1: {  // drilling rig
      std::array<V2, 3> frame = {V2{0.5f, 0.12f}, V2{0.74f, 0.86f}, V2{0.26f, 0.86f}};
      c.Fill(all, [&](V2 p) { return sdf::Ring(sdf::Polygon(p, frame), 0.018f); }, Hex(0xd8604a));
      for (float y : {0.4f, 0.62f})
        c.Fill(all, [&](V2 p) {
          // Half the frame's width at height y, by proportion from 0 at the tip (0.12) to 0.24 at
          // the foot (0.86). At y = 0.4 it is 0.28 / 0.74 * 0.24, about 0.09, so the bars end on
          // the legs.
          float hw = (y - 0.12f) / 0.74f * 0.24f;
          return sdf::Segment(p, {0.5f - hw, y}, {0.5f + hw, y}, 0.014f);
        }, Hex(0xd8604a));
      Solid(c, all, [](V2 p) { return sdf::Box(p, {0.5f, 0.8f}, {0.1f, 0.07f}, 0.02f); }, iron, Outline(iron));
      c.Fill(all, [](V2 p) { return sdf::Circle(p, {0.5f, 0.12f}, 0.03f); }, pal.wireOn);
      break;
    }
    case 2: {  // cart full of gems on rails
      c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.86f}, {0.4f, 0.012f}, 0.01f); }, Hex(0x5a5a66));
      for (float x : {0.36f, 0.64f})
        Solid(c, all, [&](V2 p) { return sdf::Circle(p, {x, 0.82f}, 0.05f); }, Hex(0x3a3a44),
              Hex(0x1a1a22), 0.01f);
      // The gems come before the cart, whose front then hides their lower halves and makes it look
      // full. Each gem uses two random numbers, first for its height and then for its turn.
      Rng rng(23);
      const Color gems[] = {Hex(0x5ee0ff), Hex(0xff7ad0), Hex(0xffd23f), Hex(0x7dff9a)};
      for (int i = 0; i < 6; ++i) {
        V2 q{0.32f + 0.07f * static_cast<float>(i), 0.6f - rng.Uniform(0, 0.06f)};
        Color g = gems[i % 4];
        auto pts = StarPoints(q, 0.07f, 0.045f, 3, rng.Uniform(0, kPi));
        Solid(c, all, [&](V2 p) { return sdf::Polygon(p, pts); }, g, Outline(g), 0.008f);
      }
      std::array<V2, 4> cart = {V2{0.22f, 0.6f}, V2{0.78f, 0.6f}, V2{0.7f, 0.8f}, V2{0.3f, 0.8f}};
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, cart) - 0.01f; }, VGradient(iron, Darken(iron, 0.3f), 0.6f, 0.8f),
            Outline(iron));
      break;
    }
    case 3: {  // crystal cluster
      const Color g = Hex(0xb58cff);
      // The two leaning crystals come first and the tall one last, so it stands in front. The
      // bound names are used outside the lambdas only, which capture the finished points instead.
      for (auto [x, hgt, ang] : {std::tuple{0.36f, 0.36f, -0.35f}, {0.64f, 0.4f, 0.3f}, {0.5f, 0.6f, 0.0f}}) {
        V2 base{x, 0.86f};
        std::array<V2, 5> cr = {V2{-0.07f, 0}, V2{-0.07f, -hgt * 0.8f}, V2{0, -hgt}, V2{0.07f, -hgt * 0.8f},
                                V2{0.07f, 0}};
        // The points are laid out upright with their foot at the origin, so they must be turned
        // first and moved afterwards; the other order would swing the crystal away from its foot.
        for (auto& v : cr) v = base + Rotate(v, ang);
        c.Glow(all, [&](V2 p) { return sdf::Polygon(p, cr); }, WithAlpha(g, 0.4f), 0.06f);
        Solid(c, all, [&](V2 p) { return sdf::Polygon(p, cr); },
              VGradient(Lighten(g, 0.5f), g, base.y - hgt, base.y), Outline(g), 0.012f);
      }
      break;
    }
    default: {  // the big excavator wheel
      V2 hub{0.5f, 0.45f};
      c.Fill(all, [&](V2 p) { return sdf::Ring(sdf::Circle(p, hub, 0.28f), 0.025f); }, Hex(0xffc23a));
      for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 8;
        V2 q = hub + V2{std::cos(a), std::sin(a)} * 0.28f;
        c.Fill(all, [&](V2 p) { return sdf::Segment(p, hub, q, 0.012f); }, Hex(0xd89a20));
        Solid(c, all, [&](V2 p) { return sdf::Circle(p, q, 0.045f); }, Hex(0xffd86a), Hex(0x8a5a10),
              0.01f);
      }
      std::array<V2, 4> stand = {V2{0.44f, 0.45f}, V2{0.56f, 0.45f}, V2{0.72f, 0.88f}, V2{0.28f, 0.88f}};
      // The stand goes over the lower spokes and buckets, and the hub cap goes on after it to
      // cover the axle.
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, stand); }, iron, Outline(iron), 0.014f);
      c.Fill(all, [&](V2 p) { return sdf::Circle(p, hub, 0.05f); }, Hex(0x5a5a66));
      break;
    }
  }
}

void StepFactory(Canvas& c, const Palette& pal, int step) {
  Rect all{0, 0, 1, 1};
  switch (step) {
    case 0: {  // workshop hall with sawtooth roof
      std::array<V2, 10> body = {V2{0.14f, 0.87f}, V2{0.14f, 0.55f}, V2{0.3f, 0.43f}, V2{0.3f, 0.55f},
                                 V2{0.46f, 0.43f}, V2{0.46f, 0.55f}, V2{0.62f, 0.43f}, V2{0.62f, 0.55f},
                                 V2{0.86f, 0.55f}, V2{0.86f, 0.87f}};
      Color wall = Hex(0x9eb4c6);
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, body); }, VGradient(Darken(wall, 0.1f), wall, 0.43f, 0.7f),
            Outline(wall), 0.014f);
      Windows(c, {0.18f, 0.6f, 0.82f, 0.76f}, 4, 1, pal.wireOn, Darken(wall, 0.4f), 31);
      break;
    }
    case 1: {  // chimneys with smoke
      Color brick = Hex(0xc0705a);
      for (float x : {0.38f, 0.62f})
        Solid(c, all, [&](V2 p) { return sdf::Box(p, {x, 0.6f}, {0.065f, 0.27f}, 0.01f); }, brick, Outline(brick),
              0.014f);
      // Each puff is a centre and a radius. All four float above the chimney tops at y = 0.33 and
      // drift to the right as they rise.
      for (auto [cx, cy, cr] : {std::tuple{0.4f, 0.24f, 0.06f}, {0.47f, 0.14f, 0.05f}, {0.64f, 0.22f, 0.055f},
                                {0.7f, 0.12f, 0.045f}}) {
        const float x = cx, y = cy, r = cr;
        c.Fill(all, [&](V2 p) { return sdf::Circle(p, {x, y}, r); }, Color{1, 1, 1, 0.8f});
      }
      for (float x : {0.38f, 0.62f})
        c.Fill(all, [&](V2 p) { return sdf::Box(p, {x, 0.42f}, {0.065f, 0.015f}, 0.0f); }, Hex(0xf0f0f0));
      break;
    }
    case 2: {  // wind turbine
      Color white = Hex(0xf2f6fa);
      std::array<V2, 4> mast = {V2{0.485f, 0.3f}, V2{0.515f, 0.3f}, V2{0.54f, 0.87f}, V2{0.46f, 0.87f}};
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, mast); }, white, Hex(0x6a7a8a), 0.01f);
      V2 hub{0.5f, 0.3f};
      for (int i = 0; i < 3; ++i) {
        // Blades are 120 degrees apart. The added 0.3 radians tilts the rotor so that no blade
        // points straight up in line with the mast.
        float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / 3 + 0.3f;
        V2 tip = hub + V2{std::cos(a), std::sin(a)} * 0.26f;
        Solid(c, all, [&](V2 p) { return sdf::Segment(p, hub, tip, 0.022f); }, white, Hex(0x6a7a8a), 0.01f);
      }
      c.Fill(all, [&](V2 p) { return sdf::Circle(p, hub, 0.03f); }, Hex(0x6a7a8a));
      break;
    }
    case 3: {  // storage tanks
      for (auto [cx, cr, col] : {std::tuple{0.34f, 0.16f, Hex(0xe0e8f0)}, {0.66f, 0.14f, Hex(0x9fd8e8)}}) {
        const float x = cx, r = cr;
        auto tank = [&](V2 p) { return sdf::Box(p, {x, 0.72f}, {r, 0.15f}, r * 0.5f); };
        Solid(c, all, tank, VGradient(Lighten(col, 0.3f), col, 0.57f, 0.87f), Outline(col), 0.014f);
        c.Fill(all, [&](V2 p) { return sdf::Box(p, {x, 0.7f}, {r, 0.012f}, 0.0f); }, Outline(col));
      }
      break;
    }
    default: {  // the power tower with a great gear
      // Built once and kept, like the emblem's gear. Its centre is repeated in the hole below and
      // its outer reach in the gradient (0.42 - 0.26 = 0.16 to 0.42 + 0.26 = 0.68), so these
      // numbers must change together.
      static const std::vector<V2> gear = GearPoints({0.5f, 0.42f}, 0.26f, 0.2f, 10);
      Color gc = Hex(0xffc23a);
      c.Glow(all, [&](V2 p) { return sdf::Polygon(p, gear); }, WithAlpha(pal.glow, 0.4f), 0.08f);
      Solid(c, all, [&](V2 p) { return sdf::Subtract(sdf::Polygon(p, gear), sdf::Circle(p, {0.5f, 0.42f}, 0.08f)); },
            VGradient(Lighten(gc, 0.3f), gc, 0.16f, 0.68f), Outline(gc), 0.014f);
      Solid(c, all, [](V2 p) { return sdf::Box(p, {0.5f, 0.78f}, {0.16f, 0.1f}, 0.02f); }, Hex(0x8ea4b8),
            Hex(0x3a4a5a), 0.014f);
      break;
    }
  }
}

void StepScience(Canvas& c, const Palette& pal, int step) {
  Rect all{0, 0, 1, 1};
  Color white = Hex(0xf0eeff), dark = Hex(0x4a3a7e);
  switch (step) {
    case 0: {  // dome lab
      auto dome = [](V2 p) { return sdf::Intersect(sdf::Circle(p, {0.5f, 0.86f}, 0.34f), p.y - 0.86f); };
      Solid(c, all, dome, VGradient(Lighten(white, 0.2f), Hex(0xc8c0ee), 0.52f, 0.86f), dark, 0.016f);
      c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.62f}, {0.035f, 0.12f}, 0.02f); }, Hex(0x5ee0ff));
      break;
    }
    case 1: {  // telescope
      Solid(c, all, [](V2 p) { return sdf::Segment(p, {0.34f, 0.66f}, {0.72f, 0.3f}, 0.06f); }, white, dark, 0.014f);
      c.Fill(all, [](V2 p) { return sdf::Segment(p, {0.5f, 0.56f}, {0.38f, 0.86f}, 0.016f); }, dark);
      c.Fill(all, [](V2 p) { return sdf::Segment(p, {0.5f, 0.56f}, {0.62f, 0.86f}, 0.016f); }, dark);
      c.Fill(all, [](V2 p) { return sdf::Circle(p, {0.72f, 0.3f}, 0.05f); }, Hex(0x5ee0ff));
      break;
    }
    case 2: {  // satellite dish
      Solid(c, all, [](V2 p) { return sdf::Box(p, {0.5f, 0.78f}, {0.06f, 0.1f}, 0.02f); }, white, dark, 0.012f);
      // The bowl: a disc less an offset disc, tilted to the sky.
      auto dish = [](V2 p) {
        // Turning the sample point by +0.55 makes the upright dish below appear tilted the
        // opposite way. Taking a disc shifted up by 0.12 out of an equal one leaves a crescent,
        // thickest at the bottom.
        V2 q = Rotate(p, 0.55f, {0.5f, 0.55f});
        return sdf::Subtract(sdf::Circle(q, {0.5f, 0.42f}, 0.27f), sdf::Circle(q, {0.5f, 0.3f}, 0.27f));
      };
      Solid(c, all, dish, VGradient(white, Hex(0xc8c0ee), 0.3f, 0.7f), dark, 0.014f);
      // These are points of the drawing and not samples, so they turn by -0.55 to land where the
      // tilted dish appears. Changing the tilt means changing all three angles.
      V2 feed = Rotate(V2{0.5f, 0.3f}, -0.55f, {0.5f, 0.55f});
      V2 root = Rotate(V2{0.5f, 0.6f}, -0.55f, {0.5f, 0.55f});
      c.Fill(all, [&](V2 p) { return sdf::Segment(p, root, feed, 0.012f); }, dark);
      c.Glow(all, [&](V2 p) { return sdf::Circle(p, feed, 0.022f); }, pal.wireOn, 0.05f);
      c.Fill(all, [&](V2 p) { return sdf::Circle(p, feed, 0.024f); }, pal.wireOnCore);
      break;
    }
    case 3: {  // rocket on its pad
      std::array<V2, 7> body = {V2{0.5f, 0.12f}, V2{0.58f, 0.3f}, V2{0.58f, 0.72f}, V2{0.5f, 0.76f},
                                V2{0.42f, 0.72f}, V2{0.42f, 0.3f}, V2{0.5f, 0.12f}};
      // The sign mirrors one fin to the other side. The fins come before the body, which covers
      // their inner edges and the outline there.
      for (float sgn : {-1.0f, 1.0f}) {
        std::array<V2, 3> fin = {V2{0.5f + sgn * 0.08f, 0.56f}, V2{0.5f + sgn * 0.18f, 0.78f},
                                 V2{0.5f + sgn * 0.08f, 0.74f}};
        Solid(c, all, [&](V2 p) { return sdf::Polygon(p, fin) - 0.005f; }, pal.heart, Outline(pal.heart), 0.012f);
      }
      // The last entry of the array repeats the nose, so only the first six corners are used.
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, std::span(body).first(6)) - 0.01f; },
            VGradient(white, Hex(0xc8c0ee), 0.12f, 0.76f), dark, 0.014f);
      Solid(c, all, [](V2 p) { return sdf::Circle(p, {0.5f, 0.4f}, 0.045f); }, Hex(0x5ee0ff), dark, 0.012f);
      c.Fill(all, [](V2 p) { return sdf::Box(p, {0.5f, 0.86f}, {0.24f, 0.025f}, 0.01f); }, Hex(0x8a8aa8));
      break;
    }
    default: {  // research tower with a glowing orb
      std::array<V2, 4> tower = {V2{0.44f, 0.35f}, V2{0.56f, 0.35f}, V2{0.64f, 0.87f}, V2{0.36f, 0.87f}};
      Solid(c, all, [&](V2 p) { return sdf::Polygon(p, tower); }, VGradient(white, Hex(0xc8c0ee), 0.35f, 0.87f),
            dark, 0.014f);
      c.Glow(all, [](V2 p) { return sdf::Circle(p, {0.5f, 0.24f}, 0.09f); }, WithAlpha(pal.glow, 0.6f), 0.12f);
      // The paint is brightest at a point up and left of the orb's centre and reaches the outer
      // colour 0.1 away, which makes the flat disc look round.
      Solid(c, all, [](V2 p) { return sdf::Circle(p, {0.5f, 0.24f}, 0.09f); },
            [&](V2 p) { return Mix(pal.wireOnCore, pal.wireOn, Clamp01(Len(p - V2{0.47f, 0.21f}) / 0.1f)); }, dark,
            0.012f);
      break;
    }
  }
}

// The single picture of one upgrade, drawn both as a sprite of its own and through Inset on the
// map. The ground patch must come first, because the buildings are painted standing on it. The
// canvas should be a 0..1 square, and an out of range step falls to the default case, the last
// upgrade.
void DrawMapStep(Canvas& c, const Palette& pal, int step) {
  GroundPatch(c, GroundOf(pal.section).surface);
  switch (pal.section) {
    case LevelType::Garden: StepGarden(c, pal, step); break;
    case LevelType::Mining: StepMining(c, pal, step); break;
    case LevelType::Factory: StepFactory(c, pal, step); break;
    case LevelType::Science: StepScience(c, pal, step); break;
    default: StepBuilding(c, pal, step); break;
  }
}

// One soft patch of light for DrawBackground: `at` and `radius` are in canvas units and `strength`
// is the alpha given to the background spot colour.
struct Spot {
  V2 at;
  float radius;
  float strength;
};

// Scatters `count` stars over the area. Each takes four random numbers in a fixed order, x, y,
// size and brightness, so one seed gives the same sky on every draw, and a higher count adds stars
// without moving the earlier ones.
void StarField(Canvas& c, Rect area, int count, uint32_t seed, float alpha) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    V2 q{rng.Uniform(area.x0, area.x1), rng.Uniform(area.y0, area.y1)};
    float r = rng.Uniform(0.0015f, 0.004f);
    // Brightness varies between 30% and 100% of the alpha asked for, so `alpha` is the upper
    // limit.
    float a = alpha * rng.Uniform(0.3f, 1.0f);
    c.Fill(Around(q, r * 2), [&](V2 p) { return sdf::Circle(p, q, r); }, Color{1, 1, 1, a});
  }
}

// Paints from back to front: sky, stars, trail, rock, surface, then rubble and buildings. Heights
// are written as fractions of the area and horizontal positions are multiplied by w. `builtSteps`
// is a count: steps below it are shown as buildings, the others as rubble.
void DrawMapArea(Canvas& c, const Palette& pal, int builtSteps) {
  Rect b = c.Bounds();
  float w = b.x1;
  Ground g = GroundOf(pal.section);
  const Color space = Hex(0x121838);
  Color tint = Mix(pal.backgroundTop, pal.backgroundBottom, 0.5f);
  uint32_t seed = 100 + static_cast<uint32_t>(pal.section);
  // Every area starts and ends in the same deep space colour, so the areas stack seamlessly.
  c.FillRows([=](float y) {
    // The squared sine is 0 at both edges and 1 in the middle. The section's tint therefore gets
    // 85% at y = 0.5, half of that at 0.25 and nothing at the seams.
    float t = std::sin(kPi * Clamp01(y));
    return Mix(space, tint, 0.85f * t * t);
  });
  c.Spot({w * 0.5f, 0.5f}, 0.45f, WithAlpha(pal.backgroundSpot, 0.35f));
  c.Spot({w * 0.15f, 0.22f}, 0.2f, WithAlpha(pal.backgroundSpot, 0.15f));
  StarField(c, b, 90, seed, 0.7f);
  // The trail that joins the areas, running behind the island.
  Color trail = Color{1, 1, 1, 0.35f};
  // Dots run from 0.015 to 0.985 in steps of 0.03, so the gap across the seam to the next area is
  // also 0.03. Those between 0.33 and 0.9 are left out where the island would hide them.
  for (float y = 0.015f; y < 1.0f; y += 0.03f) {
    if (y > 0.33f && y < 0.9f) continue;
    V2 q{w * (0.5f + 0.04f * std::sin(y * 9.0f)), y};
    c.Fill(Around(q, 0.01f), [&](V2 p) { return sdf::Circle(p, q, 0.006f); }, trail);
  }
  // The island: a surface seen from above and a rocky underside tapering to a point.
  V2 top{w * 0.5f, 0.52f};
  float rx = w * 0.47f, ry = 0.17f;
  const float irx = 1.0f / rx, iry = 1.0f / ry, rmin = std::min(rx, ry);
  // Scaled coordinates turn the ellipse into a unit circle. Multiplying by the smaller radius
  // brings the value back to canvas units without overstating the distance, which the rims and
  // outlines below rely on.
  auto surface = [=](V2 p) {
    V2 q{(p.x - top.x) * irx, (p.y - top.y) * iry};
    return (Len(q) - 1.0f) * rmin;
  };
  // The underside: a deep bowl with a few rocks hanging from it.
  const float ibx = 1.0f / (rx * 0.99f), iby = 1.0f / 0.36f, bmin = std::min(rx * 0.99f, 0.36f);
  auto rockShape = [=](V2 p) {
    V2 q{(p.x - top.x) * ibx, (p.y - top.y) * iby};
    // `top.y - p.y` is negative below the centre line, so the bowl keeps its lower half only and
    // the surface can close it from above.
    float bowl = sdf::Intersect((Len(q) - 1.0f) * bmin, top.y - p.y);
    float hang = std::min({sdf::Circle(p, {top.x - rx * 0.35f, top.y + 0.3f}, 0.05f),
                           sdf::Circle(p, {top.x + rx * 0.3f, top.y + 0.31f}, 0.045f),
                           sdf::Circle(p, {top.x + rx * 0.02f, top.y + 0.37f}, 0.04f)});
    return std::min(bowl, hang);
  };
  // Everything in the island must fit this box. The lowest hanging rock ends at 0.52 + 0.37 + 0.04
  // = 0.93, so growing it by more than 0.02 would cut it off.
  Rect islandBox{0, 0.3f, w, 0.95f};
  c.Glow(islandBox, [&](V2 p) { return sdf::Hollow(std::min(surface(p), rockShape(p)), 0.03f); },
         WithAlpha(pal.glow, 0.12f), 0.08f);
  Color cliff = g.cliff;
  Color cliffTop = Lighten(cliff, 0.15f), cliffTip = Darken(cliff, 0.45f);
  c.Fill(islandBox, [&](V2 p) { return rockShape(p); }, [&](V2 p) {
    // Lit from above and a little from the left, fading towards the tip.
    float t = Clamp01((p.y - top.y) * 2.5f);
    float side = Clamp01(0.5f + (p.x - top.x) * irx * 0.5f);
    return Mix(Mix(cliffTop, cliff, side * 0.6f), cliffTip, t);
  });
  // Strata across the rock.
  for (int k = 1; k < 5; ++k) {
    float y = top.y + 0.07f * static_cast<float>(k);
    // The wave moves by 0.012 and the line is 0.004 to each side, 0.016 together, which fits the
    // strip of 0.02. Adding 0.02 to the rock's distance holds the lines back from its edge.
    c.Fill({0, y - 0.02f, w, y + 0.02f}, [&](V2 p) {
      return sdf::Intersect(std::abs(p.y - y - 0.012f * std::sin(p.x * 25.0f + static_cast<float>(k))) - 0.004f,
                            rockShape(p) + 0.02f);
    }, WithAlpha(Darken(cliff, 0.3f), 0.5f));
  }
  // Sampling 0.02 higher moves the ellipse down by 0.02. The next fill covers all but its front
  // edge, which remains as the thickness of the ground.
  c.Fill(islandBox, [&](V2 p) { return surface(p + V2{0, -0.02f}); }, Darken(g.surface, 0.3f));
  Color surf = g.surface;
  c.Fill(islandBox, surface, [&](V2 p) {
    float t = Clamp01(Len(V2{(p.x - top.x) * irx, (p.y - top.y + 0.05f) * iry}));
    return Mix(Lighten(surf, 0.18f), surf, t * t);
  });
  // A bright rim along the far edge of the surface.
  c.Fill(islandBox, [&](V2 p) { return sdf::Intersect(sdf::Ring(surface(p) + 0.006f, 0.004f), p.y - top.y); },
         WithAlpha(Lighten(surf, 0.5f), 0.8f));
  // Rubble where the upgrades will stand, then the steps already built.
  for (int k = 0; k < kMapUpgradeSteps; ++k) {
    RectF r = MapSlot(pal.section, k);
    float s = r.w * w;
    // 0.9 of the way down the slot is where GroundPatch has its centre, so rubble lies where the
    // building's patch will appear.
    V2 base{(r.x + r.w / 2) * w, r.y + r.h * 0.9f};
    // Multiplying the seed by 7 before adding k keeps the heaps of neighbouring sections from
    // sharing a seed, as long as there are no more than seven steps.
    if (k >= builtSteps) Rubble(c, base - V2{0, 0.01f}, s * 0.8f, g, seed * 7 + static_cast<uint32_t>(k));
  }
  // A separate pass, so that all the rubble is down before the first building and none can cover
  // one. The limit guards the slot table if the count is too high.
  for (int k = 0; k < std::min(builtSteps, kMapUpgradeSteps); ++k) {
    RectF r = MapSlot(pal.section, k);
    float s = r.w * w;
    // Inset wants the centre, so half the slot's size is added on both axes, each in its own
    // scale.
    Inset(c, {(r.x + r.w / 2) * w, r.y + r.h / 2}, s, [&](Canvas& sub) { DrawMapStep(sub, pal, k); });
  }
}

void DrawLogo(Canvas& c, const Palette& pal) {
  Rect all = c.Bounds();
  V2 cc{all.x1 / 2, 0.5f};
  c.Glow(all, [&](V2 p) { return sdf::Hollow(sdf::Circle(p, cc + V2{0, 0.02f}, 0.44f), 0.06f); }, WithAlpha(pal.shadow, 0.5f), 0.05f);
  c.Fill(all, [&](V2 p) { return sdf::Circle(p, cc, 0.45f); }, [&](V2 p) {
    return Mix(Hex(0x3a5aa8), Hex(0x1a2450), Clamp01(Len(p - cc + V2{0.1f, 0.15f}) / 0.6f));
  });
  // A closed loop of wire with four nodes: the whole game in one mark.
  auto loop = [&](V2 p) { return sdf::Ring(sdf::Box(p, cc, {0.24f, 0.24f}, 0.1f), 0.03f); };
  c.Glow(all, loop, WithAlpha(pal.glow, 0.6f), 0.1f);
  c.Fill(all, loop, pal.wireOn);
  c.Fill(all, [&](V2 p) { return sdf::Ring(sdf::Box(p, cc, {0.24f, 0.24f}, 0.1f), 0.011f); }, pal.wireOnCore);
  // The offsets equal the square's half size of 0.24, which puts the nodes on the middle of its
  // sides.
  for (V2 o : {V2{0, -0.24f}, V2{0.24f, 0}, V2{0, 0.24f}, V2{-0.24f, 0}}) {
    V2 q = cc + o;
    c.Fill(Around(q, 0.08f), [&](V2 p) { return sdf::Circle(p, q, 0.055f); }, Darken(pal.glow, 0.4f));
    c.Fill(Around(q, 0.08f), [&](V2 p) { return sdf::Circle(p, q, 0.04f); }, pal.wireOnCore);
  }
  // The corners come in opposite pairs, such as (0.04, -0.17) and (-0.04, 0.17), which keeps the
  // bolt centred. They are moved to the middle of the logo just below.
  std::array<V2, 6> bolt = {V2{0.04f, -0.17f}, V2{-0.1f, 0.03f}, V2{-0.01f, 0.03f},
                            V2{-0.04f, 0.17f}, V2{0.1f, -0.03f}, V2{0.01f, -0.03f}};
  for (auto& v : bolt) v = cc + v;
  c.Glow(all, [&](V2 p) { return sdf::Polygon(p, bolt); }, WithAlpha(pal.glow, 0.5f), 0.08f);
  c.Fill(all, [&](V2 p) { return sdf::Polygon(p, bolt) - 0.01f; }, Color{1, 1, 1, 1});
  c.Fill(all, [&](V2 p) { return sdf::Ring(sdf::Circle(p, cc, 0.45f), 0.008f); }, Color{1, 1, 1, 0.35f});
}

// The whole planet rebuilt and lit: the globe in its halo, the lights of its towns on the
// night side and the five sections' emblems around it, each glowing.
void DrawPlanetRestored(Canvas& c, const Palette& pal) {
  Rect all = c.Bounds();
  V2 cc{all.x1 / 2, 0.5f};
  const float r = 0.3f;
  StarField(c, all, 40, 77, 0.7f);
  c.Spot(cc, 0.5f, WithAlpha(pal.glow, 0.35f));
  c.Glow(
      all, [&](V2 p) { return sdf::Hollow(sdf::Circle(p, cc, r), 0.05f); }, WithAlpha(pal.glow, 0.8f), 0.09f);
  auto globe = [&](V2 p) { return sdf::Circle(p, cc, r); };
  c.Fill(all, globe, [&](V2 p) {
    // The light falls from the upper left: the colour is brightest at (-0.1, -0.12) from the
    // centre and darkest from 0.48 away. The town lights reuse this formula, so both must change
    // together.
    return Mix(Hex(0x4fa3e0), Hex(0x173a7a), Clamp01(Len(p - cc + V2{0.1f, 0.12f}) / (1.6f * r)));
  });
  // Land: a few soft continents inside the globe.
  const std::array<std::pair<V2, float>, 6> land = {{{{-0.1f, -0.12f}, 0.1f},
                                                     {{0.02f, -0.16f}, 0.07f},
                                                     {{0.12f, 0.02f}, 0.11f},
                                                     {{0.05f, 0.12f}, 0.07f},
                                                     {{-0.14f, 0.09f}, 0.08f},
                                                     {{-0.02f, 0.02f}, 0.05f}}};
  auto continents = [&](V2 p) {
    float d = 1e9f;
    for (const auto& [o, rad] : land) d = std::min(d, sdf::Circle(p, cc + o, rad));
    // Joins the discs and trims them 0.012 inside the globe, leaving a line of sea along the rim.
    return sdf::Intersect(d, globe(p) + 0.012f);
  };
  c.Fill(all, continents, [&](V2 p) {
    return Mix(Hex(0x8fdc7a), Hex(0x2f7d4a), Clamp01(Len(p - cc + V2{0.1f, 0.12f}) / (1.5f * r)));
  });
  // The lights of the towns, warm dots over the land, brighter on the side turned away.
  Rng rng(91);
  for (int i = 0; i < 70; ++i) {
    V2 q = cc + V2{rng.Uniform(-r, r), rng.Uniform(-r, r)};
    // Drops points at sea or within 0.006 of a coast. This comes before the size is drawn, so
    // moving the land changes the sequence of random numbers and with it the later towns.
    if (continents(q) > -0.006f) continue;
    const float shade = Clamp01(Len(q - cc + V2{0.1f, 0.12f}) / (1.6f * r));
    const float rad = rng.Uniform(0.004f, 0.008f);
    c.Glow(
        Around(q, 0.03f), [&](V2 p) { return sdf::Circle(p, q, rad); }, WithAlpha(pal.star, 0.5f * shade), 0.02f);
    c.Fill(
        Around(q, 0.02f), [&](V2 p) { return sdf::Circle(p, q, rad); }, WithAlpha(Hex(0xfff2b0), 0.4f + 0.6f * shade));
  }
  // The rim lit by the sun, and the day side's sheen.
  c.Fill(
      all, [&](V2 p) { return sdf::Ring(globe(p) + 0.006f, 0.006f); }, Color{1, 1, 1, 0.45f});
  c.Spot(cc - V2{0.12f, 0.14f}, 0.16f, Color{1, 1, 1, 0.18f});
  // The five sections around it, evenly, from the foot round in section order.
  for (size_t i = 0; i < kAllLevelTypes.size(); ++i) {
    // Starts at a quarter turn, which is straight down, and adds 0.4 pi or 72 degrees each time.
    // The ring closes evenly for five sections; another number needs another step.
    const float a = kPi * (0.5f + 0.4f * static_cast<float>(i));
    // The emblems' centres are 0.42 from the middle and their half size is 0.075, so they reach
    // 0.495 and just fit the canvas height.
    const V2 at = cc + V2{std::cos(a), std::sin(a)} * (r + 0.12f);
    c.Spot(at, 0.09f, WithAlpha(pal.glow, 0.45f));
    DrawEmblem(c, at, 0.15f, PaletteFor(kAllLevelTypes[i]));
  }
}

// One picture per page of the intro story, in a round window onto space: 0 the planet lit,
// 1 the lights going out in a storm, 2 the robots waiting on the dark planet, 3 the player
// arriving, a bright light coming down to it.
void DrawIntroPicture(Canvas& c, const Palette& pal, int page) {
  Rect all = c.Bounds();
  V2 cc{all.x1 / 2, 0.5f};
  auto window = [&](V2 p) { return sdf::Circle(p, cc, 0.46f); };
  c.Glow(
      all,
      [&](V2 p) {
        return sdf::Hollow(sdf::Circle(p, cc + V2{0, 0.02f}, 0.45f), 0.05f);
      },
      WithAlpha(pal.shadow, 0.5f), 0.05f);
  c.Fill(all, window, [&](V2 p) { return Mix(Hex(0x24306a), Hex(0x0b1030), Clamp01((p.y - 0.1f) / 0.8f)); });
  // Stars, in the window only.
  Rng rng(90 + static_cast<uint32_t>(page));
  for (int i = 0; i < 40; ++i) {
    V2 q{rng.Uniform(0.1f, 0.9f) * all.x1, rng.Uniform(0.08f, 0.55f)};
    // Stars must lie well inside the round window, because the fill below is not clipped to it.
    if (Len(q - cc) > 0.42f) continue;
    float r = rng.Uniform(0.004f, 0.009f);
    c.Fill(
        Around(q, r * 2), [&](V2 p) { return sdf::Circle(p, q, r); }, Color{1, 1, 1, rng.Uniform(0.4f, 0.9f)});
  }
  // The planet rises from the bottom of the window.
  const V2 planet = cc + V2{0, 0.52f};
  const float radius = 0.42f;
  const bool lit = page == 0;
  Rect lower{0, 0.25f, all.x1, 1};
  // A lit planet's halo of light, kept inside the window.
  if (lit)
    for (float grow : {0.07f, 0.035f})
      c.Fill(
          lower, [&](V2 p) { return std::max(sdf::Circle(p, planet, radius + grow), window(p)); },
          WithAlpha(pal.glow, 0.3f), 6.0f);
  const Color land = lit ? Hex(0x4f8f6a) : Hex(0x2c3550);
  const Color shade = lit ? Hex(0x2f5f48) : Hex(0x1a2036);
  c.Fill(
      lower, [&](V2 p) { return std::max(sdf::Circle(p, planet, radius), window(p)); },
      [&](V2 p) {
        return Mix(land, shade, Clamp01(Len(p - planet + V2{0.15f, 0.25f}) / 0.6f));
      });
  // Lights of the towns along the horizon: all of them lit, then going out, then dark.
  for (int i = 0; i < 9; ++i) {
    const float x = cc.x + (static_cast<float>(i) - 4) * 0.075f;
    // Finds the horizon at this x from the circle's equation and goes 0.045 below it, with every
    // other light 0.02 lower. The middle light lands at 1.02 - 0.42 + 0.045 = 0.645. The lower
    // bound of 0 keeps the root valid if the row is ever made wider than the planet.
    const float y = planet.y - std::sqrt(std::max(radius * radius - (x - planet.x) * (x - planet.x), 0.0f)) + 0.045f +
                    0.02f * static_cast<float>(i % 2);
    const V2 q{x, y};
    // On page 1 lights 0, 3 and 6 still burn; from page 2 on none does.
    const bool on = page == 0 || (page == 1 && i % 3 == 0);
    const Color light = on ? pal.wireOnCore : WithAlpha(pal.metalDark, 0.9f);
    if (on)
      c.Glow(
          Around(q, 0.06f), [&](V2 p) { return sdf::Circle(p, q, 0.012f); }, WithAlpha(pal.glow, 0.8f), 0.03f);
    c.Fill(
        Around(q, 0.03f), [&](V2 p) { return sdf::Circle(p, q, 0.013f); }, light);
  }
  if (page == 1) {
    // The storm: a dark cloud and a bolt of lightning over the planet.
    for (V2 o : {V2{-0.12f, 0.24f}, V2{0.0f, 0.21f}, V2{0.13f, 0.25f}}) {
      const V2 q = cc + V2{o.x, o.y - 0.5f + 0.1f};
      c.Fill(
          Around(q, 0.13f), [&](V2 p) { return sdf::Circle(p, q, 0.1f); }, Hex(0x3b4260, 0.95f));
    }
    std::array<V2, 4> bolt = {cc + V2{0.02f, -0.1f}, cc + V2{-0.05f, 0.02f}, cc + V2{0.02f, 0.02f},
                              cc + V2{-0.04f, 0.14f}};
    auto zigzag = [&](V2 p) {
      return std::min({sdf::Segment(p, bolt[0], bolt[1], 0.012f), sdf::Segment(p, bolt[1], bolt[2], 0.012f),
                       sdf::Segment(p, bolt[2], bolt[3], 0.012f)});
    };
    // Drawn after the cloud, so the bolt shows in front of it. It starts at y = 0.4, inside the
    // cloud, and ends at 0.64, just past the horizon.
    c.Glow(all, zigzag, WithAlpha(pal.glow, 0.6f), 0.05f);
    c.Fill(all, zigzag, Color{1, 1, 0.85f, 1});
  }
  // Pages build on each other from here: page 3 keeps the robots of page 2 and adds the arriving
  // light.
  if (page >= 2) {
    // Two robots asleep on the dark planet, waiting.
    for (float dx : {-0.15f, 0.15f}) {
      const V2 at = cc + V2{dx, 0.06f};
      Inset(c, at, 0.26f, [&](Canvas& sub) { DrawBoardSprite(SpriteId::RobotFigure, sub, pal); });
    }
  }
  if (page >= 3) {
    // The player arrives: a bright light coming down with its trail.
    const V2 head = cc + V2{0.05f, -0.16f};
    const V2 tail = cc + V2{0.3f, -0.38f};
    auto trail = [&](V2 p) { return sdf::Segment(p, tail, head, 0.018f); };
    c.Glow(all, trail, WithAlpha(pal.glow, 0.6f), 0.06f);
    c.Fill(all, trail, WithAlpha(pal.wireOnCore, 0.8f));
    c.Glow(
        Around(head, 0.15f), [&](V2 p) { return sdf::Circle(p, head, 0.04f); }, WithAlpha(pal.glow, 0.9f), 0.08f);
    c.Fill(
        Around(head, 0.06f), [&](V2 p) { return sdf::Circle(p, head, 0.038f); }, Color{1, 1, 1, 1});
  }
  // The window's rim comes last, so it stays unbroken over whatever was painted near the edge.
  c.Fill(
      all, [&](V2 p) { return sdf::Ring(window(p), 0.008f); }, Color{1, 1, 1, 0.35f});
}

// The backdrop for both the menu and the levels. They share the gradient and the soft spots; after
// that the menu gets stars and hills, and a level gets faint traces and a darkened border. The
// section's number seeds the random parts, with an offset for the menu.
void DrawBackground(Canvas& c, const Palette& pal, bool menu) {
  Rect b = c.Bounds();
  float w = b.x1;
  Color top = pal.backgroundTop, bottom = pal.backgroundBottom;
  c.FillRows([=](float y) { return Mix(top, bottom, Clamp01(y)); });
  std::vector<Spot> spots = menu ? std::vector<Spot>{{{w * 0.2f, 0.18f}, 0.35f, 0.22f},
                                                     {{w * 0.85f, 0.45f}, 0.3f, 0.16f},
                                                     {{w * 0.4f, 0.8f}, 0.4f, 0.14f}}
                                 : std::vector<Spot>{{{w * 0.5f, 0.45f}, 0.55f, 0.18f},
                                                     {{w * 0.1f, 0.1f}, 0.25f, 0.1f}};
  for (const Spot& s : spots) c.Spot(s.at, s.radius, WithAlpha(pal.backgroundSpot, s.strength));
  uint32_t seed = 40 + static_cast<uint32_t>(pal.section) + (menu ? 7u : 0u);
  if (menu) {
    StarField(c, {0, 0, w, 0.45f}, 60, seed, 0.5f);
    // Two layers of soft hills at the bottom.
    Color far = Mix(pal.backgroundBottom, pal.backgroundTop, 0.35f);
    Color near = Darken(pal.backgroundTop, 0.25f);
    // The value is negative below the wave, so everything under it is filled. The far hills swing
    // between y = 0.83 and 0.89, and the near ones, drawn over them, between 0.895 and 0.945.
    c.Fill({0, 0.7f, w, 1}, [&](V2 p) { return 0.86f + 0.03f * std::sin(p.x * 9.0f + 1.0f) - p.y; }, far, 2.0f);
    c.Fill({0, 0.78f, w, 1}, [&](V2 p) { return 0.92f + 0.025f * std::sin(p.x * 6.0f + 2.5f) - p.y; }, near, 2.0f);
  } else {
    // Faint circuit traces: a calm texture that stays behind the board.
    Rng rng(seed);
    Color trace{1, 1, 1, 0.05f};
    for (int i = 0; i < 14; ++i) {
      V2 a{rng.Uniform(0, w), rng.Uniform(0, 1)};
      float len = rng.Uniform(0.08f, 0.25f);
      bool horizontal = rng.Uniform() < 0.5f;
      // A straight run followed by a diagonal one of 0.4 len. From (0.3, 0.4) with len 0.2, going
      // across, the bend is at (0.5, 0.4) and the end at (0.58, 0.48).
      V2 e = a + (horizontal ? V2{len, 0} : V2{0, len});
      V2 f = e + V2{len * 0.4f, len * 0.4f};
      // Both runs go only right or down, so the start and the end span the whole trace and serve
      // as its box. Filling the two as one shape keeps the translucent line from looking brighter
      // at the bend.
      c.Fill({a.x - 0.01f, a.y - 0.01f, f.x + 0.01f, f.y + 0.01f},
             [&](V2 p) { return std::min(sdf::Segment(p, a, e, 0.003f), sdf::Segment(p, e, f, 0.003f)); },
             trace);
      c.Fill(Around(f, 0.02f), [&](V2 p) { return sdf::Ring(sdf::Circle(p, f, 0.009f), 0.003f); }, trace);
    }
    // A soft vignette keeps the eye on the middle.
    c.Fill(b, [&](V2 p) {
      V2 q{(p.x - w / 2) / w, p.y - 0.5f};
      return 0.45f - Len(q);
    }, Hex(0x050818, 0.25f), 0.25f * c.Unit());
  }
}

}  // namespace

// Entry point that maps a sprite id to its drawing. `step` means something different for each id
// and is ignored by those that don't take it. An id not listed here leaves the canvas untouched.
void DrawWorldSprite(SpriteId id, Canvas& c, const Palette& pal, int step) {
  switch (id) {
    case SpriteId::SectionCard: DrawSectionCard(c, pal); break;
    case SpriteId::SectionEmblem: DrawEmblem(c, {c.Bounds().x1 / 2, 0.5f}, 1.0f, pal); break;
    // Here `step` is the number of upgrades built, so the upper limit itself is allowed and means
    // all of them. For MapStep it is an index and stops one lower.
    case SpriteId::MapArea: DrawMapArea(c, pal, std::clamp(step, 0, kMapUpgradeSteps)); break;
    case SpriteId::MapStep: DrawMapStep(c, pal, std::clamp(step, 0, kMapUpgradeSteps - 1)); break;
    case SpriteId::Logo: DrawLogo(c, pal); break;
    case SpriteId::PlanetRestored: DrawPlanetRestored(c, pal); break;
    case SpriteId::IntroPicture: DrawIntroPicture(c, pal, std::clamp(step, 0, kIntroPictures - 1)); break;
    case SpriteId::MenuBackground: DrawBackground(c, pal, true); break;
    case SpriteId::LevelBackground: DrawBackground(c, pal, false); break;
    default: break;
  }
}

}  // namespace gh::art
