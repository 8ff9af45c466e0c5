/*
 * Plays short clips through AudioSource and checks what reaches a headless device, which records
 * each start, stop and change with its time. The fixture steps the engine in quarter seconds, and
 * the clips it plays have lengths that end exactly on such steps, so the tests can tell the step
 * where a sound is still playing from the one where it is over. Clips whose samples come from a
 * worker are held back with a promise to show which calls wait for them. The last test compares
 * the 16-bit and float forms.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/headless/headless_audio.h"

namespace gh {
namespace {

using Kind = HeadlessAudioDevice::Event::Kind;

// A clip `seconds` long at 100 frames a second, so lengths and steps are exact.
AudioClipPtr Clip(const std::string& name, double seconds, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 100;
  c->channels = channels;
  // The length counts frames and each frame holds one sample per channel: 0.5 s in stereo is 50 *
  // 2 = 100 samples. Zero seconds gives an empty clip.
  c->samples.assign(static_cast<size_t>(seconds * 100) * static_cast<size_t>(channels), 0.1f);
  return c;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  Engine engine;
  HeadlessAudioDevice device;
  // Members are built in the order of declaration, so the engine must stay above this line, which
  // already uses it.
  AudioSource* source = engine.CreateObject("sfx")->AddComponent<AudioSource>();
  void Advance(double seconds) {
    // 0.25 is exact in binary, so the sum does not drift: Advance(0.5) is exactly two steps. A
    // length between steps is rounded up.
    for (double t = 0; t < seconds; t += 0.25) engine.Step(0.25f);
  }
};

TEST_F(AudioSourceTest, OneShotsMixAndPlayingEndsExactlyWithTheLongest) {
  auto tap = Clip("tap", 0.5), win = Clip("win", 1.0);
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(tap, 0.2f);
  source->PlayOneShot(win, 0.2f);
  source->PlayOneShot(tap, 0.2f);
  // The same clip started twice sounds as two separate voices.
  EXPECT_EQ(device.Sounding().size(), 3u);
  EXPECT_FLOAT_EQ(device.events[0].volume, 0.2f);
  Advance(0.5);  // both taps are over, the win still sounds
  EXPECT_EQ(device.Sounding().size(), 1u);
  EXPECT_TRUE(source->isPlaying());
  engine.Step(0.25f);
  EXPECT_TRUE(source->isPlaying());
  engine.Step(0.25f);  // exactly 1 s after the start
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device.PlayCount("tap"), 2u);
  EXPECT_EQ(device.PlayCount("win"), 1u);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndLoopsUntilStopped) {
  source->clip = Clip("music", 0.5, 2);
  source->loop = true;
  source->Play();
  Advance(0.25);
  source->Play();  // the same clip again: from the beginning
  Advance(10);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Play, stop, play, stop. Going round the loop for 10 s, twenty passes of the clip, adds no
  // events of its own.
  ASSERT_EQ(device.events.size(), 4u);
  EXPECT_EQ(device.events[0].kind, Kind::Play);
  EXPECT_EQ(device.events[1].kind, Kind::Stop);
  EXPECT_EQ(device.events[1].time, 0.25);
  EXPECT_EQ(device.events[2].kind, Kind::Play);
  EXPECT_EQ(device.events[2].time, 0.25);
  EXPECT_TRUE(device.events[2].loop);
  EXPECT_EQ(device.events[3].kind, Kind::Stop);
}

TEST_F(AudioSourceTest, PlayKeepsOneShotsAndStopEndsEverything) {
  source->clip = Clip("music", 5);
  source->PlayOneShot(Clip("tap", 1));
  source->Play();
  EXPECT_EQ(device.Sounding().size(), 2u);
  // Replaces the voice of the clip and leaves the tap alone, so the count stays at two.
  source->Play();
  EXPECT_EQ(device.Sounding().size(), 2u);
  source->Stop();
  EXPECT_TRUE(device.Sounding().empty());
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AMutedSourcePlaysSilentlyAndUnmutesWhatIsSounding) {
  source->SetMute(true);
  source->PlayOneShot(Clip("tap", 1), 0.2f);
  EXPECT_TRUE(device.events.back().mute);
  EXPECT_TRUE(source->isPlaying());  // silent, but sounding as far as the game can tell
  source->SetMute(false);
  // The sounding voice is changed in place and not restarted, so it keeps its position.
  ASSERT_EQ(device.events.back().kind, Kind::Change);
  EXPECT_FALSE(device.events.back().mute);
  EXPECT_FLOAT_EQ(device.events.back().volume, 0.2f);
  source->SetVolume(0.5f);
  // The source volume multiplies the scale given to PlayOneShot: 0.5 * 0.2 = 0.1.
  EXPECT_FLOAT_EQ(device.events.back().volume, 0.1f);  // one-shots keep their scale
}

TEST_F(AudioSourceTest, PausingHoldsTheClock) {
  source->PlayOneShot(Clip("tap", 0.5));
  engine.Step(0.25f);
  device.SetPaused(true);
  // The engine runs on for 5 s, but the paused device still owes the tap its last 0.25 s, which
  // the single step after resuming uses up.
  Advance(5);
  EXPECT_TRUE(source->isPlaying());
  device.SetPaused(false);
  EXPECT_TRUE(source->isPlaying());
  engine.Step(0.25f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HidingOrDestroyingTheObjectStopsItsSounds) {
  source->clip = Clip("music", 1);
  // A looping clip does not end by itself, so silence below can only come from hiding or
  // destroying the object.
  source->loop = true;
  source->Play();
  source->object()->SetActive(false);
  EXPECT_TRUE(device.Sounding().empty());
  source->object()->SetActive(true);
  source->Play();
  engine.Destroy(source->object());
  EXPECT_TRUE(device.Sounding().empty());
}

TEST_F(AudioSourceTest, NothingToPlayLeavesTheSourceSilent) {
  source->Play();                            // no clip
  source->PlayOneShot(nullptr);
  source->PlayOneShot(Clip("empty", 0));     // no samples
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device.events.empty());
}

TEST_F(AudioSourceTest, DeferredClipsLoopAtOnceAndOneShotsWaitForTheirSamples) {
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  auto music = MakeDeferredAudioClip("music", 100, 1, [released] {
    released.wait();
    return std::vector<int16_t>(50, 7);
  });
  EXPECT_FALSE(music->ready());
  source->clip = music;
  source->loop = true;
  // The worker is blocked until go is set further down, so a Play that waited for samples would
  // hang the test here.
  source->Play();  // does not wait for the worker
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(device.PlayCount("music"), 1u);
  go.set_value();
  music->WaitReady();
  EXPECT_TRUE(music->ready());
  EXPECT_EQ(music->frameCount(), 50u);
  EXPECT_EQ(music->pcm16[3], 7);

  AudioSource* sfx = engine.CreateObject("sfx2")->AddComponent<AudioSource>();
  sfx->PlayOneShot(MakeDeferredAudioClip("tap", 100, 1, [] { return std::vector<int16_t>(25, 1); }));
  engine.Step(0.25f);
  EXPECT_FALSE(sfx->isPlaying());  // exactly its 0.25 s
  // The exception stays inside the clip: the one-shot returns normally and leaves the source
  // silent.
  auto broken = MakeDeferredAudioClip("broken", 100, 1, []() -> std::vector<int16_t> { throw std::runtime_error("no"); });
  sfx->PlayOneShot(broken);
  EXPECT_FALSE(sfx->isPlaying());
}

TEST(AudioClipForms, SixteenBitAndFloatClipsLastTheSame) {
  // 64000 samples over 2 channels are 32000 frames, which is one second at this rate. A sample of
  // -16384 reads as -16384 / 32768 = -0.5.
  auto pcm = MakeAudioClip("music", 32000, 2, std::vector<int16_t>(64000, -16384));
  EXPECT_EQ(pcm->frameCount(), 32000u);
  EXPECT_DOUBLE_EQ(pcm->LengthSeconds(), 1.0);
  EXPECT_FLOAT_EQ(pcm->Sample(5), -0.5f);
  EXPECT_DOUBLE_EQ(Clip("f", 1.0, 2)->LengthSeconds(), 1.0);
}

}  // namespace
}  // namespace gh
