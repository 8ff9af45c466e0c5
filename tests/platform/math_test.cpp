/*
 * Checks rotation about Z through Quat: long chains of quarter turns, angle normalisation,
 * interpolation and vector rotation. The turn chains are compared with exact float equality,
 * because multiples of 90 below 360 have exact float values and any rounding carried from one
 * product to the next would show. Interpolated angles and rotated vectors get a small tolerance
 * instead.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(QuarterTurns, TenThousandClockwiseTurnsStayExact) {
  const Quat quarter = Quat::AboutZ(-90);
  for (float start : {0.0f, 90.0f, 180.0f, 270.0f}) {
    Quat q = Quat::AboutZ(start);
    float expected = start;
    for (int i = 0; i < 10000; ++i) {
      q = q * quarter;
      expected = expected - 90 < 0 ? expected + 270 : expected - 90;
      ASSERT_EQ(q.AngleZ(), expected) << "start " << start << " after " << i + 1 << " turns";
    }
  }
}

TEST(QuarterTurns, MixedDirectionsAndArbitraryStartsStayExact) {
  // A tile turned by the player and reset by the game: turns both ways, from every start.
  Quat q = Quat::AboutZ(270);
  int angle = 270;
  for (int i = 0; i < 10000; ++i) {
    // 7919 leaves 2 when divided by 3, so only multiples of 3 turn counterclockwise: two clockwise
    // turns for each one back.
    bool clockwise = (i * 7919) % 3 != 0;
    q = q * Quat::AboutZ(clockwise ? -90.0f : 90.0f);
    angle = ((angle + (clockwise ? -90 : 90)) % 360 + 360) % 360;
    ASSERT_EQ(q.AngleZ(), static_cast<float>(angle));
  }
}

TEST(QuarterTurns, FourTurnsGiveBackTheSameQuaternionNotItsNegation) {
  for (float start : {0.0f, 90.0f, 180.0f, 270.0f}) {
    Quat q = Quat::AboutZ(start);
    Quat turned = q;
    for (int i = 0; i < 4; ++i) turned = turned * Quat::AboutZ(-90);
    EXPECT_EQ(turned, q) << start;
    // A quaternion and its negation describe the same rotation, but their dot product is -1, so
    // this tests the sign.
    EXPECT_GT(Quat::Dot(turned, q), 0.999999f);
  }
}

TEST(QuarterTurns, AngleIsInZeroTo360) {
  struct Case { float in, out; };
  const Case cases[] = {{0, 0}, {-90, 270}, {450, 90}, {-360, 0}, {720, 0}, {45, 45}, {-45, 315}};
  for (auto c : cases) EXPECT_NEAR(Quat::AboutZ(c.in).AngleZ(), c.out, 1e-3) << c.in;
  EXPECT_EQ(Quat::AboutZ(-90).AngleZ(), 270.0f);
}

TEST(QuatSlerp, FactorOneOrMoreLandsOnTarget) {
  Quat a = Quat::AboutZ(0), b = Quat::AboutZ(270);
  EXPECT_EQ(Quat::Slerp(a, b, 1.0f), b);
  EXPECT_EQ(Quat::Slerp(a, b, 3.5f), b);
  // The long way from 0 to 270 would have 135 at its middle; the short way passes -45, which reads
  // as 315.
  Quat half = Quat::Slerp(a, b, 0.5f);
  EXPECT_NEAR(half.AngleZ(), 315.0f, 1e-3);  // the short way round
  EXPECT_GT(Quat::Dot(a, a), 0.999999f);
}

TEST(QuatRotate, QuarterTurnMovesUpToRight) {
  Vec3 v = Quat::AboutZ(-90).Rotate({0, 1, 0});
  EXPECT_NEAR(v.x, 1, 1e-6);
  EXPECT_NEAR(v.y, 0, 1e-6);
}

}  // namespace
}  // namespace gh
