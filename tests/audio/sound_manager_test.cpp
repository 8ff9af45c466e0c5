// The sound manager: effects by cue without pile-ups, music that restarts, mute choices.
#include <gtest/gtest.h>

#include "platform/custom_prefs.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

class SoundManagerTest : public ::testing::Test {
 protected:
  size_t Plays(SoundType cue) const { return f.Plays(cue); }
  LevelFixture f;  // a sound manager with a 0.3-second clip per cue
  SoundManager* sound() { return f.soundManager; }
};

TEST_F(SoundManagerTest, ARepeatedCueIsRefusedWhileItStillSoundsThenPlaysAgain) {
  sound()->PlaySFX(SoundType::RotationTile, 0.2f);
  sound()->PlaySFX(SoundType::RotationTile, 0.2f);
  EXPECT_EQ(Plays(SoundType::RotationTile), 1u);
  f.Frames(30);  // 0.5 s: the effects source has gone silent
  EXPECT_EQ(sound()->soundType, SoundType::None);
  sound()->PlaySFX(SoundType::RotationTile, 0.2f);
  EXPECT_EQ(Plays(SoundType::RotationTile), 2u);
}

TEST_F(SoundManagerTest, DifferentCuesAllPlayAndMix) {
  sound()->PlaySFX(SoundType::Win, 0.2f);
  sound()->PlaySFX(SoundType::RotationTile, 0.2f);
  sound()->PlaySFX(SoundType::Win, 0.2f);
  EXPECT_EQ(Plays(SoundType::Win), 2u);
  EXPECT_EQ(Plays(SoundType::RotationTile), 1u);
  EXPECT_EQ(f.audio.Sounding().size(), 3u);
}

TEST_F(SoundManagerTest, TheNoneCueAtStartPlaysNothing) {
  const size_t before = f.audio.PlayCount();
  sound()->PlaySFX(SoundType::None, 0.2f);
  EXPECT_EQ(f.audio.PlayCount(), before);
}

TEST_F(SoundManagerTest, MusicRestartsFromTheBeginningEvenWhenTheSamePieceIsPlaying) {
  sound()->PlayBGM(SoundType::Background, 1.0f);
  f.Frames(6);
  sound()->PlayBGM(SoundType::Background, 1.0f);
  EXPECT_EQ(Plays(SoundType::Background), 2u);
  ASSERT_FALSE(f.audio.events.empty());
  EXPECT_TRUE(f.audio.events.back().loop);
  EXPECT_EQ(f.audio.events.back().volume, 1.0f);
  // The first play was stopped when the piece started again: one voice of it sounds.
  size_t music = 0;
  for (const auto* v : f.audio.Sounding()) music += v->clip->name == "Background";
  EXPECT_EQ(music, 1u);
}

TEST(SoundManagerMutes, StoredMuteAppliesFromTheFirstCueAndUnmutingStoresIt) {
  LevelFixture f;
  // Stored before the manager's first cue, which is when it reads its preferences.
  PreferenceStore::Current().SetInt("sfx_mute", 1);
  f.soundManager->PlaySFX(SoundType::Win, 0.2f);
  ASSERT_FALSE(f.audio.Sounding().empty());
  EXPECT_TRUE(f.audio.Sounding().back()->params.mute) << "muted, yet it counts as sounding";
  EXPECT_TRUE(f.soundManager->MuteSFX());
  f.soundManager->SetMuteSFX(false);
  EXPECT_FALSE(f.audio.Sounding().back()->params.mute);
  EXPECT_EQ(PreferenceStore::Current().GetInt("sfx_mute", -1), 0);
  EXPECT_FALSE(f.soundManager->MuteBGM()) << "a missing preference counts as not muted";
}

TEST_F(SoundManagerTest, RobotAndTileSoundsComeFromPlay) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}}}));
  f.Frames(1);
  f.Tap(0, 1);
  f.Tap(0, 1);  // refused while the first turn still sounds
  EXPECT_EQ(Plays(SoundType::RotationTile), 1u);
}

}  // namespace
}  // namespace gh
