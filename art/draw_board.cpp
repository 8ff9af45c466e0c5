// Board cells: the cell frame, wires and their glow, the source, the robot, the hint
// marker and the tutorial frame. A wire tile turns as a whole, so everything a wire
// tile shows is lit evenly from the centre: no top light that would turn with it.

#include "art/draw.h"

namespace gh::art {
namespace {

constexpr V2 kCenter{0.5f, 0.5f};
// Wire ends reach a little past the cell edge so neighbouring wires meet without a seam.
constexpr std::array<V2, 4> kEdge = {V2{0.5f, -0.06f}, V2{1.06f, 0.5f}, V2{0.5f, 1.06f}, V2{-0.06f, 0.5f}};

constexpr float kCasing = 0.098f;  // dark outline of a wire
constexpr float kBody = 0.072f;    // its metal body
constexpr float kLitBody = 0.078f; // the lit body covers the dull one completely
constexpr float kCore = 0.03f;     // the bright filament
constexpr float kHub = 0.125f;     // junction node

// The arms of a wire pattern: segments from near the centre out past the edges. Called
// for every pixel of every wire sprite, so it keeps the segment data precomputed and takes
// a single square root.
class Arms {
 public:
  explicit Arms(const SidePattern& sides, float from = 0.0f) {
    for (size_t k = 0; k < 4; ++k) {
      if (!sides[k]) continue;
      V2 dir = kEdge[k] - kCenter;
      Seg& s = seg_[n_++];
      s.a = kCenter + dir * (from / Len(dir));
      s.ba = kEdge[k] - s.a;
      s.inv = 1.0f / Dot(s.ba, s.ba);
    }
  }
  float operator()(V2 p, float r) const {
    float best = 1e9f;
    for (int i = 0; i < n_; ++i) {
      const Seg& s = seg_[i];
      V2 pa = p - s.a;
      float h = Clamp01(Dot(pa, s.ba) * s.inv);
      V2 q = pa - s.ba * h;
      best = std::min(best, Dot(q, q));
    }
    return std::sqrt(best) - r;
  }

 private:
  struct Seg {
    V2 a, ba;
    float inv;
  };
  std::array<Seg, 4> seg_{};
  int n_ = 0;
};

WireShape ShapeOf(SpriteId id) {
  switch (id) {
    case SpriteId::WireEnd: case SpriteId::GlowEnd: case SpriteId::SourceRotorEnd: return WireShape::End;
    case SpriteId::WireStraight: case SpriteId::GlowStraight: case SpriteId::SourceRotorStraight:
      return WireShape::Straight;
    case SpriteId::WireCorner: case SpriteId::GlowCorner: case SpriteId::SourceRotorCorner: return WireShape::Corner;
    case SpriteId::WireTee: case SpriteId::GlowTee: case SpriteId::SourceRotorTee: return WireShape::Tee;
    case SpriteId::WireCross: case SpriteId::GlowCross: case SpriteId::SourceRotorCross: return WireShape::Cross;
    default: return WireShape::None;
  }
}

// A cell frame: a rounded square raised a little from the board, with an even bevel.
void DrawCellFrame(Canvas& c, const Palette& pal) {
  auto sq = [](V2 p) { return sdf::Box(p, kCenter, {0.465f, 0.465f}, 0.13f); };
  c.Glow({0, 0, 1, 1}, [&](V2 p) { return sdf::Hollow(sq(p), 0.02f); }, WithAlpha(pal.shadow, 0.35f), 0.04f);
  Color face = pal.tileFace;
  Color rim = pal.tileEdge;
  c.Fill({0, 0, 1, 1}, sq, [&](V2 p, float d) {
    float depth = -d;  // distance inside the edge
    float centre = Len(p - kCenter) / 0.66f;
    Color base = Mix(Lighten(face, 0.06f), face, Clamp01(centre));
    if (depth < 0.045f) base = Mix(rim, base, Smooth(0.0f, 0.045f, depth));
    if (depth < 0.012f) base = Mix(Darken(face, 0.35f), base, depth / 0.012f);
    return base;
  });
}

void DrawWireBase(Canvas& c, const Palette& pal, const SidePattern& sides, WireShape shape) {
  Arms arms(sides);
  Rect all{0, 0, 1, 1};
  // A soft contact shadow keeps the wire lifted from the cell face.
  c.Glow(all, [&](V2 p) { return sdf::Hollow(arms(p, kCasing), 0.02f); }, WithAlpha(pal.shadow, 0.3f), 0.045f);
  bool hub = shape == WireShape::Tee || shape == WireShape::Cross || shape == WireShape::Corner;
  auto casing = [&](V2 p) {
    float d = arms(p, kCasing);
    if (hub) d = std::min(d, sdf::Circle(p, kCenter, kHub));
    if (shape == WireShape::End) d = std::min(d, sdf::Circle(p, kCenter, 0.15f));
    return d;
  };
  c.Fill(all, casing, pal.wireOffEdge);
  Color off = pal.wireOff;
  auto bodyPaint = [&](V2, float d) {
    // Brighter along the middle of the wire, evenly on every side.
    return Mix(Darken(off, 0.18f), Lighten(off, 0.12f), Clamp01(-d / kBody));
  };
  c.Fill(all, [&](V2 p) { return arms(p, kBody); }, bodyPaint);
  if (hub) c.Fill(all, [&](V2 p) { return sdf::Circle(p, kCenter, kHub - 0.026f); }, bodyPaint);
  if (shape == WireShape::End) {
    // A terminal pad: the wire stops at a round contact with a dark eye.
    c.Fill(all, [&](V2 p) { return sdf::Circle(p, kCenter, 0.124f); }, bodyPaint);
    c.Fill(all, [&](V2 p) { return sdf::Circle(p, kCenter, 0.05f); }, pal.wireOffEdge);
  }
}

// What the glow overlay adds on top of a dull wire: a halo, a bright body and a hot core.
void DrawWireGlow(Canvas& c, const Palette& pal, const SidePattern& sides, WireShape shape, float from = 0.0f) {
  Arms arms(sides, from);
  Rect all{0, 0, 1, 1};
  bool hub = from == 0.0f && (shape == WireShape::Tee || shape == WireShape::Cross || shape == WireShape::Corner);
  bool end = from == 0.0f && shape == WireShape::End;
  auto body = [&](V2 p, float r, float hubR) {
    float d = arms(p, r);
    if (hub) d = std::min(d, sdf::Circle(p, kCenter, hubR));
    if (end) d = std::min(d, sdf::Circle(p, kCenter, hubR + 0.01f));
    return d;
  };
  c.Glow(all, [&](V2 p) { return body(p, kCasing, kHub); }, WithAlpha(pal.glow, 0.55f), 0.17f);
  c.Fill(all, [&](V2 p) { return body(p, kCasing + 0.004f, kHub + 0.004f); }, Darken(pal.glow, 0.35f));
  Color on = pal.wireOn, core = pal.wireOnCore;
  c.Fill(all, [&](V2 p) { return body(p, kLitBody, kHub - 0.02f); },
         [&](V2, float d) { return Mix(on, Lighten(on, 0.35f), Clamp01(-d / kLitBody)); });
  c.Fill(all, [&](V2 p) { return body(p, kCore, 0.06f); }, core);
  if (end) c.Fill(all, [&](V2 p) { return sdf::Circle(p, kCenter, 0.045f); }, Darken(pal.glow, 0.2f));
}

void DrawBlank(Canvas& c, const Palette& pal) {
  auto sq = [](V2 p) { return sdf::Box(p, kCenter, {0.44f, 0.44f}, 0.12f); };
  Color face = pal.blankFace;
  c.Fill({0, 0, 1, 1}, sq, [&](V2, float d) {
    // Sunk into the board: darker towards the rim, as an inner shadow.
    return Mix(Darken(face, 0.3f), face, Smooth(0.0f, 0.07f, -d));
  });
  // Four faint dots: an empty socket, nothing to turn here.
  for (V2 o : {V2{-1, -1}, V2{1, -1}, V2{1, 1}, V2{-1, 1}}) {
    V2 q = kCenter + o * 0.2f;
    c.Fill(Around(q, 0.05f), [&](V2 p) { return sdf::Circle(p, q, 0.028f); }, Lighten(face, 0.12f));
  }
}

void DrawBolt(Canvas& c, V2 at, float s, Color fill, Color edge) {
  std::array<V2, 6> bolt = {V2{0.10f, -0.50f}, V2{-0.30f, 0.08f}, V2{-0.02f, 0.08f},
                            V2{-0.12f, 0.50f}, V2{0.30f, -0.10f}, V2{0.02f, -0.10f}};
  for (auto& v : bolt) v = at + v * s;
  Rect box = Around(at, s * 0.6f);
  auto shape = [&](V2 p) { return sdf::Polygon(p, bolt); };
  c.Fill(box, [&](V2 p) { return shape(p) - s * 0.06f; }, edge);
  c.Fill(box, [&](V2 p) { return shape(p) - s * 0.01f; }, fill);
}

// The generator in the middle of a source cell: a metal housing with a lit chamber and
// the bolt. It does not turn and carries no cell frame (the board draws that), so it can
// sit above or below the turning part.
void DrawSourceBase(Canvas& c, const Palette& pal) {
  Rect box = Around(kCenter, 0.4f);
  c.Glow(box, [](V2 p) { return sdf::Circle(p, kCenter, 0.23f); }, WithAlpha(pal.glow, 0.5f), 0.1f);
  c.Fill(box, [](V2 p) { return sdf::Circle(p, kCenter, 0.245f); }, Darken(pal.metalDark, 0.35f));
  c.Fill(box, [](V2 p) { return sdf::Circle(p, kCenter, 0.23f); },
         [&](V2 p) { return Mix(Lighten(pal.metal, 0.35f), pal.metalDark, Clamp01((p.y - 0.27f) * 2.2f)); });
  c.Fill(box, [](V2 p) { return sdf::Circle(p, kCenter, 0.19f); }, Darken(pal.tileFace, 0.45f));
  Color glow = pal.glow, on = pal.wireOn;
  c.Fill(box, [](V2 p) { return sdf::Circle(p, kCenter, 0.17f); },
         [&](V2 p) { return Mix(Lighten(on, 0.3f), Darken(glow, 0.25f), Clamp01(Len(p - kCenter) * (1 / 0.17f))); });
  DrawBolt(c, kCenter, 0.24f, pal.wireOnCore, Darken(pal.glow, 0.45f));
}

// The source's turning part: lit wire arms from its collar to the edges, and the collar
// itself with a rivet at the root of every arm so the turn is plain to see. The middle
// stays empty for the generator.
void DrawSourceRotor(Canvas& c, const Palette& pal, WireShape shape) {
  SidePattern sides = DrawnPattern(shape);
  DrawWireGlow(c, pal, sides, shape, 0.28f);
  Rect box = Around(kCenter, 0.4f);
  auto collar = [](V2 p) { return sdf::Ring(sdf::Circle(p, kCenter, 0.295f), 0.042f); };
  c.Fill(box, collar, Darken(pal.metalDark, 0.3f));
  c.Fill(box, [&](V2 p) { return collar(p) + 0.012f; }, [&](V2 p) {
    float t = Clamp01((p.y - 0.2f) / 0.6f);
    return Mix(Lighten(pal.metal, 0.2f), pal.metalDark, t);
  });
  for (int k = 0; k < 4; ++k) {
    if (!sides[static_cast<size_t>(k)]) continue;
    V2 dir = kEdge[static_cast<size_t>(k)] - kCenter;
    V2 q = kCenter + dir * (0.295f / Len(dir));
    c.Fill(Around(q, 0.05f), [&](V2 p) { return sdf::Circle(p, q, 0.028f); }, pal.wireOnCore);
    c.Fill(Around(q, 0.05f), [&](V2 p) { return sdf::Ring(sdf::Circle(p, q, 0.028f), 0.006f); },
           Darken(pal.glow, 0.4f));
  }
}

// The robot: a round friendly body with a visor. Asleep (dim, eyes shut) without power;
// awake (bright eyes, smile, lit antenna) with it.
void DrawRobotFigure(Canvas& c, const Palette& pal, bool on) {
  V2 body{0.5f, 0.53f};
  Rect box{0.1f, 0.1f, 0.9f, 0.92f};
  c.Glow(box, [&](V2 p) { return sdf::Circle(p, body + V2{0, 0.03f}, 0.25f); }, WithAlpha(pal.shadow, 0.5f), 0.06f);
  // Antenna, leaning to the upper right so it never meets the cable's plug, which comes
  // in straight from one of the four sides.
  const V2 root{0.64f, 0.33f}, tipAt{0.71f, 0.225f};
  c.Fill(box, [&](V2 p) { return sdf::Segment(p, root, tipAt, 0.016f); }, pal.metalDark);
  Color tip = on ? pal.wireOnCore : pal.metalDark;
  if (on) c.Glow(box, [&](V2 p) { return sdf::Circle(p, tipAt, 0.035f); }, WithAlpha(pal.glow, 0.8f), 0.07f);
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, tipAt, 0.038f); }, tip);
  // Ears.
  for (float x : {0.245f, 0.755f})
    c.Fill(box, [&](V2 p) { return sdf::Box(p, {x, 0.53f}, {0.035f, 0.07f}, 0.03f); }, pal.metalDark);
  // Body.
  Color metal = pal.metal, dark = pal.metalDark;
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, body, 0.255f); }, Darken(dark, 0.35f));
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, body, 0.238f); }, [&](V2 p) {
    float t = Clamp01((p.y - 0.3f) / 0.48f);
    return Mix(Lighten(metal, 0.45f), Mix(metal, dark, 0.35f), t);
  });
  // Visor.
  V2 visor{0.5f, 0.5f};
  Color screen = on ? Hex(0x1d2450) : Hex(0x2a3046);
  c.Fill(box, [&](V2 p) { return sdf::Box(p, visor, {0.17f, 0.092f}, 0.085f); }, Darken(dark, 0.4f));
  c.Fill(box, [&](V2 p) { return sdf::Box(p, visor, {0.155f, 0.078f}, 0.075f); }, screen);
  if (on) {
    for (float x : {0.43f, 0.57f}) {
      V2 e{x, 0.495f};
      c.Glow(box, [&](V2 p) { return sdf::Circle(p, e, 0.03f); }, WithAlpha(pal.glow, 0.85f), 0.05f);
      c.Fill(box, [&](V2 p) { return sdf::Circle(p, e, 0.034f); }, pal.wireOnCore);
    }
    // Smile and cheeks.
    c.Fill(box, [](V2 p) { return sdf::Arc(p, {0.5f, 0.6f}, 0.055f, 0.45f, kPi - 0.45f, 0.013f); },
           Darken(dark, 0.45f));
    for (float x : {0.355f, 0.645f})
      c.Fill(box, [&](V2 p) { return sdf::Circle(p, {x, 0.615f}, 0.026f); }, WithAlpha(pal.heart, 0.7f));
  } else {
    // Shut eyes.
    for (float x : {0.43f, 0.57f})
      c.Fill(box, [&](V2 p) { return sdf::Arc(p, {x, 0.485f}, 0.028f, 0.3f, kPi - 0.3f, 0.011f); },
             Hex(0x8a93b5));
    c.Fill(box, [](V2 p) { return sdf::Segment(p, {0.475f, 0.615f}, {0.525f, 0.615f}, 0.011f); },
           Darken(dark, 0.4f));
  }
  // A soft highlight on the upper left of the body.
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, {0.4f, 0.36f}, 0.05f); }, Color{1, 1, 1, 0.35f}, 3.0f);
}

// The robot's turning part: its cable from one side to the body, with a plug.
void DrawRobotRotor(Canvas& c, const Palette& pal) {
  SidePattern top = DrawnPattern(WireShape::End);
  Arms arm(top);
  Rect all{0, 0, 1, 1};
  c.Glow(all, [&](V2 p) { return sdf::Hollow(arm(p, kCasing), 0.02f); }, WithAlpha(pal.shadow, 0.3f), 0.045f);
  c.Fill(all, [&](V2 p) { return arm(p, kCasing); }, pal.wireOffEdge);
  Color off = pal.wireOff;
  c.Fill(all, [&](V2 p) { return arm(p, kBody); },
         [&](V2, float d) { return Mix(Darken(off, 0.18f), Lighten(off, 0.12f), Clamp01(-d / kBody)); });
  // Plug where the cable enters.
  V2 plug{0.5f, 0.215f};
  c.Fill(Around(plug, 0.15f), [&](V2 p) { return sdf::Box(p, plug, {0.105f, 0.055f}, 0.03f); }, pal.metalDark);
  c.Fill(Around(plug, 0.15f), [&](V2 p) { return sdf::Box(p, plug, {0.09f, 0.04f}, 0.022f); },
         [&](V2 p) { return Mix(Lighten(pal.metal, 0.3f), pal.metal, Clamp01((p.y - 0.17f) / 0.09f)); });
  c.Fill(Around(plug, 0.15f), [&](V2 p) { return sdf::Circle(p, plug, 0.022f); }, Darken(pal.metalDark, 0.3f));
}

// The lit indicator: the lamp on the plug and the cable's glow. It turns with the rotor.
void DrawRobotIndicator(Canvas& c, const Palette& pal) {
  SidePattern top = DrawnPattern(WireShape::End);
  Arms arm(top, 0.26f);
  Rect all{0, 0, 1, 1};
  c.Glow(all, [&](V2 p) { return arm(p, kCasing); }, WithAlpha(pal.glow, 0.5f), 0.15f);
  c.Fill(all, [&](V2 p) { return arm(p, kLitBody); },
         [&](V2, float d) { return Mix(pal.wireOn, Lighten(pal.wireOn, 0.35f), Clamp01(-d / kLitBody)); });
  c.Fill(all, [&](V2 p) { return arm(p, kCore); }, pal.wireOnCore);
  V2 plug{0.5f, 0.215f};
  c.Glow(Around(plug, 0.2f), [&](V2 p) { return sdf::Circle(p, plug, 0.03f); }, WithAlpha(pal.glow, 0.9f), 0.1f);
  c.Fill(Around(plug, 0.1f), [&](V2 p) { return sdf::Circle(p, plug, 0.034f); }, pal.wireOnCore);
}

void DrawRobotWin(Canvas& c, const Palette& pal) {
  Rect all{0, 0, 1, 1};
  V2 centre{0.5f, 0.52f};
  c.Glow(all, [&](V2 p) { return sdf::Ring(sdf::Circle(p, centre, 0.34f), 0.012f); }, WithAlpha(pal.star, 0.6f),
         0.06f);
  c.Fill(all, [&](V2 p) { return sdf::Ring(sdf::Circle(p, centre, 0.34f), 0.012f); }, Lighten(pal.star, 0.5f));
  const V2 spots[] = {{0.16f, 0.2f}, {0.84f, 0.22f}, {0.86f, 0.8f}, {0.14f, 0.78f}, {0.5f, 0.08f}};
  const float sizes[] = {0.09f, 0.07f, 0.085f, 0.065f, 0.06f};
  for (int i = 0; i < 5; ++i) DrawSparkle(c, spots[i], sizes[i], Lighten(pal.star, 0.3f));
}

void DrawTipCube(Canvas& c, const Palette& pal) {
  Rect all{0, 0, 1, 1};
  Color mark = pal.star;
  // Corner brackets around the cell.
  auto brackets = [](V2 p) {
    float d = 1e9f;
    for (V2 o : {V2{0, 0}, V2{1, 0}, V2{1, 1}, V2{0, 1}}) {
      V2 corner{0.07f + o.x * 0.86f, 0.07f + o.y * 0.86f};
      V2 hx{o.x ? -0.2f : 0.2f, 0}, hy{0, o.y ? -0.2f : 0.2f};
      d = std::min(d, sdf::Segment(p, corner, corner + hx, 0.032f));
      d = std::min(d, sdf::Segment(p, corner, corner + hy, 0.032f));
    }
    return d;
  };
  c.Glow(all, brackets, WithAlpha(mark, 0.6f), 0.07f);
  c.Fill(all, [&](V2 p) { return brackets(p) - 0.012f; }, Darken(pal.starDark, 0.25f));
  c.Fill(all, brackets, Lighten(mark, 0.25f));
  // The cube: a small lit box floating at the upper right of the cell.
  V2 cc{0.76f, 0.25f};
  float s = 0.13f;
  V2 top = cc + V2{0, -s}, right = cc + V2{s * 0.87f, -s * 0.5f}, left = cc + V2{-s * 0.87f, -s * 0.5f};
  V2 bottom = cc + V2{0, s}, bl = cc + V2{-s * 0.87f, s * 0.5f}, br = cc + V2{s * 0.87f, s * 0.5f};
  std::array<V2, 6> outline = {top, right, br, bottom, bl, left};
  std::array<V2, 4> faceTop = {top, right, cc, left};
  std::array<V2, 4> faceLeft = {left, cc, bottom, bl};
  std::array<V2, 4> faceRight = {cc, right, br, bottom};
  Rect box = Around(cc, 0.25f);
  c.Glow(box, [&](V2 p) { return sdf::Polygon(p, outline); }, WithAlpha(mark, 0.7f), 0.1f);
  c.Fill(box, [&](V2 p) { return sdf::Polygon(p, outline) - 0.016f; }, Darken(pal.starDark, 0.3f));
  c.Fill(box, [&](V2 p) { return sdf::Polygon(p, faceTop); }, Lighten(mark, 0.55f));
  c.Fill(box, [&](V2 p) { return sdf::Polygon(p, faceLeft); }, mark);
  c.Fill(box, [&](V2 p) { return sdf::Polygon(p, faceRight); }, pal.starDark);
}

void DrawTutorialBox(Canvas& c) {
  Rect all{0, 0, 1, 1};
  auto frame = [](V2 p) { return sdf::Ring(sdf::Box(p, kCenter, {0.43f, 0.43f}, 0.14f), 0.024f); };
  c.Glow(all, frame, Color{1, 1, 1, 0.55f}, 0.07f);
  c.Fill(all, frame, Color{1, 1, 1, 1});
}

}  // namespace

void DrawBoardSprite(SpriteId id, Canvas& c, const Palette& pal) {
  switch (id) {
    case SpriteId::TileBackground: DrawCellFrame(c, pal); break;
    case SpriteId::TileBlank: DrawBlank(c, pal); break;
    case SpriteId::BlankGlow: {
      auto sq = [](V2 p) { return sdf::Box(p, kCenter, {0.44f, 0.44f}, 0.12f); };
      // Only a lit rim: the cell's own colour stays as it is (a tinted fill over the dark
      // face would read as a muddy stain on the won board).
      c.Fill({0, 0, 1, 1}, sq, [&](V2, float d) {
        return WithAlpha(pal.glow, 0.5f * (1.0f - Smooth(0.0f, 0.07f, -d)));
      });
      break;
    }
    case SpriteId::WireEnd: case SpriteId::WireStraight: case SpriteId::WireCorner: case SpriteId::WireTee:
    case SpriteId::WireCross: {
      WireShape s = ShapeOf(id);
      DrawWireBase(c, pal, DrawnPattern(s), s);
      break;
    }
    case SpriteId::GlowEnd: case SpriteId::GlowStraight: case SpriteId::GlowCorner: case SpriteId::GlowTee:
    case SpriteId::GlowCross: {
      WireShape s = ShapeOf(id);
      DrawWireGlow(c, pal, DrawnPattern(s), s);
      break;
    }
    case SpriteId::SourceBase: DrawSourceBase(c, pal); break;
    case SpriteId::SourceRotorEnd: case SpriteId::SourceRotorStraight: case SpriteId::SourceRotorCorner:
    case SpriteId::SourceRotorTee: case SpriteId::SourceRotorCross:
      DrawSourceRotor(c, pal, ShapeOf(id));
      break;
    case SpriteId::SourceGlow:
      c.Glow({0, 0, 1, 1}, [](V2 p) { return sdf::Circle(p, kCenter, 0.2f); }, WithAlpha(pal.glow, 0.6f), 0.32f);
      c.Fill({0, 0, 1, 1}, [](V2 p) { return sdf::Circle(p, kCenter, 0.2f); }, WithAlpha(pal.wireOnCore, 0.35f),
             c.Unit() * 0.2f);
      break;
    case SpriteId::RobotRotor: DrawRobotRotor(c, pal); break;
    case SpriteId::RobotIndicator: DrawRobotIndicator(c, pal); break;
    case SpriteId::RobotFigure: DrawRobotFigure(c, pal, false); break;
    case SpriteId::RobotFigureOn: DrawRobotFigure(c, pal, true); break;
    case SpriteId::RobotWin: DrawRobotWin(c, pal); break;
    case SpriteId::TipCube: DrawTipCube(c, pal); break;
    case SpriteId::TutorialBox: DrawTutorialBox(c); break;
    default: break;
  }
}

}  // namespace gh::art
