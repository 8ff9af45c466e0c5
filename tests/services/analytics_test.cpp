/*
 * Checks what the game reports to its analytics services, and how those services are set up. The
 * static calls of AnalyticsController and the start-up components go to whichever services are
 * installed for the process, so a test first creates an AnalyticsRecorder or installs a
 * DesktopAnalytics and keeps it alive through the calls. The recorded calls, or the lines of the
 * desktop file, are then compared as JSON objects with a service, an operation and its parameters.
 * The settings tests instead give the loader a temporary file and a made-up environment, and watch
 * the log for leaked keys.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/level_result.h"
#include "platform/analytics.h"
#include "platform/analytics_desktop.h"
#include "platform/analytics_recorder.h"
#include "platform/log.h"
#include "progress/analytics_controller.h"
#include "services/analytics_startup.h"

namespace gh {
namespace {

using nlohmann::json;

// The expected lists go through DescribeResources as well, so these tests pin the names and
// amounts and leave the JSON layout to that function.
json Resources(std::vector<std::pair<std::string, int64_t>> list) { return DescribeResources(list); }

// Name and duration are fixed. The stars and the score are separate inputs because they are
// reported separately: stars as levelStars, score as the earned Stars.
LevelResultData Result(bool isWin, int32_t stars, int32_t extraTime, int32_t tips = 0, int32_t score = 0) {
  LevelResultData r;
  r.isWin = isWin;
  r.levelName = "Garden 4";
  r.score = score;
  r.duration = 37;
  r.usedTips = tips;
  r.levelStars = stars;
  r.usedExtraTime = extraTime;
  return r;
}

// ---- level events -------------------------------------------------------------------------

TEST(AnalyticsLevelEvents, StartGoesToBothServicesUnderTheLevelName) {
  AnalyticsRecorder rec;
  AnalyticsController::StartLevelProgress(LevelResultName(kFirstLevel));
  // One call gives two records, the profile service's first, and the comparison covers their order
  // too.
  const std::vector<json> expected = {
      {{"service", "profile"}, {"operation", "StartProgression"}, {"parameters", {{"id", "Building 1"}}}},
      {{"service", "progression"},
       {"operation", "Progression"},
       {"parameters", {{"status", "start"}, {"name", "Building 1"}}}},
  };
  EXPECT_EQ(rec.calls(), expected);
}

// The first extra-time grant costs nothing and each further one costs 5 stars: 0 or 1 grants spend
// 0, 2 grants spend 5, and 4 grants spend 3 * 5 = 15. Tips are listed by number and add nothing to
// the stars spent.
TEST(AnalyticsLevelEvents, EndReportsSpentAndEarnedResources) {
  struct Case {
    const char* what;
    LevelResultData data;
    json spent;
    json earned;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"won with 3 stars, no extra time", Result(true, 3, 0, 0, 3),
       Resources({{"Extra Time", 0}, {"Tips", 0}, {"Stars", 0}}), Resources({{"levelStars", 3}, {"Stars", 3}}),
       "complete"},
      {"given up after two extra-time grants", Result(false, 0, 2, 1),
       Resources({{"Extra Time", 2}, {"Tips", 1}, {"Stars", 5}}), Resources({{"levelStars", 0}, {"Stars", 0}}),
       "fail"},
      {"one grant is free", Result(true, 1, 1, 1, 0), Resources({{"Extra Time", 1}, {"Tips", 1}, {"Stars", 0}}),
       Resources({{"levelStars", 1}, {"Stars", 0}}), "complete"},
      {"four grants", Result(true, 1, 4, 0, 1), Resources({{"Extra Time", 4}, {"Tips", 0}, {"Stars", 15}}),
       Resources({{"levelStars", 1}, {"Stars", 1}}), "complete"},
  };
  for (const auto& c : cases) {
    AnalyticsRecorder rec;
    AnalyticsController::EndLevelProgress(c.data);
    // The flush has to follow the end event, so that it covers that event.
    EXPECT_EQ(rec.Operations("profile"), (std::vector<std::string>{"EndProgression", "Flush"})) << c.what;
    auto ends = rec.Calls("profile", "EndProgression");
    ASSERT_EQ(ends.size(), 1u) << c.what;
    const json& p = ends[0]["parameters"];
    EXPECT_EQ(p["id"], "Garden 4") << c.what;
    EXPECT_EQ(p["duration"], 37) << c.what;
    EXPECT_EQ(p["success"], c.data.isWin) << c.what;
    EXPECT_EQ(p["spent"], c.spent) << c.what;
    EXPECT_EQ(p["earned"], c.earned) << c.what;
    // The score sent here is the level's stars, not the result's score; the third case tells them
    // apart, with 1 star and a score of 0.
    const json second = {{"service", "progression"},
                         {"operation", "Progression"},
                         {"parameters", {{"status", c.status}, {"name", "Garden 4"}, {"score", c.data.levelStars}}}};
    EXPECT_EQ(rec.Calls("progression"), std::vector<json>{second}) << c.what;
  }
}

// ---- player properties --------------------------------------------------------------------

TEST(AnalyticsPlayerProperties, DecreasesAtZeroSendNothing) {
  AnalyticsRecorder rec;
  AnalyticsController::ResetPlayerProperties();
  AnalyticsController::HeartsSet(5);
  AnalyticsController::StarsSet(0);
  // The second argument is the amount held before the change. With 5 hearts an increment of -1
  // goes out; with 0 or fewer nothing is sent.
  AnalyticsController::HeartsTaken(1, 5);
  AnalyticsController::HeartsTaken(1, 0);   // nothing: the game holds no heart to take
  AnalyticsController::HeartsTaken(1, -2);  // nothing
  AnalyticsController::HeartsAdded(3);
  AnalyticsController::StarsSpent(5, 0);  // nothing
  AnalyticsController::StarsAdded(7);
  AnalyticsController::StarsSpent(5, 7);
  AnalyticsController::ClueUsed();

  std::vector<std::string> seen;
  // Each call becomes one short line, with "=" before a value that was set and a bare number for a
  // change, so that the whole order can be compared at once.
  for (const auto& call : rec.calls()) {
    const json& p = call["parameters"];
    std::string line = call["operation"].get<std::string>();
    if (p.contains("name")) line += " " + p["name"].get<std::string>();
    if (p.contains("value")) line += " =" + p["value"].dump();
    if (p.contains("delta")) line += " " + p["delta"].dump();
    seen.push_back(line);
  }
  const std::vector<std::string> expected = {
      "ClearProperties",          "SetProperty Used Clues =0", "SetProperty Hearts =5",
      "SetProperty Stars =0",     "IncrementProperty Hearts -1", "IncrementProperty Hearts 3",
      "IncrementProperty Stars 7", "IncrementProperty Stars -5",  "IncrementProperty Used Clues 1"};
  EXPECT_EQ(seen, expected);
}

// ---- start-up components ------------------------------------------------------------------

TEST(AnalyticsStartup, OnlyTheFirstProfileStartupInitialises) {
  AnalyticsRecorder rec;
  ProfileAnalyticsSettings settings{"0f8fad5b-d9cb-469f-a165-70867728950e", "abcdefghijklmnopqrstuvwxyz012345", true};
  {
    // Both components live in an inner block so that their destruction can be observed: the
    // instance must be empty after it.
    ProfileAnalyticsStartup first(settings);
    ProfileAnalyticsStartup second(settings);
    first.OnCreate();
    second.OnCreate();
    EXPECT_EQ(ProfileAnalyticsStartup::instance(), &first);
    // A single Initialize shows that the second component did nothing, since its OnCreate ran as
    // well.
    EXPECT_EQ(rec.Operations("profile"), (std::vector<std::string>{"Initialize", "SetLogging"}));
    EXPECT_TRUE(rec.profile().logging());
    EXPECT_EQ(rec.Calls("profile", "Initialize")[0]["parameters"]["appId"], settings.appId);
  }
  EXPECT_EQ(ProfileAnalyticsStartup::instance(), nullptr);
}

TEST(AnalyticsStartup, SocialSdkActivatesOnCreateAndEveryResume) {
  // With initialisation deferred, the test decides when it completes, and can see that ActivateApp
  // waits for that moment.
  AnalyticsRecorder rec(/*deferSocialInitialization=*/true);
  SocialSdkStartup social;
  social.OnCreate();
  EXPECT_EQ(rec.Operations("social"), (std::vector<std::string>{"Initialize"}));
  ASSERT_TRUE(rec.social().CompleteInitialization());
  EXPECT_EQ(rec.Operations("social"), (std::vector<std::string>{"Initialize", "ActivateApp"}));

  social.OnApplicationPause(true);  // going to the background reports nothing
  // The SDK is initialised by now, so a resume activates it directly without a second Initialize.
  social.OnApplicationPause(false);
  EXPECT_EQ(rec.Operations("social"), (std::vector<std::string>{"Initialize", "ActivateApp", "ActivateApp"}));

  ProgressionAnalyticsStartup progression;
  progression.OnCreate();
  EXPECT_EQ(rec.Operations("progression"), (std::vector<std::string>{"Initialize"}));
}

TEST(AnalyticsStartup, SettingsComeFromFileThenEnvironmentAndBadValuesFallBack) {
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("gh-analytics-settings-{}", ::getpid());
  std::filesystem::create_directories(dir);
  const auto file = dir / kAnalyticsSettingsFileName;
  const std::string fileKey = "FILEKEYfilekey0123456789ABCDEFGH";
  const std::string envKey = "ENVKEYenvkey01234567890123456789";
  {
    std::ofstream out(file);
    out << json{{"appId", "0f8fad5b-d9cb-469f-a165-70867728950e"}, {"secretKey", fileKey}, {"activeLog", true}}.dump();
  }
  std::map<std::string, std::string> env;
  // Looks names up in env by reference, so entries added later are seen by the next load. An
  // absent name gives null, as getenv does.
  auto reader = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };

  std::vector<std::string> logged;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { logged.emplace_back(line); });

  auto none = LoadProfileAnalyticsSettings(std::nullopt, reader);
  EXPECT_EQ(none.appId, kPlaceholderAnalyticsAppId);
  EXPECT_EQ(none.secretKey, kPlaceholderAnalyticsSecretKey);
  EXPECT_FALSE(none.activeLog);

  auto fromFile = LoadProfileAnalyticsSettings(file, reader);
  EXPECT_EQ(fromFile.appId, "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(fromFile.secretKey, fileKey);
  EXPECT_TRUE(fromFile.activeLog);

  env[kAnalyticsSecretKeyVariable] = envKey;
  // The value "0" turns off the logging that the file turned on, so the environment wins even when
  // it switches something off.
  env[kAnalyticsLogVariable] = "0";
  auto fromEnv = LoadProfileAnalyticsSettings(file, reader);
  EXPECT_EQ(fromEnv.secretKey, envKey);
  EXPECT_FALSE(fromEnv.activeLog);

  const std::string badKey = "short-key-with-dashes";
  env[kAnalyticsSecretKeyVariable] = badKey;
  env[kAnalyticsAppIdVariable] = "not-a-guid";
  // Malformed values from the environment lead to the placeholders, although the file still holds
  // a well-formed id and key.
  auto bad = LoadProfileAnalyticsSettings(file, reader);
  EXPECT_EQ(bad.appId, kPlaceholderAnalyticsAppId);
  EXPECT_EQ(bad.secretKey, kPlaceholderAnalyticsSecretKey);

  {
    std::ofstream out(file);
    out << "{ not json";
  }
  // No environment reader is given here, and the file is not JSON; the load must still return the
  // defaults.
  auto broken = LoadProfileAnalyticsSettings(file, nullptr);
  EXPECT_EQ(broken.secretKey, kPlaceholderAnalyticsSecretKey);

  SetLogSink(previous);
  EXPECT_FALSE(logged.empty());
  // The key that was rejected and the two that were accepted must all stay out of the log.
  for (const auto& line : logged) {
    EXPECT_EQ(line.find(badKey), std::string::npos) << line;
    EXPECT_EQ(line.find(fileKey), std::string::npos) << line;
    EXPECT_EQ(line.find(envKey), std::string::npos) << line;
  }
  std::filesystem::remove_all(dir);
}

// The id is hexadecimal digits in groups of 8-4-4-4-12, in either case. The bad ones have a last
// group of 11, an x for the first dash, and the non-hex digit g. The key is 32 letters or digits:
// 26 + 6 passes, 26 + 5 is too short, and the last has the right length but ends in a dash.
TEST(AnalyticsStartup, FormsOfIdAndKey) {
  EXPECT_TRUE(IsAnalyticsAppId("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_FALSE(IsAnalyticsAppId("0f8fad5b-d9cb-469f-a165-70867728950"));
  EXPECT_FALSE(IsAnalyticsAppId("0f8fad5bxd9cb-469f-a165-70867728950e"));
  EXPECT_FALSE(IsAnalyticsAppId("0f8fad5b-d9cb-469f-a165-70867728950g"));
  EXPECT_TRUE(IsAnalyticsSecretKey("abcdefghijklmnopqrstuvwxyz012345"));
  EXPECT_FALSE(IsAnalyticsSecretKey("abcdefghijklmnopqrstuvwxyz01234"));
  EXPECT_FALSE(IsAnalyticsSecretKey("abcdefghijklmnopqrstuvwxyz01234-"));
}

// ---- the desktop services -----------------------------------------------------------------

TEST(AnalyticsDesktop, WritesOneLinePerCallAndNeverTheKey) {
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("gh-analytics-desktop-{}", ::getpid());
  // The desktop service appends, so lines left over from an earlier run would break the exact
  // comparison below.
  std::filesystem::remove_all(dir);
  const std::string key = "SECRETsecret0123456789abcdefABCD";
  {
    // The nested folder does not exist yet, so the service has to create it. Being declared first,
    // the service also outlives the two start-up components.
    DesktopAnalytics desktop(dir / "nested");
    desktop.Install();
    ProfileAnalyticsStartup startup({"0f8fad5b-d9cb-469f-a165-70867728950e", key, false});
    startup.OnCreate();
    SocialSdkStartup social;
    social.OnCreate();
    AnalyticsController::StartLevelProgress("Mining 2");
    LevelResultData result = Result(true, 2, 0);
    result.levelName = "Mining \"2\"\nline";  // quotes and line breaks stay inside one line
    AnalyticsController::EndLevelProgress(result);
    EXPECT_EQ(desktop.file(), dir / "nested" / kAnalyticsFileName);
  }
  // Uninstalled with its owner: calls go to the silent services again.
  AnalyticsController::StartLevelProgress("after");

  std::ifstream in(dir / "nested" / kAnalyticsFileName, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  EXPECT_EQ(text.find(key), std::string::npos);
  EXPECT_EQ(text.find("after"), std::string::npos);

  std::vector<std::string> ops;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Each line is parsed by itself, so a raw line break inside a value would split the record and
    // make the parse throw.
    json call = json::parse(line);
    ops.push_back(call["service"].get<std::string>() + "." + call["operation"].get<std::string>());
    if (call["operation"] == "EndProgression") {
      EXPECT_EQ(call["parameters"]["id"], "Mining \"2\"\nline");
    }
  }
  const std::vector<std::string> expected = {
      "profile.Initialize",       "profile.SetLogging",  "social.Initialize",       "social.ActivateApp",
      "profile.StartProgression", "progression.Progression", "profile.EndProgression", "profile.Flush",
      "progression.Progression"};
  EXPECT_EQ(ops, expected);
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsDesktop, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("gh-analytics-blocked-{}", ::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A directory where the file should be: every append fails.
  std::filesystem::create_directories(dir / kAnalyticsFileName);
  std::vector<std::string> warnings;
  // Only warnings are kept, since the test counts the report and other log levels do not matter to
  // it.
  LogSink previous = SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  {
    DesktopAnalytics desktop(dir);
    desktop.Install();
    // Each call reports to both the profile and the progression service, so several writes fail,
    // yet only one warning may come out.
    for (int i = 0; i < 3; ++i) AnalyticsController::StartLevelProgress("Factory 1");
  }
  // Put back after the service is destroyed, so that a warning raised during its destruction would
  // be counted too.
  SetLogSink(previous);
  EXPECT_EQ(warnings.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh
