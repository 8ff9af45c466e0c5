// The rewarded-video manager over a scripted ad SDK: set-up, the checks at 0, 3 and 6
// seconds, the close action, every reward, and the flow controller's own requests.
#include <gtest/gtest.h>

#include "board/game_numbers.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/analytics_recorder.h"
#include "platform/log.h"
#include "scenes/dialog_scene.h"
#include "services/ads_manager.h"
#include "services/ads_settings.h"
#include "support/fake_ads.h"
#include "support/flow_views.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// A level in play, a loading panel on the flow controller and the manager.
struct AdsBench {
  // The panel is inactive and already handed to the flow views when BuildAdsManager runs.
  // DontDestroyOnLoad keeps it through f.Load and through the scene changes that some tests make,
  // so they can still read its state afterwards.
  explicit AdsBench(GameType game = GameType::Time, bool loadLevel = true) : f(game, 600) {
    f.engine.BeginBatch();
    panel = f.engine.CreateObject("LoadingAdsPanel");
    f.engine.DontDestroyOnLoad(panel);
    panel->SetActive(false);
    EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) { v.loadingPanel = panel; });
    ads = BuildAdsManager(f.engine);
    f.engine.EndBatch();
    if (loadLevel) {
      f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
      f.Frames(1);
    }
  }

  // Steps frames until `seconds` of real time have passed since the bench was made,
  // noting the moment of every availability check and every show.
  void RunUntil(double seconds) {
    // The limit is an absolute engine time, so callers add their own start to it. The slack of
    // 1e-6 keeps a clock that falls short of the limit by rounding alone from costing one more
    // frame.
    while (f.engine.time().unscaledTime < seconds - 1e-6) {
      f.Frames(1);
      Note();
    }
  }
  // Compares the SDK's counters with the lists and adds the current time for each event not yet
  // noted. An event is thus dated by the first Note after it, so a test calls Note itself right
  // after a request, before a frame moves the clock.
  void Note() {
    while (static_cast<int>(checkTimes.size()) < sdk.checks) checkTimes.push_back(f.engine.time().unscaledTime);
    while (static_cast<int>(showTimes.size()) < sdk.shows) showTimes.push_back(f.engine.time().unscaledTime);
  }

  // Members are built in this order and destroyed in reverse: the recorder and the SDK exist
  // before the fixture's engine and outlive it, along with the manager that lives in it.
  AnalyticsRecorder analytics;
  FakeAdsSdk sdk;
  LevelFixture f;
  SceneObject* panel = nullptr;
  ADSManager* ads = nullptr;
  std::vector<double> checkTimes;
  std::vector<double> showTimes;
};

// The bench's constructor has already built the manager, so the set-up counters can be read before
// any video is asked for.
TEST(AdsManager, SetsTheSdkUpOnceAndPassesPausesOn) {
  AdsBench b;
  EXPECT_EQ(ADSManager::instance.get(), b.ads);
  EXPECT_EQ(b.sdk.validations, 1);
  EXPECT_EQ(b.sdk.inits, 1);
  EXPECT_EQ(b.sdk.appKey, kPlaceholderAdsAppKey);
  // The expected list comes from default settings. The values are checked one by one first, then
  // the whole list is compared with what the SDK received, order included.
  const std::vector<std::pair<std::string, std::string>> meta = AdsSettings{}.metaData;
  ASSERT_EQ(meta.size(), 4u);
  EXPECT_EQ(meta[0].second, "false");
  EXPECT_EQ(meta[1].second, "false");
  EXPECT_EQ(meta[2].second, "false");
  EXPECT_EQ(meta[3].second, "IMAGE");
  EXPECT_EQ(b.sdk.metaData, meta);
  EXPECT_TRUE(b.sdk.handlers.opened && b.sdk.handlers.closed && b.sdk.handlers.rewarded && b.sdk.handlers.showFailed);

  // A second manager stays idle: the first keeps the instance and the SDK is not set up again.
  ADSManager* copy = b.f.engine.CreateObject("ADSManager2")->AddComponent<ADSManager>();
  EXPECT_EQ(ADSManager::instance.get(), b.ads);
  EXPECT_EQ(b.sdk.inits, 1);
  // Building again returns the manager that already exists instead of adding another.
  EXPECT_EQ(BuildAdsManager(b.f.engine), b.ads);

  b.f.engine.SetApplicationPaused(true);
  b.f.engine.SetApplicationPaused(false);
  EXPECT_EQ(b.sdk.pauses, (std::vector<bool>{true, false}));

  // The idle copy going away leaves the manager's handlers in place.
  b.f.engine.Destroy(copy->object());
  b.sdk.availableByDefault = true;
  b.ads->ShowRewardedVideo(Rewards::MoreStars, {});
  b.sdk.Watch();
  // The score starts at 0, so it equals the star value after one grant; a second grant would
  // double it.
  EXPECT_EQ(Progress().Score(), b.ads->StarsValue());
}

// Each case scripts the answers to the availability checks. With {false, false, true} the check at
// 0 s fails, the one at 3 s fails, and the one at 6 s finds a video and shows it, so the last
// check and the show share a time.
TEST(AdsManager, ChecksForAVideoAtZeroThreeAndSixSecondsAtMost) {
  struct Case {
    const char* name;
    std::deque<bool> availability;
    std::vector<double> checks;
    double shownAt;  // < 0: never
  };
  const std::vector<Case> cases = {
      {"video at once", {true}, {0}, 0},
      {"video at the third check", {false, false, true}, {0, 3, 6}, 6},
      {"no video", {false, false, false}, {0, 3, 6}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsBench b;
    b.sdk.availability = c.availability;
    b.sdk.availableByDefault = false;
    std::vector<std::string> log;
    LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    int closes = 0;
    // Starts at -1 so that a close action that never ran cannot pass for one that ran before any
    // show.
    int showsAtClose = -1;
    const double start = b.f.engine.time().unscaledTime;
    const int32_t hearts = Progress().Hearts();
    b.ads->ShowRewardedVideo(Rewards::MoreHearts, [&] {
      ++closes;
      showsAtClose = b.sdk.shows;
    });
    // The first check happens inside ShowRewardedVideo, so it is noted here at offset 0 rather
    // than one frame late.
    b.Note();
    EXPECT_TRUE(b.panel->activeSelf());
    EXPECT_TRUE(b.f.player->Held());
    // Running on to 12 s leaves room for a wrong fourth check at 9 s, which the size comparison
    // would catch.
    b.RunUntil(start + 12);
    // The sink writes to this pass's log, so it is put back before the ASSERT lines, which can
    // leave the test early.
    SetLogSink(previous);

    ASSERT_EQ(b.checkTimes.size(), c.checks.size());
    for (size_t i = 0; i < c.checks.size(); ++i) EXPECT_NEAR(b.checkTimes[i] - start, c.checks[i], 0.05) << i;
    // The count is back at 0 whether a video was found or not, so the next request does not
    // inherit used-up retries.
    EXPECT_EQ(b.ads->Retries(), 0);
    EXPECT_FALSE(b.ads->WaitingToRetry());
    if (c.shownAt >= 0) {
      ASSERT_EQ(b.showTimes.size(), 1u);
      EXPECT_NEAR(b.showTimes[0] - start, c.shownAt, 0.05);
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(showsAtClose, 0);  // the close action runs before the video starts
      EXPECT_TRUE(b.panel->activeSelf());  // until the video opens
      b.sdk.Opened();
      EXPECT_FALSE(b.panel->activeSelf());
      EXPECT_EQ(closes, 1);
    } else {
      EXPECT_TRUE(b.showTimes.empty());
      EXPECT_EQ(closes, 0);  // the dialog that asked stays open
      EXPECT_FALSE(b.panel->activeSelf());
      EXPECT_FALSE(b.f.player->Held());
      EXPECT_EQ(Progress().Hearts(), hearts);
      EXPECT_NE(std::find(log.begin(), log.end(), "Stop ad wait, return to the game"), log.end());
      // Three checks have two waits between them, after 0 s and after 3 s; the failed check at 6 s
      // stops instead of waiting.
      EXPECT_EQ(std::count(log.begin(), log.end(), "Wait reward ad 3 sec and retry"), 2);
    }
  }
}

// The second request, at 4 s, checks at once and takes over the count of 1 that the first one
// left. Its only retry comes 3 s later, at 7 s, and is the last.
TEST(AdsManager, ANewRequestWhileARetryIsPendingReplacesItAndContinuesTheCount) {
  AdsBench b;
  b.sdk.availableByDefault = false;
  const double start = b.f.engine.time().unscaledTime;
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, {});
  b.Note();
  b.RunUntil(start + 4);  // one retry made, at 3 s
  EXPECT_EQ(b.ads->Retries(), 1);
  b.ads->ShowRewardedVideo(Rewards::MoreStars, {});
  b.Note();
  b.RunUntil(start + 12);
  // The checks fall at 0, 3, 4 and 7 s. If the first request's retry had survived there would be
  // one more at 6 s, and if the count had started again, one more at 10 s.
  ASSERT_EQ(b.checkTimes.size(), 4u);
  EXPECT_NEAR(b.checkTimes[2] - start, 4, 0.05);
  EXPECT_NEAR(b.checkTimes[3] - start, 7, 0.05);  // the third check of the count: the last
  // The newer request's reward replaces the older one; the two do not add up.
  EXPECT_EQ(b.ads->PendingReward(), Rewards::MoreStars);
  EXPECT_FALSE(b.panel->activeSelf());
}

// The first request gets the scripted false and leaves a retry due at 3 s. The second finds a
// video by the default answer and shows it, and must cancel that retry: otherwise the run to 10 s
// would count a third check.
TEST(AdsManager, AVideoFoundEndsARetryThatIsStillPending) {
  AdsBench b;
  b.sdk.availability = {false};
  b.sdk.availableByDefault = true;
  const double start = b.f.engine.time().unscaledTime;
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, {});
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, {});  // the shop's button, pressed again
  b.Note();
  b.RunUntil(start + 10);
  EXPECT_EQ(b.sdk.shows, 1);
  EXPECT_EQ(b.sdk.checks, 2);
}

TEST(AdsManager, TheRewardArrivingAfterTheClosedEventIsStillGranted) {
  AdsBench b;
  int watched = 0;
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, {}, [&] { ++watched; });
  const int32_t hearts = Progress().Hearts();
  b.sdk.Opened();
  b.sdk.Closed();
  // Closing releases the player at once, but the reward and the completion action stay pending
  // until the reward event, as the two events can arrive in this order.
  EXPECT_FALSE(b.f.player->Held());
  EXPECT_EQ(Progress().Hearts(), hearts);
  EXPECT_EQ(watched, 0);
  b.sdk.Rewarded();
  EXPECT_EQ(Progress().Hearts(), hearts + b.ads->HeartsValue());
  EXPECT_FALSE(b.f.player->Held());
  EXPECT_EQ(watched, 1);
}

TEST(AdsManager, EveryRewardIsGrantedOnceTheVideoWasWatched) {
  struct Case {
    Rewards reward;
    std::function<void(AdsBench&)> check;
  };
  // Each check compares with the bench's starting state: 5 hearts, a score of 0 and a time
  // allowance of 600 seconds.
  const std::vector<Case> cases = {
      {Rewards::None,
       [](AdsBench& b) {
         EXPECT_EQ(Progress().Hearts(), 5);
         EXPECT_EQ(Progress().Score(), 0);
         EXPECT_FLOAT_EQ(b.f.player->State().timeAllowance, 600);
       }},
      {Rewards::MoreTime,
       [](AdsBench& b) {
         EXPECT_FLOAT_EQ(b.f.player->State().timeAllowance, 600 + kExtraTimeSeconds);
         EXPECT_TRUE(b.f.player->ExtraTaken());
       }},
      {Rewards::MoreHearts,
       [](AdsBench&) {
         EXPECT_EQ(Progress().Hearts(), 5 + kVideoHearts);
         // Reading the save back shows that the hearts were stored with the grant and not only
         // changed in memory.
         std::optional<DataHolder> saved = DataState().LoadSave();
         ASSERT_TRUE(saved);
         EXPECT_EQ(saved->hearts, 5 + kVideoHearts);
       }},
      {Rewards::MoreHeartsAndStartLevel,
       [](AdsBench& b) {
         EXPECT_EQ(Progress().Hearts(), 5 + kVideoHearts);
         // The hearts are there at once, but the scene change is looked for only after the next
         // frame.
         b.f.Frames(1);
         EXPECT_EQ(b.f.engine.activeSceneName(), "Garden3");
       }},
      {Rewards::MoreStars,
       [](AdsBench&) {
         EXPECT_EQ(Progress().Score(), kVideoStars);
         std::optional<DataHolder> saved = DataState().LoadSave();
         ASSERT_TRUE(saved);
         EXPECT_EQ(saved->score, kVideoStars);
       }},
      {Rewards::GetTip,
       [](AdsBench& b) {
         EXPECT_EQ(b.f.player->State().hintsUsed, 1);
         EXPECT_TRUE((b.f.player->State().hintsUsed > 0));
       }},
      {Rewards::RetryLevel,
       [](AdsBench& b) {
         EXPECT_EQ(b.f.Plays(SoundType::Reload), 1u);
         // The weak reference empties when the old player is destroyed, so an empty one together
         // with a live Player::instance means that the level was really rebuilt, not just reset.
         WeakRef<Player> before(b.f.player);
         b.f.Frames(1);
         EXPECT_FALSE(before);
         EXPECT_TRUE(Player::instance);
       }},
  };
  ASSERT_EQ(cases.size(), 7u);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reward));
    AdsBench b;
    b.f.engine.RegisterScene("Garden3", [](Engine& e) { e.CreateObject("Garden3Marker"); });
    // Set for each case, though only MoreHeartsAndStartLevel is expected to go to this level.
    b.f.gameController->flow().SetAfterADsLevel(LevelId{LevelType::Garden, 3});
    int watched = 0;
    b.ads->ShowRewardedVideo(c.reward, {}, [&] { ++watched; });
    EXPECT_TRUE(b.f.player->Held());
    b.sdk.Watch();
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(b.panel->activeSelf());
    // A reward can change the scene, so the hold is looked at only while there is a player.
    if (Player::instance) {
      EXPECT_FALSE(Player::instance->Held());
    }
    // Runs last because some checks step a frame and replace the scene that the lines above look
    // at.
    c.check(b);
  }
}

TEST(AdsManager, LevelRewardsAfterTheLevelHasEndedGrantNothing) {
  // These two rewards change the state of the current player, so they are the ones tried with the
  // player gone.
  for (Rewards reward : {Rewards::MoreTime, Rewards::GetTip}) {
    AdsBench b;
    b.f.engine.RegisterScene("Elsewhere", [](Engine& e) { e.CreateObject("Nothing"); });
    b.ads->ShowRewardedVideo(reward, {});
    b.sdk.Opened();
    // The scene is replaced between the video's opening and its reward, which leaves no player
    // when the reward arrives.
    b.f.engine.LoadSceneNow("Elsewhere");
    ASSERT_FALSE(Player::instance);
    b.sdk.Rewarded();  // nothing to add to, and nothing breaks
    b.sdk.Closed();
    EXPECT_FALSE(b.panel->activeSelf());
  }
}

TEST(AdsManager, TheCloseActionRunsOnceAndAFailedShowGrantsNothing) {
  AdsBench b;
  int closes = 0;
  int watched = 0;
  b.sdk.availableByDefault = true;
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, [&] { ++closes; }, [&] { ++watched; });
  EXPECT_EQ(closes, 1);
  b.sdk.Opened();
  // The close action was used up when the video was shown, so neither this call nor the failure
  // after it may run it again.
  b.ads->ExecuteHideMessage();
  b.sdk.ShowFailed();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(b.panel->activeSelf());
  EXPECT_FALSE(b.f.player->Held());

  // A failure before the video opened: the close action still runs, once; no reward
  // and no completion, even if a stray reward event follows.
  const int32_t hearts = Progress().Hearts();
  b.sdk.availability = {true};
  closes = 0;
  b.ads->ShowRewardedVideo(Rewards::None, [&] { ++closes; }, [&] { ++watched; });
  EXPECT_EQ(closes, 1);
  b.sdk.ShowFailed();
  EXPECT_EQ(closes, 1) << "the close action ran as the video was shown, and only then";
  b.sdk.Rewarded();
  EXPECT_EQ(watched, 0);
  EXPECT_EQ(Progress().Hearts(), hearts);
}

// The first check fails and the retry at 3 s finds the video, so 4 s is enough to reach the show.
// The action reads the hearts while it runs, and sees the new total only if the reward was granted
// before it.
TEST(AdsManager, TheCompletionActionSurvivesTheRetriesAndRunsAfterTheReward) {
  AdsBench b;
  b.sdk.availability = {false, true};
  const int32_t hearts = Progress().Hearts();
  int32_t heartsSeen = -1;
  b.ads->ShowRewardedVideo(Rewards::MoreHearts, {}, [&] { heartsSeen = Progress().Hearts(); });
  b.RunUntil(b.f.engine.time().unscaledTime + 4);
  ASSERT_EQ(b.sdk.shows, 1);
  b.sdk.Watch();
  EXPECT_EQ(heartsSeen, hearts + b.ads->HeartsValue());
}

TEST(AdsManager, FlowControllerRequestsPayByKindAndRunTheirActionOnceWatched) {
  struct Case {
    ADSType kind;
    GameType game;
    std::function<void(AdsBench&)> check;
  };
  // MoreTimeAndStepAds pays in whatever the game type limits: seconds in a Time game, moves in a
  // Step game. RewardedVideoAds pays one heart, 5 + 1 = 6.
  const std::vector<Case> cases = {
      {ADSType::RewardedVideoAds, GameType::Relax, [](AdsBench&) { EXPECT_EQ(Progress().Hearts(), 6); }},
      {ADSType::MoreTimeAndStepAds, GameType::Time,
       [](AdsBench& b) { EXPECT_FLOAT_EQ(b.f.player->State().timeAllowance, 600 + kExtraTimeSeconds); }},
      {ADSType::MoreTimeAndStepAds, GameType::Step,
       [](AdsBench& b) { EXPECT_EQ(b.f.player->State().moveAllowance, 10 + kExtraMoves); }},
      {ADSType::GetTipAds, GameType::Relax, [](AdsBench& b) { EXPECT_EQ(b.f.player->State().hintsUsed, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    AdsBench b(c.game);
    int actions = 0;
    b.f.gameController->flow().ShowRewardedVideo(c.kind, [&] { ++actions; });
    EXPECT_TRUE(b.panel->activeSelf());
    EXPECT_EQ(b.sdk.shows, 1);
    b.sdk.Opened();
    // This action waits for the reward, unlike a close action, which runs before the video starts.
    EXPECT_EQ(actions, 0);
    b.sdk.Rewarded();
    b.sdk.Closed();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(b.panel->activeSelf());
    c.check(b);
  }
}

// ---- settings ----

struct TempFile {
  // The name depends only on the process, so a second TempFile overwrites the first one's text;
  // finish with one before making the next. The unnamed stream closes at the end of its statement,
  // so the text is on disk when the constructor returns.
  explicit TempFile(const std::string& text) {
    path = std::filesystem::temp_directory_path() / ("gridhaven-ads-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << text;
  }
  // When two objects share the path, the second removal finds no file, which remove reports by
  // returning false rather than by throwing.
  ~TempFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
};

TEST(AdsSettings, DefaultsFileAndEnvironmentAndBadValuesNeverEchoed) {
  std::vector<std::string> log;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  // Answers null for every name, which keeps the real environment out of the test.
  const auto noEnv = [](const char*) -> const char* { return nullptr; };

  AdsSettings none = LoadAdsSettings(std::nullopt, noEnv);
  EXPECT_EQ(none.appKey, kPlaceholderAdsAppKey);
  EXPECT_EQ(none.metaData.size(), 4u);

  // The file's entries are merged into the four defaults by name: NetworkC_CacheFlag keeps its
  // place at index 3 with a new value, Extra is appended, and Bad is dropped because 3 is not a
  // string. That gives 4 + 1 = 5.
  TempFile file(R"({"appKey": "1a2B3c4D", "metaData": {"NetworkC_CacheFlag": "ALL", "Extra": "x", "Bad": 3}})");
  AdsSettings fromFile = LoadAdsSettings(file.path, noEnv);
  EXPECT_EQ(fromFile.appKey, "1a2B3c4D");
  ASSERT_EQ(fromFile.metaData.size(), 5u);
  EXPECT_EQ(fromFile.metaData[3], (std::pair<std::string, std::string>{"NetworkC_CacheFlag", "ALL"}));
  EXPECT_EQ(fromFile.metaData[4], (std::pair<std::string, std::string>{"Extra", "x"}));

  AdsSettings fromEnv = LoadAdsSettings(file.path, [](const char* name) -> const char* {
    return std::string(name) == kAdsAppKeyVariable ? "deadBEEF" : nullptr;
  });
  EXPECT_EQ(fromEnv.appKey, "deadBEEF");

  // A malformed key in the environment gives the placeholder, not the well-formed key from the
  // file.
  AdsSettings bad = LoadAdsSettings(file.path, [](const char*) -> const char* { return "secret-but-wrong"; });
  EXPECT_EQ(bad.appKey, kPlaceholderAdsAppKey);

  TempFile broken("{ not json");
  AdsSettings fallback = LoadAdsSettings(broken.path, noEnv);
  EXPECT_EQ(fallback.appKey, kPlaceholderAdsAppKey);
  EXPECT_EQ(fallback.metaData, AdsSettings{}.metaData);

  SetLogSink(previous);
  // Neither the rejected key nor the accepted one may show up in a log line.
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("secret-but-wrong"), std::string::npos) << line;
    EXPECT_EQ(line.find("1a2B3c4D"), std::string::npos) << line;
  }
  EXPECT_FALSE(log.empty());  // the faults were reported
}

}  // namespace
}  // namespace gh
