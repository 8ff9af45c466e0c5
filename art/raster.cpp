#include "art/raster.h"

namespace gh::art {

namespace sdf {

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
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Heart(V2 p) {
  // Built for y up with the tip at the origin and the top near y = 1; map into that frame.
  V2 q{std::abs(p.x) * 1.18f, (0.52f - p.y) * 1.18f};
  auto dot2 = [](V2 a) { return Dot(a, a); };
  float d;
  if (q.y + q.x > 1.0f) {
    d = std::sqrt(dot2(q - V2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
  } else {
    float m = 0.5f * std::max(q.x + q.y, 0.0f);
    d = std::sqrt(std::min(dot2(q - V2{0.0f, 1.0f}), dot2(q - V2{m, m}))) * (q.x - q.y > 0 ? 1.0f : -1.0f);
  }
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

Canvas::Canvas(int width, int height, float unit, int rowBegin, int rowEnd)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), unit_(unit),
      row0_(std::clamp(rowBegin, 0, height_)), rowEnd_(std::clamp(rowEnd, row0_, height_)),
      px_(static_cast<size_t>(width_) * static_cast<size_t>(rowEnd_ - row0_) * 4, 0.0f) {}

void Canvas::Spot(V2 centre, float radius, Color c) {
  // The pixels Glow visits: the box of the radius and two pixels more. Those of the blocks it
  // passes over lie beyond the radius, where the light is nothing, so none is left out here.
  const Rect box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * unit_ - 2)));
  const int y0 = std::max(row0_, static_cast<int>(std::floor(box.y0 * unit_ - 2)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1 * unit_ + 2)));
  const int y1 = std::min(rowEnd_, static_cast<int>(std::ceil(box.y1 * unit_ + 2)));
  const float inv = 1.0f / unit_;
  const float invRadius = 1.0f / radius;
  const float alpha = Clamp01(c.a);
  // Without branches, so the compiler takes several pixels at once. The same numbers as
  // Glow's: at the centre (d = 0) the light is 1 either way; where it is nothing
  // (a = 0) the mix leaves the pixel as it is, and at full strength (a = 1) it is the colour.
  for (int y = y0; y < y1; ++y) {
    const float dy = (static_cast<float>(y) + 0.5f) * inv - centre.y;
    const float dy2 = dy * dy;
    float* px = &px_[(static_cast<size_t>(y - row0_) * static_cast<size_t>(width_) + static_cast<size_t>(x0)) * 4];
    // The light's strength for a run of pixels first, then the mix, each a plain loop.
    constexpr int kRun = 64;
    float strength[kRun];
    for (int run = x0; run < x1; run += kRun) {
      const int n = std::min(kRun, x1 - run);
      for (int j = 0; j < n; ++j) {
        const float dx = (static_cast<float>(run + j) + 0.5f) * inv - centre.x;
        const float d = std::sqrt(dx * dx + dy2);
        const float f = std::min(std::max(1.0f - d * invRadius, 0.0f), 1.0f);
        strength[j] = alpha * (f * f);
      }
      for (int j = 0; j < n; ++j, px += 4) {
        const float a = strength[j], k = 1.0f - a;
        px[0] = c.r * a + px[0] * k;
        px[1] = c.g * a + px[1] * k;
        px[2] = c.b * a + px[2] * k;
        px[3] = a + px[3] * k;
      }
    }
  }
}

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
