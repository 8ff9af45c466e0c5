/*
 * Signed distance shapes are rasterised here into a premultiplied float buffer, which is turned
 * into 8-bit straight alpha at the end. Fills and glows both run through VisitShape, which hands
 * each candidate pixel's centre, distance and buffer index to a callback; the callback turns the
 * distance into a strength and blends. Drawing composites over what is already there, so call
 * order decides what ends up on top. Rows are absolute canvas rows, and row0_ is subtracted only
 * when indexing px_.
 */
#include "art/raster.h"

namespace gh::art {

namespace sdf {

// Keeps the smallest squared distance to any edge and takes one root at the end. The sign flips at
// each edge crossed, so either winding order works. Fewer than three points counts as far outside,
// so nothing is drawn.
float Polygon(V2 p, std::span<const V2> v) {
  const size_t n = v.size();
  if (n < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i];
    V2 w = p - v[i];
    V2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-12f));
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // The half-open height test (>= at one end, < at the other) counts a vertex level with p once,
    // not twice; otherwise the sign would be wrong along that row.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Heart(V2 p) {
  // Built for y up with the tip at the origin and the top near y = 1; map into that frame.
  V2 q{std::abs(p.x) * 1.18f, (0.52f - p.y) * 1.18f};
  auto dot2 = [](V2 a) { return Dot(a, a); };
  float d;
  // Beyond the line x + y = 1 the nearest outline is the round lobe. Below it, the candidates are
  // the notch at (0, 1) and the straight side x = y.
  if (q.y + q.x > 1.0f) {
    d = std::sqrt(dot2(q - V2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
  } else {
    float m = 0.5f * std::max(q.x + q.y, 0.0f);
    d = std::sqrt(std::min(dot2(q - V2{0.0f, 1.0f}), dot2(q - V2{m, m}))) * (q.x - q.y > 0 ? 1.0f : -1.0f);
  }
  // Undoes the 1.18 scaling so the distance is in p's units. The origin maps to (0, 0.614), 0.386
  // from the notch, giving about -0.33.
  return d / 1.18f;
}

float Arc(V2 p, V2 c, float radius, float a0, float a1, float r) {
  V2 d = p - c;
  float ang = std::atan2(d.y, d.x);
  // Bring the angle into [a0, a0 + 2pi).
  while (ang < a0) ang += 2 * kPi;
  while (ang >= a0 + 2 * kPi) ang -= 2 * kPi;
  if (ang <= a1) return std::abs(Len(d) - radius) - r;
  V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * radius;
  V2 e1 = c + V2{std::cos(a1), std::sin(a1)} * radius;
  return std::min(Len(p - e0), Len(p - e1)) - r;
}

}  // namespace sdf

template <bool kInteriorFast, class F>
void Canvas::VisitShape(Rect box, ShapeFn shape, float reach, F&& f) {
  // In 8 x 8 blocks: a block whose centre lies farther out than reach plus its own half
  // diagonal is skipped whole, and one as deep inside is, when `kInteriorFast`, visited
  // without evaluating the shape again (its pixels get a distance of "far inside"). That
  // is safe because every shape here gives its exact distance or less.
  constexpr int kBlock = 8;
  int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * unit_ - 2)));
  int y0 = std::max(row0_, static_cast<int>(std::floor(box.y0 * unit_ - 2)));
  int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1 * unit_ + 2)));
  int y1 = std::min(rowEnd_, static_cast<int>(std::ceil(box.y1 * unit_ + 2)));
  const float inv = 1.0f / unit_;
  // 0.7072 is just over half the square root of 2, so this adds the 5.66 pixels from a full
  // block's centre to its corner. At 100 pixels per unit and a reach of 0.015, skip is about
  // 0.072.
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

void Canvas::FillColor(Rect box, ShapeFn shape, Color paint, float blurPx) {
  // Converts units to edge widths. With unit_ 100 and blurPx 4, a distance of 0.01 is 0.25 widths,
  // and the soft coverage there is about 0.16. blurPx must be above zero.
  const float scale = unit_ / blurPx;
  const bool soft = blurPx > 1.0f;
  VisitShape<true>(box, shape, (0.5f * blurPx + 1.0f) / unit_, [&](V2, float d, size_t i) {
    float cov = Coverage(d * scale, soft);
    if (cov > 0) Blend(i, paint, cov);
  });
}

void Canvas::FillPaint(Rect box, ShapeFn shape, PaintFn paint, float blurPx, bool needsDistance) {
  const float scale = unit_ / blurPx;
  const bool soft = blurPx > 1.0f;
  auto at = [&](V2 p, float d, size_t i) {
    float cov = Coverage(d * scale, soft);
    if (cov > 0) Blend(i, paint(p, d), cov);
  };
  const float reach = (0.5f * blurPx + 1.0f) / unit_;
  // A paint that reads the distance must not get the -1e9 placeholder of the interior shortcut, so
  // it pays for evaluating the shape at every visited pixel.
  if (needsDistance)
    VisitShape<false>(box, shape, reach, at);
  else
    VisitShape<true>(box, shape, reach, at);
}

void Canvas::GlowShape(Rect box, ShapeFn shape, Color c, float radius) {
  // The caller's box bounds the shape alone. Growing it here is what lets Spot pass an empty box.
  box = {box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius};
  const float invRadius = 1.0f / radius;
  VisitShape<true>(box, shape, radius + 1.0f / unit_, [&](V2, float d, size_t i) {
    float f = 1.0f;
    if (d > 0) {
      f = Clamp01(1.0f - d * invRadius);
      // Squaring makes the halo drop quickly: halfway out it has a quarter of its strength.
      f = f * f;
    }
    if (f > 0) Blend(i, c, f);
  });
}

void Canvas::FillRowsWith(FnRef<Color(float)> paint) {
  for (int y = row0_; y < rowEnd_; ++y) {
    // y counts from the top of the full canvas, so a gradient lines up across separately drawn
    // bands.
    Color c = paint((static_cast<float>(y) + 0.5f) / unit_);
    size_t i = static_cast<size_t>(y - row0_) * static_cast<size_t>(width_) * 4;
    for (int x = 0; x < width_; ++x, i += 4) Blend(i, c, 1.0f);
  }
}

// Outer and inner vertices alternate, starting with an outer one at startRadians. Five points give
// ten vertices, 36 degrees apart.
std::vector<V2> StarPoints(V2 c, float outer, float inner, int points, float startRadians) {
  std::vector<V2> v;
  v.reserve(static_cast<size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    float a = startRadians + kPi * static_cast<float>(i) / static_cast<float>(points);
    float r = (i % 2) ? inner : outer;
    v.push_back(c + V2{std::cos(a), std::sin(a)} * r);
  }
  return v;
}

std::vector<V2> GearPoints(V2 c, float outer, float inner, int teeth) {
  std::vector<V2> v;
  const float step = 2 * kPi / static_cast<float>(teeth);
  for (int i = 0; i < teeth; ++i) {
    float a = step * static_cast<float>(i);
    // Each tooth: rise, top, fall, valley; the top narrower than the root.
    float pts[4][2] = {{a - step * 0.30f, inner}, {a - step * 0.17f, outer}, {a + step * 0.17f, outer},
                       {a + step * 0.30f, inner}};
    for (auto& q : pts) v.push_back(c + V2{std::cos(q[0]), std::sin(q[0])} * q[1]);
  }
  return v;
}

Canvas::Canvas(int width, int height, float unit) : Canvas(width, height, unit, 0, std::max(height, 1)) {}

// The initialisers build on each other, so the members must stay declared in this order. A
// reversed row range becomes an empty band.
Canvas::Canvas(int width, int height, float unit, int rowBegin, int rowEnd)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), unit_(unit),
      row0_(std::clamp(rowBegin, 0, height_)), rowEnd_(std::clamp(rowEnd, row0_, height_)),
      px_(static_cast<size_t>(width_) * static_cast<size_t>(rowEnd_ - row0_) * 4, 0.0f) {}

// The offset is rounded to whole pixels and source pixels land one to one, without resampling.
void Canvas::Draw(const Canvas& src, V2 at, float opacity) {
  int ox = static_cast<int>(std::lround(at.x * unit_));
  int oy = static_cast<int>(std::lround(at.y * unit_));
  for (int y = src.row0_; y < src.rowEnd_; ++y) {
    int ty = y + oy;
    if (ty < row0_ || ty >= rowEnd_) continue;
    for (int x = 0; x < src.width_; ++x) {
      int tx = x + ox;
      if (tx < 0 || tx >= width_) continue;
      size_t s = (static_cast<size_t>(y - src.row0_) * static_cast<size_t>(src.width_) + static_cast<size_t>(x)) * 4;
      size_t d = (static_cast<size_t>(ty - row0_) * static_cast<size_t>(width_) + static_cast<size_t>(tx)) * 4;
      // Source colours are already premultiplied, so opacity scales colour and alpha alike. Alpha
      // 0.8 at opacity 0.5 gives 0.4 and keeps 0.6 of what lies below.
      float a = src.px_[s + 3] * opacity;
      float k = 1.0f - a;
      for (int c = 0; c < 3; ++c) px_[d + c] = src.px_[s + c] * opacity + px_[d + c] * k;
      px_[d + 3] = a + px_[d + 3] * k;
    }
  }
}

Image Canvas::ToImage() const {
  Image img(width_, height_);
  CopyRowsInto(img);
  return img;
}

// An image of another size is left untouched, without an error. Transparent pixels are skipped
// rather than written, so the band's rows in `img` should start out cleared.
void Canvas::CopyRowsInto(Image& img) const {
  if (img.width != width_ || img.height != height_) return;
  const size_t n = px_.size() / 4;
  const float* p = px_.data();
  Rgba* out = img.pixels.data() + static_cast<size_t>(row0_) * static_cast<size_t>(width_);
  auto q = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  for (size_t i = 0; i < n; ++i, p += 4) {
    float a = p[3];
    if (a <= 0.0f) continue;  // fully transparent stays (0,0,0,0)
    if (a >= 1.0f) {
      out[i] = {q(p[0]), q(p[1]), q(p[2]), 255};
    } else {
      float inv = 1.0f / a;  // back to straight alpha
      out[i] = {q(p[0] * inv), q(p[1] * inv), q(p[2] * inv), q(a)};
    }
  }
}

}  // namespace gh::art
