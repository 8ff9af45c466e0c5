// The desktop's rewarded videos: availability by mode, a video played as a countdown
// panel with its events raised from the main loop, refusals, and the whole road from
// the ad manager through the provider to the reward in each --ads mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads_desktop.h"
#include "platform/analytics_recorder.h"
#include "platform/engine.h"
#include "platform/launch_settings.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progress/game_manager.h"
#include "scenes/dialog_scene.h"
#include "services/ads_manager.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// The provider alone on an engine, with every event it raises noted with its frame.
struct ProviderBench {
  // The mode is set here because a new provider otherwise takes it from the launch settings. The
  // handlers capture this bench, so it must stay where it was built and not be copied or moved.
  ProviderBench() {
    provider = engine.CreateObject("Ads")->AddComponent<DesktopAdsProvider>();
    provider->mode = AdsAvailability::Available;
    AdsHandlers h;
    h.opened = [this] { Note("opened"); };
    h.rewarded = [this](const std::string&) { Note("rewarded"); };
    h.closed = [this] { Note("closed"); };
    h.showFailed = [this](const std::string&) { Note("failed"); };
    provider->SetHandlers(h);
    provider->Init("0a1b2c3d", AdUnit::RewardedVideo);
  }
  // Notes an event as its name and frame, for example "opened@1". At() builds the same string for
  // the current frame, so a match proves the event was raised in the frame just run and not
  // earlier.
  void Note(const char* what) { events.push_back(std::string(what) + "@" + std::to_string(engine.time().frameCount)); }
  // Ten steps make one second here, which keeps the countdown sums below short.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.1f);
  }
  std::string At(const char* what) const { return std::string(what) + "@" + std::to_string(engine.time().frameCount); }

  Engine engine;
  DesktopAdsProvider* provider = nullptr;
  std::vector<std::string> events;
};

TEST(DesktopAds, AvailabilityFollowsTheMode) {
  struct Case {
    AdsAvailability mode;
    std::vector<bool> answers;
  };
  const std::vector<Case> cases = {
      {AdsAvailability::Available, {true, true, true, true}},
      {AdsAvailability::Unavailable, {false, false, false, false}},
      {AdsAvailability::Flaky, {false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdsAvailabilityName(c.mode)));
    ProviderBench b;
    b.provider->mode = c.mode;
    std::vector<bool> answers;
    // In the flaky mode asking changes the answer: it alternates and starts with no, so the number
    // of calls matters.
    for (size_t i = 0; i < c.answers.size(); ++i) answers.push_back(b.provider->IsRewardedVideoAvailable());
    EXPECT_EQ(answers, c.answers);
  }
  // The launch setting is what a provider starts with.
  const AdsAvailability saved = LaunchSettings::Current().ads;
  LaunchSettings::Current().ads = AdsAvailability::Flaky;
  EXPECT_EQ(DesktopAdsProvider().mode, AdsAvailability::Flaky);
  LaunchSettings::Current().ads = saved;
}

TEST(DesktopAds, AVideoCountsDownThenClosesWithTheRewardFirst) {
  ProviderBench b;
  b.provider->videoSeconds = 5;
  ASSERT_TRUE(b.provider->IsRewardedVideoAvailable());
  b.provider->ShowRewardedVideo();
  EXPECT_TRUE(b.events.empty());  // never from inside the call
  ASSERT_NE(b.provider->panel(), nullptr);
  EXPECT_TRUE(b.provider->panel()->activeSelf());
  EXPECT_FALSE(b.provider->IsRewardedVideoAvailable());  // one at a time
  b.Frames(1);
  EXPECT_EQ(b.events, (std::vector<std::string>{b.At("opened")}));
  EXPECT_EQ(b.provider->panel()->FindDescendant("AdsVideoCountdown")->GetComponent<Text>()->text, "5");

  // No skipping: the close button is not there while the video runs.
  b.Frames(20);
  // Twenty steps of 0.1 take 2 seconds off 5. The frame that raised "opened" took nothing off, or
  // 2.9 would be left.
  EXPECT_NEAR(b.provider->remainingSeconds(), 3, 1e-4);
  EXPECT_FALSE(b.provider->closeButton()->IsInteractable());
  EXPECT_FALSE(b.provider->closeButton()->Press());
  // Three seconds are thirty steps; one more makes up for rounding in the summed floats.
  b.Frames(31);
  EXPECT_TRUE(b.provider->finished());
  EXPECT_FALSE(b.provider->panel()->FindDescendant("AdsVideoCountdown")->activeSelf());
  ASSERT_EQ(FindPressableButton(b.engine, "AdsVideoClose"), b.provider->closeButton());
  // The video has run out, yet nothing new was raised: the reward waits until the player presses
  // close.
  EXPECT_EQ(b.events.size(), 1u);

  ASSERT_TRUE(b.provider->closeButton()->Press());
  b.Frames(1);
  // Both events fall in the same frame, the reward before the closing, so a listener that cleans
  // up on "closed" has already been paid. The first entry is reused because At() only knows the
  // current frame.
  EXPECT_EQ(b.events, (std::vector<std::string>{b.events[0], b.At("rewarded"), b.At("closed")}));
  EXPECT_FALSE(b.provider->panel()->activeSelf());
  EXPECT_FALSE(b.provider->showing());

  // The next video starts from the full length again.
  b.provider->ShowRewardedVideo();
  b.Frames(1);
  EXPECT_NEAR(b.provider->remainingSeconds(), 5, 1e-4);
  EXPECT_FALSE(b.provider->finished());
}

TEST(DesktopAds, ShowingWithoutAVideoFailsOnTheNextFrame) {
  ProviderBench b;
  b.provider->mode = AdsAvailability::Unavailable;
  b.provider->ShowRewardedVideo();
  EXPECT_TRUE(b.events.empty());
  b.Frames(1);
  EXPECT_EQ(b.events, (std::vector<std::string>{b.At("failed")}));

  // A second show over a running video fails the same way; the first plays on.
  b.events.clear();
  b.provider->mode = AdsAvailability::Available;
  b.provider->ShowRewardedVideo();
  b.provider->ShowRewardedVideo();
  b.Frames(1);
  // Both shows were asked for before the frame ran, so their events arrive together in the order
  // of the calls.
  EXPECT_EQ(b.events, (std::vector<std::string>{b.At("opened"), b.At("failed")}));
  EXPECT_TRUE(b.provider->showing());
}

TEST(DesktopAds, APauseHoldsTheCountdown) {
  ProviderBench b;
  b.provider->ShowRewardedVideo();
  // One frame to open and ten that count, so one second is gone before the pause.
  b.Frames(11);
  const float left = b.provider->remainingSeconds();
  b.provider->OnApplicationPause(true);
  b.Frames(100);
  // A hundred frames would be ten seconds of countdown; while paused they take off nothing.
  EXPECT_FLOAT_EQ(b.provider->remainingSeconds(), left);
  b.provider->OnApplicationPause(false);
  b.Frames(10);
  EXPECT_NEAR(b.provider->remainingSeconds(), left - 1, 1e-4);
}

TEST(DesktopAds, TheApplicationKeyIsNeverLogged) {
  std::vector<std::string> log;
  // The sink writes to the local list by reference, so the previous sink has to be back before
  // that list goes away.
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  {
    // The bench has a block of its own, so whatever its teardown logs is caught as well.
    ProviderBench b;
    b.provider->ValidateIntegration();
    b.provider->Init("9f8e7d6c", AdUnit::RewardedVideo);
    b.provider->SetMetaData("NetworkA_ChildDirected", "false");
  }
  SetLogSink(previous);
  for (const std::string& line : log) EXPECT_EQ(line.find("9f8e7d6c"), std::string::npos) << line;
}

// The manager with the provider that BuildAdsManager installs, as the game runs it.
TEST(DesktopAds, TheManagerPaysOutThroughTheProviderInEveryMode) {
  struct Case {
    AdsAvailability mode;
    double shownAt;  // seconds after the request; < 0: never
  };
  const AdsAvailability saved = LaunchSettings::Current().ads;
  // In the flaky mode the first answer is no and the next is yes, so the video starts only with
  // the manager's later try, about three seconds after the request.
  for (Case c : {Case{AdsAvailability::Available, 0}, Case{AdsAvailability::Flaky, 3},
                 Case{AdsAvailability::Unavailable, -1}}) {
    SCOPED_TRACE(std::string(AdsAvailabilityName(c.mode)));
    LaunchSettings::Current().ads = c.mode;
    // Declared outside the fixture's block, so it outlives the engine and the services that may
    // still report to it.
    AnalyticsRecorder analytics;
    {
      LevelFixture f;
      ADSManager* ads = BuildAdsManager(f.engine);
      auto* provider = f.engine.FindComponent<DesktopAdsProvider>(/*includeInactive=*/true);
      ASSERT_NE(provider, nullptr);
      EXPECT_EQ(CurrentAdsSdk(), static_cast<AdsSdk*>(provider));
      EXPECT_EQ(ads->Sdk(), provider);
      EXPECT_TRUE(provider->initialized());
      EXPECT_EQ(provider->metaData().size(), 4u);
      f.Frames(1);

      const int32_t hearts = Progress().Hearts();
      int closes = 0;
      const double start = f.engine.time().unscaledTime;
      ads->ShowRewardedVideo(Rewards::MoreHearts, [&] { ++closes; });
      double shownAt = -1;
      // Stops when the video has played out, or after 12 seconds. In the unavailable mode nothing
      // ever finishes, so the whole 12 seconds pass and show that no late video turns up.
      while (f.engine.time().unscaledTime - start < 12 && !provider->finished()) {
        f.Frames(1);
        if (shownAt < 0 && provider->showing()) shownAt = f.engine.time().unscaledTime - start;
      }
      if (c.shownAt < 0) {
        EXPECT_LT(shownAt, 0);
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(Progress().Hearts(), hearts);
      } else {
        // The provider opens a video on the frame after the call, hence the extra sixtieth; the
        // tolerance is three frames.
        EXPECT_NEAR(shownAt, c.shownAt + 1.0 / 60, 0.05);
        // The callback has run although the close button is not pressed yet, while the hearts
        // checked below change only after that press. The two must not be taken for the same
        // moment.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(provider->panel()->FindDescendant("AdsVideoCaption")->GetComponent<Text>()->text,
                  LocalizedText("VideoPlaying"));
        Button* close = FindPressableButton(f.engine, "AdsVideoClose");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(Progress().Hearts(), hearts);
        close->Press();
        f.Frames(1);
        EXPECT_EQ(Progress().Hearts(), hearts + ads->HeartsValue());
      }
    }
    // Checked after the fixture's block: a pointer left behind here would lead the next user of
    // the SDK to a destroyed provider.
    EXPECT_EQ(CurrentAdsSdk(), nullptr);  // the provider went with its engine
  }
  LaunchSettings::Current().ads = saved;
}

}  // namespace
}  // namespace gh
