#pragma once
// Orientation and vector maths for a 2D game drawn with orthographic cameras.
//
// Rotations are unit quaternions. Every rotation the game makes is about the
// viewing axis (z), and the hints and the tutorial compare a tile's angle about that
// axis with 0, 90, 180 or 270 for exact equality. So products are snapped back onto
// the exact quarter-turn values when they land within float noise of one, and
// AngleZ() reports exact multiples of 90 for them: any number of quarter turns reads
// back as exactly 0, 90, 180 or 270.

#include <cmath>
#include <cstdint>

#include "platform/image.h"

namespace gh {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend bool operator==(Vec3, Vec3) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // Unclamped linear interpolation: t may lie outside [0, 1].
  static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  Vec2 xy() const { return {x, y}; }
};

// Straight (not premultiplied) sRGB colour with components in 0..1; white by default,
// so a sprite's tint leaves it as drawn.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Rgba ToRgba() const {
    auto q = [](float v) {
      v = v < 0 ? 0 : (v > 1 ? 1 : v);
      return static_cast<uint8_t>(v * 255.0f + 0.5f);
    };
    return {q(r), q(g), q(b), q(a)};
  }
  friend bool operator==(const Color&, const Color&) = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat Identity() { return {}; }
  // A rotation of `degrees` about the viewing axis; positive turns counter-clockwise
  // as the player sees the board, so -90 is a clockwise quarter turn.
  static Quat AboutZ(float degrees);
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Spherical interpolation along the shorter arc; t is clamped to [0, 1], so a
  // factor of 1 or more lands on `b`.
  static Quat Slerp(Quat a, Quat b, float t);

  // The angle about the viewing axis in degrees, within [0, 360).
  float AngleZ() const;
  Vec3 Rotate(Vec3 v) const;
  Quat Normalized() const;

  friend Quat operator*(Quat a, Quat b);
  friend bool operator==(Quat, Quat) = default;
};

}  // namespace gh
