// Icon glyphs: white shapes with a faint shadow, drawn on a unit square with a margin,
// stroked thick enough to read at 40 pixels.

#include <functional>

#include "art/draw.h"

namespace gh::art {
namespace {

// Turns each icon id into one signed distance function on the unit square and paints it twice,
// first as a dark shadow and then in white. Values below zero are inside a shape, so std::min
// joins parts, sdf::Subtract cuts one out of another, and subtracting a constant grows an outline
// and rounds its corners. DrawIcon picks the function in its switch and hands it to Glyph, which
// does the painting. Coordinates are fractions of the square with y growing downwards, so small y
// values are at the top. The shapes take only the point they are asked about and capture nothing.
constexpr float kStroke = 0.045f;  // half width of a glyph stroke

using Shape = std::function<float(V2)>;

// The shadow has to be filled first, because the white fill then covers all of it but the part
// that sticks out below. Reading the shape at p minus 0.03 moves it down: a point at y 0.53 gets
// the value the glyph has at y 0.50.
void Glyph(Canvas& c, const Shape& shape) {
  Rect all = c.Bounds();
  c.Fill(all, [&](V2 p) { return shape(p - V2{0, 0.03f}); }, Color{0.04f, 0.06f, 0.16f, 0.28f}, 0.03f * c.Unit());
  c.Fill(all, shape, Color{1, 1, 1, 1});
}

// Fills only the left and middle of the square, leaving the right side to the caller for waves or
// a cross. The outline mirrors about y 0.5 (0.39 with 0.61, 0.21 with 0.79), and growing it by
// 0.025 puts its right edge at 0.525.
float Speaker(V2 p) {
  // The points must stay in order around the outline; swapping two would make its edges cross.
  std::array<V2, 6> cone = {V2{0.14f, 0.39f}, V2{0.3f, 0.39f}, V2{0.5f, 0.21f},
                            V2{0.5f, 0.79f}, V2{0.3f, 0.61f}, V2{0.14f, 0.61f}};
  return sdf::Polygon(p, cone) - 0.025f;
}

float Note(V2 p) {
  float heads = std::min(sdf::Circle(p, {0.33f, 0.72f}, 0.105f), sdf::Circle(p, {0.71f, 0.64f}, 0.105f));
  // Each stem stands 0.09 right of its head's centre, inside the head's radius of 0.105, so the
  // two merge. The second note sits 0.08 higher than the first in both head and stem.
  float stems = std::min(sdf::Segment(p, {0.42f, 0.72f}, {0.42f, 0.27f}, 0.035f),
                         sdf::Segment(p, {0.8f, 0.64f}, {0.8f, 0.19f}, 0.035f));
  // The beam's sides line up with the outer edges of the stems: 0.42 - 0.035 = 0.385 and 0.8 +
  // 0.035 = 0.835. Moving a stem means moving these points too.
  std::array<V2, 4> beam = {V2{0.385f, 0.24f}, V2{0.835f, 0.15f}, V2{0.835f, 0.3f}, V2{0.385f, 0.39f}};
  return std::min({heads, stems, sdf::Polygon(p, beam) - 0.01f});
}

// Crosses a glyph out with a slash, leaving a gap around the slash.
float Slashed(V2 p, float glyph) {
  // Takes the glyph as a distance already worked out at the same p, so it works with any shape.
  // The cut uses the slash widened from 0.045 to 0.095, and the thin slash is joined on
  // afterwards; joining it before the cut would remove it again.
  float slash = sdf::Segment(p, {0.16f, 0.16f}, {0.84f, 0.84f}, kStroke);
  return std::min(sdf::Subtract(glyph, slash - 0.05f), slash);
}

// A phone upright with the short arcs of its buzz on either side.
float Buzzing(V2 p) {
  float phone = sdf::Ring(sdf::Box(p, {0.5f, 0.5f}, {0.13f, 0.24f}, 0.04f), kStroke * 0.5f);
  // Angles are in radians from the right and grow clockwise, as y points down. The left arcs are
  // the right ones mirrored about kPi: 0.18 either side of 0 becomes 0.82 to 1.18. The outer arcs
  // span a smaller angle, which keeps their length close to that of the inner ones.
  float waves = std::min({sdf::Arc(p, {0.5f, 0.5f}, 0.27f, -kPi * 0.18f, kPi * 0.18f, kStroke * 0.7f),
                          sdf::Arc(p, {0.5f, 0.5f}, 0.27f, kPi * 0.82f, kPi * 1.18f, kStroke * 0.7f),
                          sdf::Arc(p, {0.5f, 0.5f}, 0.38f, -kPi * 0.14f, kPi * 0.14f, kStroke * 0.7f),
                          sdf::Arc(p, {0.5f, 0.5f}, 0.38f, kPi * 0.86f, kPi * 1.14f, kStroke * 0.7f)});
  return std::min(phone, waves);
}

// s is how far each arm reaches from c along both axes, before the stroke's own half width of
// 0.063 is added. With c at 0.5 and s at 0.22 the arms end at 0.28 and 0.72.
float Cross(V2 p, V2 c, float s) {
  return std::min(sdf::Segment(p, c + V2{-s, -s}, c + V2{s, s}, kStroke * 1.4f),
                  sdf::Segment(p, c + V2{s, -s}, c + V2{-s, s}, kStroke * 1.4f));
}

// a1 must be greater than a0, since the head points the way the angle grows.
float CircleArrow(V2 p, V2 c, float radius, float a0, float a1) {
  float arc = sdf::Arc(p, c, radius, a0, a1, kStroke);
  // Arrow head at the end a1, pointing along the turn (clockwise).
  V2 end = c + V2{std::cos(a1), std::sin(a1)} * radius;
  // This is the derivative of the point on the circle by its angle. At a1 = kPi / 2 the end lies
  // at the bottom and the tangent is (-1, 0), so the head points left, which is clockwise on
  // screen.
  V2 tangent{-std::sin(a1), std::cos(a1)};
  V2 normal{std::cos(a1), std::sin(a1)};
  float hs = 0.13f;
  // The tip lies hs ahead of the arc's end and the base 0.2 hs behind it, so the base overlaps the
  // stroke and no gap shows at the joint.
  std::array<V2, 3> head = {end + tangent * hs, end - normal * hs * 0.95f - tangent * hs * 0.2f,
                            end + normal * hs * 0.95f - tangent * hs * 0.2f};
  return std::min(arc, sdf::Polygon(p, head) - 0.015f);
}

}  // namespace

// Draws nothing and leaves the canvas untouched when the id has no glyph here. DrawUiSprite relies
// on this, as it passes on every id it does not handle itself.
void DrawIcon(SpriteId id, Canvas& c) {
  // Starts out empty, and calling an empty std::function throws, so each case that reaches Glyph
  // must assign it first.
  Shape s;
  switch (id) {
    case SpriteId::IconPlay:
      s = [](V2 p) {
        // The corners average to about x 0.49, so the triangle's weight is centred although its
        // box lies to the right.
        std::array<V2, 3> t = {V2{0.33f, 0.2f}, V2{0.82f, 0.5f}, V2{0.33f, 0.8f}};
        return sdf::Polygon(p, t) - 0.05f;
      };
      break;
    case SpriteId::IconBack:
      s = [](V2 p) {
        return std::min({sdf::Segment(p, {0.24f, 0.5f}, {0.78f, 0.5f}, kStroke * 1.3f),
                         sdf::Segment(p, {0.24f, 0.5f}, {0.46f, 0.28f}, kStroke * 1.3f),
                         sdf::Segment(p, {0.24f, 0.5f}, {0.46f, 0.72f}, kStroke * 1.3f)});
      };
      break;
    case SpriteId::IconArrowLeft:
      s = [](V2 p) {
        return std::min(sdf::Segment(p, {0.62f, 0.2f}, {0.34f, 0.5f}, kStroke * 1.7f),
                        sdf::Segment(p, {0.34f, 0.5f}, {0.62f, 0.8f}, kStroke * 1.7f));
      };
      break;
    case SpriteId::IconArrowRight:
      s = [](V2 p) {
        // The left arrow mirrored about x 0.5: 0.62 becomes 0.38 and 0.34 becomes 0.66. Change the
        // two together.
        return std::min(sdf::Segment(p, {0.38f, 0.2f}, {0.66f, 0.5f}, kStroke * 1.7f),
                        sdf::Segment(p, {0.66f, 0.5f}, {0.38f, 0.8f}, kStroke * 1.7f));
      };
      break;
    case SpriteId::IconHint:
      s = [](V2 p) {
        float bulb = std::min(sdf::Circle(p, {0.5f, 0.4f}, 0.24f),
                              sdf::Box(p, {0.5f, 0.62f}, {0.12f, 0.08f}, 0.03f));
        // The filament is cut out of the bulb below, so it shows as a gap through which the
        // background is seen.
        float filament = std::min(sdf::Arc(p, {0.5f, 0.45f}, 0.07f, kPi, 2 * kPi, 0.022f),
                                  sdf::Segment(p, {0.5f, 0.45f}, {0.5f, 0.62f}, 0.022f));
        float body = sdf::Subtract(bulb, filament);
        float base = std::min(sdf::Box(p, {0.5f, 0.76f}, {0.11f, 0.025f}, 0.02f),
                              sdf::Box(p, {0.5f, 0.84f}, {0.07f, 0.025f}, 0.02f));
        return std::min(body, base);
      };
      break;
    case SpriteId::IconSettings:
      s = [](V2 p) {
        // The shape is evaluated point by point, so the outline is built on the first call and
        // kept for later ones.
        static const std::vector<V2> gear = GearPoints({0.5f, 0.5f}, 0.4f, 0.3f, 8);
        return sdf::Subtract(sdf::Polygon(p, gear) - 0.015f, sdf::Circle(p, {0.5f, 0.5f}, 0.12f));
      };
      break;
    case SpriteId::IconShop:
      s = [](V2 p) {
        float body = sdf::Box(p, {0.5f, 0.62f}, {0.3f, 0.24f}, 0.07f);
        float handle = sdf::Arc(p, {0.5f, 0.38f}, 0.14f, kPi, 2 * kPi, 0.04f);
        handle = std::min(handle, sdf::Segment(p, {0.36f, 0.38f}, {0.36f, 0.45f}, 0.04f));
        handle = std::min(handle, sdf::Segment(p, {0.64f, 0.38f}, {0.64f, 0.45f}, 0.04f));
        // The holes share their x values with the ends of the handle's arc, 0.5 - 0.14 and 0.5 +
        // 0.14.
        float holes = std::min(sdf::Circle(p, {0.36f, 0.48f}, 0.035f), sdf::Circle(p, {0.64f, 0.48f}, 0.035f));
        // The handle stops at the bag; the holes it hangs from are cut into the bag.
        return std::min(sdf::Subtract(body, holes), sdf::Subtract(handle, body));
      };
      break;
    case SpriteId::IconMap:
      s = [](V2 p) {
        std::array<V2, 8> m = {V2{0.12f, 0.24f}, V2{0.37f, 0.15f}, V2{0.63f, 0.24f}, V2{0.88f, 0.15f},
                               V2{0.88f, 0.76f}, V2{0.63f, 0.85f}, V2{0.37f, 0.76f}, V2{0.12f, 0.85f}};
        float sheet = sdf::Polygon(p, m) - 0.02f;
        // The folds lie where the outline bends, at x 0.37 and 0.63. They start below the top edge
        // (0.2 against 0.15) and run out past the bottom (0.8 against 0.76), so the three panels
        // stay joined along the top.
        float folds = std::min(sdf::Segment(p, {0.37f, 0.2f}, {0.37f, 0.8f}, 0.018f),
                               sdf::Segment(p, {0.63f, 0.28f}, {0.63f, 0.88f}, 0.018f));
        return sdf::Subtract(sheet, folds);
      };
      break;
    case SpriteId::IconSoundOn:
      s = [](V2 p) {
        // Centred at the cone's wide end; the inner wave begins at 0.5 + 0.16 - 0.04 = 0.62, clear
        // of the speaker's edge at 0.525.
        float waves = std::min(sdf::Arc(p, {0.5f, 0.5f}, 0.16f, -0.85f, 0.85f, 0.04f),
                               sdf::Arc(p, {0.5f, 0.5f}, 0.3f, -0.85f, 0.85f, 0.04f));
        return std::min(Speaker(p), waves);
      };
      break;
    case SpriteId::IconSoundOff:
      s = [](V2 p) { return std::min(Speaker(p), Cross(p, {0.74f, 0.5f}, 0.1f)); };
      break;
    case SpriteId::IconMusicOn: s = [](V2 p) { return Note(p); }; break;
    case SpriteId::IconMusicOff: s = [](V2 p) { return Slashed(p, Note(p)); }; break;
    case SpriteId::IconVibrationOn: s = [](V2 p) { return Buzzing(p); }; break;
    case SpriteId::IconVibrationOff: s = [](V2 p) { return Slashed(p, Buzzing(p)); }; break;
    case SpriteId::IconClose: s = [](V2 p) { return Cross(p, {0.5f, 0.5f}, 0.22f); }; break;
    case SpriteId::IconUndo:
      // An arc over the top, its head on the left pointing down: a turn taken back.
      s = [](V2 p) {
        // CircleArrow does not fit here: its head sits at the end angle and follows the turn,
        // while this one sits at the start angle, -kPi, and points against it. The arc starts at
        // (0.28, 0.6) and the tip reaches down to y 0.74 before rounding.
        const V2 c{0.54f, 0.6f};
        const float r = 0.26f, hs = 0.14f;
        const float arc = sdf::Arc(p, c, r, -kPi, 0.15f * kPi, kStroke);
        const V2 end = c + V2{-r, 0}, down{0, 1}, out{-1, 0};
        std::array<V2, 3> head = {end + down * hs, end - out * hs * 0.95f - down * hs * 0.2f,
                                  end + out * hs * 0.95f - down * hs * 0.2f};
        return std::min(arc, sdf::Polygon(p, head) - 0.015f);
      };
      break;
    case SpriteId::IconRetry:
      // Sweeps 1.65 kPi, about 297 degrees, leaving an opening for the head to point into.
      s = [](V2 p) { return CircleArrow(p, {0.5f, 0.52f}, 0.27f, -kPi * 0.35f, kPi * 1.3f); };
      break;
    case SpriteId::IconMoves:
      s = [](V2 p) {
        float tile = sdf::Box(p, {0.5f, 0.52f}, {0.12f, 0.12f}, 0.04f);
        return std::min(tile, CircleArrow(p, {0.5f, 0.52f}, 0.3f, -kPi * 0.9f, kPi * 0.55f));
      };
      break;
    case SpriteId::IconVideo:
      s = [](V2 p) {
        float screen = sdf::Box(p, {0.5f, 0.5f}, {0.37f, 0.27f}, 0.08f);
        std::array<V2, 3> t = {V2{0.43f, 0.37f}, V2{0.64f, 0.5f}, V2{0.43f, 0.63f}};
        return sdf::Subtract(screen, sdf::Polygon(p, t) - 0.02f);
      };
      break;
    case SpriteId::IconHome:
      s = [](V2 p) {
        std::array<V2, 3> roof = {V2{0.5f, 0.14f}, V2{0.88f, 0.48f}, V2{0.12f, 0.48f}};
        // The walls start at y 0.44, above the roof's base at 0.48, so the two overlap without a
        // seam.
        float house = std::min(sdf::Polygon(p, roof) - 0.03f, sdf::Box(p, {0.5f, 0.64f}, {0.26f, 0.2f}, 0.04f));
        // The door reaches y 0.87, past the walls' bottom at 0.84, which leaves it open at the
        // floor.
        return sdf::Subtract(house, sdf::Box(p, {0.5f, 0.74f}, {0.07f, 0.13f}, 0.03f));
      };
      break;
    case SpriteId::IconPause:
      s = [](V2 p) {
        return std::min(sdf::Box(p, {0.36f, 0.5f}, {0.085f, 0.28f}, 0.05f),
                        sdf::Box(p, {0.64f, 0.5f}, {0.085f, 0.28f}, 0.05f));
      };
      break;
    case SpriteId::IconClock:
      s = [](V2 p) {
        float face = sdf::Ring(sdf::Circle(p, {0.5f, 0.52f}, 0.32f), kStroke);
        float hands = std::min(sdf::Segment(p, {0.5f, 0.52f}, {0.5f, 0.33f}, kStroke * 0.8f),
                               sdf::Segment(p, {0.5f, 0.52f}, {0.64f, 0.6f}, kStroke * 0.8f));
        float knob = sdf::Box(p, {0.5f, 0.13f}, {0.07f, 0.035f}, 0.02f);
        return std::min({face, hands, knob});
      };
      break;
    case SpriteId::IconShare:
      s = [](V2 p) {
        V2 a{0.3f, 0.5f}, b{0.7f, 0.27f}, d{0.7f, 0.73f};
        float dots = std::min({sdf::Circle(p, a, 0.11f), sdf::Circle(p, b, 0.11f), sdf::Circle(p, d, 0.11f)});
        // The lines run to the centres of the dots, whose larger radius hides the line ends.
        float lines = std::min(sdf::Segment(p, a, b, 0.035f), sdf::Segment(p, a, d, 0.035f));
        return std::min(dots, lines);
      };
      break;
    case SpriteId::IconLanguage:
      s = [](V2 p) {
        V2 cc{0.5f, 0.5f};
        float ring = sdf::Ring(sdf::Circle(p, cc, 0.34f), kStroke * 0.85f);
        // Meridian: a circle squeezed sideways; its distance is close enough near the line.
        V2 q{(p.x - cc.x) * 2.4f, p.y - cc.y};
        // Dividing by 2.4 undoes the sideways stretch. At x 0.5 + 0.34 / 2.4, about 0.642, and y
        // 0.5, q has length 0.34 and the point is on the middle of the line.
        float meridian = std::abs(Len(q) - 0.34f) / 2.4f - kStroke * 0.55f;
        // Near the poles the division makes vertical distances too small and the line too thick,
        // up to 2.4 times, so without this cut it would bulge out past the ring.
        meridian = sdf::Intersect(meridian, sdf::Circle(p, cc, 0.34f));
        float equator = sdf::Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, kStroke * 0.7f);
        float axis = sdf::Segment(p, {0.5f, 0.17f}, {0.5f, 0.83f}, kStroke * 0.7f);
        return std::min({ring, meridian, equator, axis});
      };
      break;
    case SpriteId::IconDot:  // page marks and other small counters
      s = [](V2 p) { return sdf::Circle(p, {0.5f, 0.5f}, 0.3f); };
      break;
    // The studio's pages: a camera for the photo service, a letter f for the page
    // service, a bird for the short-message service.
    case SpriteId::IconPhoto:
      s = [](V2 p) {
        float body = sdf::Ring(sdf::Box(p, {0.5f, 0.5f}, {0.3f, 0.3f}, 0.1f), kStroke);
        float lens = sdf::Ring(sdf::Circle(p, {0.5f, 0.5f}, 0.13f), kStroke);
        return std::min({body, lens, sdf::Circle(p, {0.67f, 0.33f}, 0.04f)});
      };
      break;
    case SpriteId::IconPage:
      s = [](V2 p) {
        const float w = kStroke * 1.5f;
        float stem = sdf::Segment(p, {0.5f, 0.84f}, {0.5f, 0.36f}, w);
        float hook = std::min(sdf::Segment(p, {0.5f, 0.36f}, {0.56f, 0.22f}, w),
                              sdf::Segment(p, {0.56f, 0.22f}, {0.7f, 0.18f}, w));
        float bar = sdf::Segment(p, {0.36f, 0.46f}, {0.66f, 0.46f}, w);
        return std::min({stem, hook, bar});
      };
      break;
    case SpriteId::IconBird:
      s = [](V2 p) {
        // A short segment with a half width of 0.15 gives the plump body; head, wing and tail
        // overlap it and so merge into one outline.
        float body = sdf::Segment(p, {0.34f, 0.6f}, {0.6f, 0.54f}, 0.15f);
        float head = sdf::Circle(p, {0.69f, 0.4f}, 0.11f);
        std::array<V2, 3> beak = {V2{0.77f, 0.35f}, V2{0.91f, 0.37f}, V2{0.78f, 0.44f}};
        std::array<V2, 3> wing = {V2{0.34f, 0.52f}, V2{0.4f, 0.2f}, V2{0.6f, 0.47f}};
        std::array<V2, 3> tail = {V2{0.26f, 0.56f}, V2{0.08f, 0.5f}, V2{0.2f, 0.72f}};
        return std::min({body, head, sdf::Polygon(p, beak) - 0.01f, sdf::Polygon(p, wing) - 0.03f,
                         sdf::Polygon(p, tail) - 0.02f});
      };
      break;
    case SpriteId::IconCheck:
      s = [](V2 p) {
        return std::min(sdf::Segment(p, {0.22f, 0.52f}, {0.42f, 0.72f}, kStroke * 1.5f),
                        sdf::Segment(p, {0.42f, 0.72f}, {0.8f, 0.3f}, kStroke * 1.5f));
      };
      break;
    default: return;
  }
  Glyph(c, s);
}

}  // namespace gh::art
