/*
 * Steps an engine frame by frame while a punch animates an object's scale, checking its path, its
 * exact end value and the ways it stops early. The fixture gives each test a fresh engine and a
 * target at unit scale, and the tests read scale and handle between steps. PunchOffset is also
 * called directly, as a plain function of time.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    target = engine.CreateObject("Graphic");
    target->transform().localScale = {1, 1, 1};
  }
  Engine engine;
  SceneObject* target;
};

TEST_F(TweenTest, PunchPushesOutSwingsBackAndEndsExactlyAtTheStart) {
  // Unequal axes away from 1, so a tween ending at unit scale instead of its start fails the last
  // check.
  target->transform().localScale = {1.5f, 0.8f, 1};
  const Vec3 start = target->transform().localScale;
  TweenHandle h = PunchScale(target, {0.4f, 0.4f, 0}, 0.5f, 6, 0.5f);
  ASSERT_TRUE(h.IsActive());
  float maxOut = 0, maxBack = 0;
  int turns = 0;
  float previous = 0;
  for (int i = 0; i < 29; ++i) {  // up to just before 0.5 s
    engine.Step(kFrame);
    float off = target->transform().localScale.x - start.x;
    maxOut = std::max(maxOut, off);
    maxBack = std::max(maxBack, -off);
    // A turn is a change of side. The first frame is skipped: previous is still 0 there, so the
    // first push outwards would count.
    if ((off > 0) != (previous > 0) && i > 0) ++turns;
    previous = off;
    EXPECT_EQ(target->transform().localScale.z, 1);  // no punch along z
  }
  EXPECT_TRUE(h.IsActive());
  EXPECT_GT(maxOut, 0.3f);              // close to the full push at the first swing
  EXPECT_LE(maxOut, 0.4f + 1e-6f);      // never past it
  EXPECT_GT(maxBack, 0.05f);            // swings back past the start...
  EXPECT_LE(maxBack, 0.5f * 0.4f);      // ...by at most the elasticity's share
  EXPECT_GE(turns, 4);                  // several vibrations
  // Frame 30 reaches about 0.5 s, but summed float steps can fall just short; frame 31 is past the
  // end either way.
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_EQ(target->transform().localScale, start);  // exactly, not nearly
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, NoElasticityNeverGoesBelowTheStart) {
  for (float t = 0; t <= 1.0f; t += 0.01f) {
    Vec3 off = PunchOffset({1, 1, 1}, t, 1.0f, 10, 0);
    EXPECT_GE(off.x, 0) << t;
  }
  EXPECT_EQ(PunchOffset({1, 1, 1}, 0, 1.0f, 10, 1), Vec3{});
  EXPECT_EQ(PunchOffset({1, 1, 1}, 1.0f, 1.0f, 10, 1), Vec3{});
}

TEST_F(TweenTest, KilledWithItsObjectAndOnRequest) {
  TweenHandle h = PunchScale(target, {1, 1, 1}, 1.0f);
  engine.Step(kFrame);
  engine.Destroy(target);
  engine.Step(kFrame);  // the tween meets its destroyed object and ends
  EXPECT_FALSE(h.IsActive());

  SceneObject* other = engine.CreateObject("Other");
  TweenHandle k = PunchScale(other, {1, 1, 1}, 1.0f);
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  // Without an offset here, the check after the kill would pass even if completing restored
  // nothing.
  EXPECT_NE(other->transform().localScale, (Vec3{1, 1, 1}));
  k.Kill(/*complete=*/true);
  EXPECT_FALSE(k.IsActive());
  EXPECT_EQ(other->transform().localScale, (Vec3{1, 1, 1}));
  engine.Step(kFrame);
  EXPECT_EQ(other->transform().localScale, (Vec3{1, 1, 1}));

  // Killing without completing leaves the scale where it is.
  PunchScale(other, {1, 1, 1}, 1.0f);
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  Vec3 mid = other->transform().localScale;
  // The handle was dropped, so the tween is found through its object; a count of 1 also excludes
  // k's killed tween.
  EXPECT_EQ(KillTweens(other), 1);
  engine.Step(kFrame);
  EXPECT_EQ(other->transform().localScale, mid);
}

TEST_F(TweenTest, RunsWhileItsObjectIsHiddenAndAcrossSceneLoads) {
  engine.RegisterScene("A", [](Engine&) {});
  // Keeps the target alive through the load, as the last line still reads its scale.
  engine.DontDestroyOnLoad(target);
  TweenHandle h = PunchScale(target, {0.5f, 0.5f, 0}, 0.2f);
  target->SetActive(false);
  engine.LoadScene("A");
  // 15 frames are 0.25 s, past the punch's 0.2 s.
  for (int i = 0; i < 15; ++i) engine.Step(kFrame);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(target->transform().localScale, (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace gh
