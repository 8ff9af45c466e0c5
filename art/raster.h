#pragma once
// The drawing kit of the art generators: shapes as signed distance functions in
// sprite units, filled with an exact coverage of about one pixel at their edge, so
// every sprite is anti-aliased and crisp at any size. Internal to art/.

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

#include "art/palette.h"
#include "platform/image.h"

namespace gh::art {

inline constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Turns p about c by `radians`; positive turns clockwise on screen (y points down).
inline V2 Rotate(V2 p, float radians, V2 c = {}) {
  float s = std::sin(radians), co = std::cos(radians);
  V2 d = p - c;
  return {c.x + d.x * co - d.y * s, c.y + d.x * s + d.y * co};
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Signed distances: negative inside, in the same units as the point.
namespace sdf {
inline float Circle(V2 p, V2 c, float r) { return Len(p - c) - r; }
// Axis-aligned box centred on c with half extents `half` and corner radius `r`.
inline float Box(V2 p, V2 c, V2 half, float r = 0) {
  V2 q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
  V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A capsule: the segment a-b thickened by r.
inline float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f));
  return Len(pa - ba * h) - r;
}
// Any simple polygon, convex or not.
float Polygon(V2 p, std::span<const V2> v);
// A heart whose bounding box is about 1 x 1, centred on the origin, tip down.
float Heart(V2 p);
// The arc of the circle (c, radius) between angles a0 and a1 (radians, clockwise from +x),
// thickened by r, with round ends.
float Arc(V2 p, V2 c, float radius, float a0, float a1, float r);
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Ring(float d, float halfWidth) { return std::abs(d) - halfWidth; }
// Keeps only the outer `margin` of a shape (positive deeper inside). For shadows and
// halos under opaque shapes: the part that would be covered anyway is never visited.
inline float Hollow(float d, float margin) { return std::max(d, -d - margin); }
}  // namespace sdf

// Points of regular shapes for sdf::Polygon.
std::vector<V2> StarPoints(V2 c, float outer, float inner, int points, float startRadians);
std::vector<V2> GearPoints(V2 c, float outer, float inner, int teeth);

struct Rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline Rect Around(V2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
inline Rect Around(V2 c, float r) { return Around(c, r, r); }

// A premultiplied float RGBA surface. `unit` is how many pixels one sprite unit spans;
// shapes and boxes are given in units.
class Canvas {
 public:
  Canvas(int width, int height, float unit);
  // Only the rows [rowBegin, rowEnd) of a width x height canvas: drawing anywhere else is
  // cut off, so a large picture can be made a band of rows at a time, in a fraction of
  // the memory, with the same pixels.
  Canvas(int width, int height, float unit, int rowBegin, int rowEnd);

  int Width() const { return width_; }
  int Height() const { return height_; }
  float Unit() const { return unit_; }
  // The canvas in units.
  Rect Bounds() const { return {0, 0, width_ / unit_, height_ / unit_}; }

  // Paints `paint` where `shape` is negative. Paint is a Color, or a callable taking the
  // point (and optionally the signed distance there) returning a Color. `blurPx` widens the
  // edge for soft shadows; 1 is the plain anti-aliased edge.
  template <class Shape, class Paint>
  void Fill(Rect box, Shape&& shape, Paint&& paint, float blurPx = 1.0f) {
    constexpr bool kNeedsDistance =
        !std::is_same_v<std::decay_t<Paint>, Color> && std::is_invocable_v<Paint&, V2, float>;
    const float scale = unit_ / blurPx;
    const bool soft = blurPx > 1.0f;
    VisitShape<!kNeedsDistance>(box, shape, (0.5f * blurPx + 1.0f) / unit_, [&](V2 p, float d, size_t i) {
      float cov = Coverage(d * scale, soft);
      if (cov <= 0) return;
      Blend(i, PaintAt(paint, p, d), cov);
    });
  }
  // A halo: full strength inside the shape, fading to nothing at `radius` units outside it.
  template <class Shape>
  void Glow(Rect box, Shape&& shape, Color c, float radius) {
    box = {box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius};
    const float invRadius = 1.0f / radius;
    VisitShape<true>(box, shape, radius + 1.0f / unit_, [&](V2, float d, size_t i) {
      float f = 1.0f;
      if (d > 0) {
        f = Clamp01(1.0f - d * invRadius);
        f = f * f;
      }
      if (f > 0) Blend(i, c, f);
    });
  }
  // Paints whole rows with a colour that depends only on the height (gradients).
  template <class PaintY>
  void FillRows(PaintY&& paint) {
    for (int y = row0_; y < rowEnd_; ++y) {
      Color c = paint((static_cast<float>(y) + 0.5f) / unit_);
      size_t i = static_cast<size_t>(y - row0_) * static_cast<size_t>(width_) * 4;
      for (int x = 0; x < width_; ++x, i += 4) Blend(i, c, 1.0f);
    }
  }
  // A soft round light: `c` at full alpha at the centre, fading out at `radius`: the glow
  // of the centre point, its pixels worked out the same, but a row at a time (backgrounds
  // have lights of most of the screen, and the glow's blocks cost more than they skip).
  void Spot(V2 centre, float radius, Color c);
  // Draws another canvas over this one, its top-left at `at` (units), scaled by its units.
  void Draw(const Canvas& src, V2 at, float opacity = 1.0f);

  Image ToImage() const;
  // Writes the canvas's rows into `img` (of the canvas's full size) at their place.
  void CopyRowsInto(Image& img) const;

 private:
  // Visits the pixels of `box` where `shape` comes within `reach` units, in 8 x 8 blocks:
  // a block whose centre lies farther out than reach plus its own half diagonal is skipped
  // whole, and one as deep inside is, when `kInteriorFast`, visited without evaluating the
  // shape again (its pixels get a distance of "far inside"). That is safe because every
  // shape here gives its exact distance or less.
  template <bool kInteriorFast, class Shape, class F>
  void VisitShape(Rect box, Shape& shape, float reach, F&& f) {
    constexpr int kBlock = 8;
    int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * unit_ - 2)));
    int y0 = std::max(row0_, static_cast<int>(std::floor(box.y0 * unit_ - 2)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1 * unit_ + 2)));
    int y1 = std::min(rowEnd_, static_cast<int>(std::ceil(box.y1 * unit_ + 2)));
    const float inv = 1.0f / unit_;
    const float skip = reach + kBlock * 0.7072f * inv;
    for (int by = y0; by < y1; by += kBlock) {
      int ey = std::min(by + kBlock, y1);
      for (int bx = x0; bx < x1; bx += kBlock) {
        int ex = std::min(bx + kBlock, x1);
        V2 mid{(static_cast<float>(bx + ex) * 0.5f) * inv, (static_cast<float>(by + ey) * 0.5f) * inv};
        const float dm = shape(mid);
        if (dm > skip) continue;
        if (kInteriorFast && dm < -skip) {
          for (int y = by; y < ey; ++y) {
            float py = (static_cast<float>(y) + 0.5f) * inv;
            size_t i = (static_cast<size_t>(y - row0_) * static_cast<size_t>(width_) + static_cast<size_t>(bx)) * 4;
            for (int x = bx; x < ex; ++x, i += 4) f(V2{(static_cast<float>(x) + 0.5f) * inv, py}, -1e9f, i);
          }
          continue;
        }
        for (int y = by; y < ey; ++y) {
          float py = (static_cast<float>(y) + 0.5f) * inv;
          size_t i = (static_cast<size_t>(y - row0_) * static_cast<size_t>(width_) + static_cast<size_t>(bx)) * 4;
          for (int x = bx; x < ex; ++x, i += 4) {
            V2 p{(static_cast<float>(x) + 0.5f) * inv, py};
            f(p, shape(p), i);
          }
        }
      }
    }
  }
  // Coverage of a pixel whose centre lies `dScaled` edge widths from the edge.
  [[gnu::always_inline]] static float Coverage(float dScaled, bool soft) {
    float t = 0.5f - dScaled;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return soft ? t * t * (3 - 2 * t) : t;
  }
  template <class Paint>
  [[gnu::always_inline]] static Color PaintAt(Paint& paint, V2 p, float d) {
    if constexpr (std::is_same_v<std::decay_t<Paint>, Color>) {
      (void)p;
      (void)d;
      return paint;
    } else if constexpr (std::is_invocable_v<Paint&, V2, float>) {
      return paint(p, d);
    } else {
      (void)d;
      return paint(p);
    }
  }
  [[gnu::always_inline]] void Blend(size_t i, Color c, float cov) { BlendAt(&px_[i], c, cov); }
  [[gnu::always_inline]] static void BlendAt(float* px, Color c, float cov) {
    float a = Clamp01(c.a) * cov;
    if (a >= 1.0f) {
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
      px[3] = 1.0f;
      return;
    }
    float k = 1.0f - a;
    px[0] = c.r * a + px[0] * k;
    px[1] = c.g * a + px[1] * k;
    px[2] = c.b * a + px[2] * k;
    px[3] = a + px[3] * k;
  }

  int width_, height_;
  float unit_;
  int row0_ = 0, rowEnd_ = 0;  // the rows kept
  std::vector<float> px_;
};

// Vertical gradient paint between two colours over [y0, y1].
inline auto VGradient(Color top, Color bottom, float y0, float y1) {
  const float inv = 1.0f / (y1 - y0);
  return [=](V2 p) { return Mix(top, bottom, Clamp01((p.y - y0) * inv)); };
}
// Deterministic pseudo-random numbers for scattered details.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Uniform(float lo = 0, float hi = 1) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f; }

 private:
  uint32_t s_;
};

}  // namespace gh::art
