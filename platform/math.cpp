#include "platform/math.h"

#include <algorithm>
#include <array>

namespace gh {
namespace {

constexpr float kHalfSqrt2 = 0.70710678118654752f;

constexpr std::array<float, 5> kExact = {0.0f, kHalfSqrt2, -kHalfSqrt2, 1.0f, -1.0f};

// The exact value within float noise of v, if there is one.
bool SnapComponent(float v, float& out) {
  for (float e : kExact) {
    if (std::fabs(v - e) < 1e-5f) {
      out = e;
      return true;
    }
  }
  return false;
}

// Snaps a rotation that lies within float noise of a quarter-turn multiple about z,
// and picks one of its two quaternions (w > 0, or w = 0 and z > 0): four quarter turns
// then give back exactly the quaternion they started from, not its negation, so an
// animation comparing the two by their dot product sees them as equal.
Quat SnapQuarterTurn(Quat q) {
  if (std::fabs(q.x) > 1e-5f || std::fabs(q.y) > 1e-5f) return q;
  Quat s{0.0f, 0.0f, 0.0f, 0.0f};
  if (!SnapComponent(q.z, s.z) || !SnapComponent(q.w, s.w)) return q;
  if (std::fabs(s.z * s.z + s.w * s.w - 1.0f) > 1e-5f) return q;
  if (s.w < 0 || (s.w == 0 && s.z < 0)) s = {0.0f, 0.0f, s.z == 0 ? 0.0f : -s.z, s.w == 0 ? 0.0f : -s.w};
  return s;
}

}  // namespace

Quat Quat::AboutZ(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // Exact values for the quarter turns, so that level data angles start out exact.
  if (wrapped == 0.0f) return {0, 0, 0, 1};
  if (wrapped == 90.0f) return {0, 0, kHalfSqrt2, kHalfSqrt2};
  if (wrapped == 180.0f) return {0, 0, 1, 0};
  if (wrapped == 270.0f) return {0, 0, -kHalfSqrt2, kHalfSqrt2};
  float half = degrees * 3.14159265358979f / 360.0f;
  return {0, 0, std::sin(half), std::cos(half)};
}

Quat operator*(Quat a, Quat b) {
  Quat r{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
         a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
         a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
         a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  return SnapQuarterTurn(r);
}

Quat Quat::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n <= 0.0f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1.0f) return b;
  float d = Dot(a, b);
  // The shorter arc. The start is flipped rather than the target (both stand for the
  // same rotation), so the result lands on `b` itself and an equality test by dot
  // product sees it arrive.
  if (d < 0) {
    a = {-a.x, -a.y, -a.z, -a.w};
    d = -d;
  }
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quat::AngleZ() const {
  double deg = 2.0 * std::atan2(static_cast<double>(z), static_cast<double>(w)) * 180.0 / 3.14159265358979323846;
  double quarter = std::round(deg / 90.0) * 90.0;
  if (std::fabs(deg - quarter) < 1e-3) deg = quarter;
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  if (deg >= 360.0) deg -= 360.0;
  return static_cast<float>(deg);
}

Vec3 Quat::Rotate(Vec3 v) const {
  // v' = q v q*, expanded.
  float tx = 2 * (y * v.z - z * v.y);
  float ty = 2 * (z * v.x - x * v.z);
  float tz = 2 * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

}  // namespace gh
