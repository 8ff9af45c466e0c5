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

// A callable passed by reference and called through one function pointer, for the inner
// loops of the canvas: they are compiled once for every shape and paint there is, not
// once for each place that draws (which made most of the art's code).
template <class Sig>
class FnRef;
template <class R, class... A>
class FnRef<R(A...)> {
 public:
  // `f` must outlive the reference: pass one to a call, keep none.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FnRef>>>
  FnRef(F&& f)  // NOLINT(google-explicit-constructor): a stand-in for the callable itself
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(a...); }) {}
  R operator()(A... a) const { return call_(object_, a...); }

 private:
  void* object_;
  R (*call_)(void*, A...);
};
// A signed distance (negative inside) of a point, and the colour of a point at a distance.
using ShapeFn = FnRef<float(V2)>;
using PaintFn = FnRef<Color(V2, float)>;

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
    if constexpr (std::is_same_v<std::decay_t<Paint>, Color>) {
      FillColor(box, ShapeFn(shape), paint, blurPx);
    } else if constexpr (std::is_invocable_v<Paint&, V2, float>) {
      FillPaint(box, ShapeFn(shape), PaintFn(paint), blurPx, /*needsDistance=*/true);
    } else {
      auto at = [&paint](V2 p, float) { return paint(p); };
      FillPaint(box, ShapeFn(shape), PaintFn(at), blurPx, /*needsDistance=*/false);
    }
  }
  // A halo: full strength inside the shape, fading to nothing at `radius` units outside it.
  template <class Shape>
  void Glow(Rect box, Shape&& shape, Color c, float radius) {
    GlowShape(box, ShapeFn(shape), c, radius);
  }
  // Paints whole rows with a colour that depends only on the height (gradients).
  template <class PaintY>
  void FillRows(PaintY&& paint) {
    FillRowsWith(FnRef<Color(float)>(paint));
  }
  // A soft round light: `c` at full alpha at the centre, fading out at `radius`.
  void Spot(V2 centre, float radius, Color c) {
    Glow(Around(centre, 0.0f), [centre](V2 p) { return Len(p - centre); }, c, radius);
  }
  // Draws another canvas over this one, its top-left at `at` (units), scaled by its units.
  void Draw(const Canvas& src, V2 at, float opacity = 1.0f);

  Image ToImage() const;
  // Writes the canvas's rows into `img` (of the canvas's full size) at their place.
  void CopyRowsInto(Image& img) const;

 private:
  void FillColor(Rect box, ShapeFn shape, Color paint, float blurPx);
  void FillPaint(Rect box, ShapeFn shape, PaintFn paint, float blurPx, bool needsDistance);
  void GlowShape(Rect box, ShapeFn shape, Color c, float radius);
  void FillRowsWith(FnRef<Color(float)> paint);
  // Visits the pixels of `box` where `shape` comes within `reach` units (raster.cpp).
  template <bool kInteriorFast, class F>
  void VisitShape(Rect box, ShapeFn shape, float reach, F&& f);
  // Coverage of a pixel whose centre lies `dScaled` edge widths from the edge.
  [[gnu::always_inline]] static float Coverage(float dScaled, bool soft) {
    float t = 0.5f - dScaled;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return soft ? t * t * (3 - 2 * t) : t;
  }
  [[gnu::always_inline]] void Blend(size_t i, Color c, float cov) {
    float a = Clamp01(c.a) * cov;
    if (a >= 1.0f) {
      px_[i] = c.r;
      px_[i + 1] = c.g;
      px_[i + 2] = c.b;
      px_[i + 3] = 1.0f;
      return;
    }
    float k = 1.0f - a;
    px_[i] = c.r * a + px_[i] * k;
    px_[i + 1] = c.g * a + px_[i + 1] * k;
    px_[i + 2] = c.b * a + px_[i + 2] * k;
    px_[i + 3] = a + px_[i + 3] * k;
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
