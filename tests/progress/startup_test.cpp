// The root object's start-up: first run, load path, the refill for the time the game was
// closed, and a damaged save file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/analytics_recorder.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_device.h"
#include "platform/log.h"
#include "platform/custom_prefs.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/save_file.h"
#include "support/clock_zones.h"
#include "support/temp_data_dir.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using testing::TempDataDir;

const DateTime kSaved(2026, 3, 14, 12, 0, 0, DateTimeKind::Utc);

class StartUp : public ::testing::Test {
 protected:
  StartUp() : clock(kSaved) { Device::SetCurrent(&device); }
  ~StartUp() override { Device::SetCurrent(nullptr); }

  // A game that was played before: this state saved at kSaved. What a new process then starts
  // with is the GameManager's own state, loaded from the file.
  static DataState SavedGame(int32_t hearts, TimeSpan timer) {
    DataState saved;
    testing::EditProgress(saved, [&](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) h.levelStars[t] = {};
      h.isSectionOpen[LevelType::Building] = true;
      h.hearts = hearts;
      h.score = 7;
      h.regenHeartsTimer = timer;
      h.tutorial = true;
    });
    saved.SaveData();
    CustomPrefs::SetBool("FirstPlay", true);
    return saved;
  }

  static std::optional<DataHolder> DecodeDataHolderFile() {
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(SaveFilePath());
    if (!bytes) return std::nullopt;
    return DecodeDataHolder(*bytes);
  }

  // A save of 3 hearts as the backup, and a damaged save file of 4 hearts in front of it.
  void DamagedSaveWithAGoodBackup() {
    DataState saved = SavedGame(3, TimeSpan::FromMinutes(20));
    saved.SetHearts(4, false);
    saved.SaveData();
    { std::ofstream(SaveFilePath(), std::ios::binary | std::ios::trunc) << "not a save"; }
  }

  // Starts the game and returns the lines logged at `least` or above.
  std::vector<std::string> StartLogging(LogLevel least) {
    std::vector<std::string> lines;
    auto previous = SetLogSink([&](LogLevel level, std::string_view line) {
      if (level >= least) lines.emplace_back(line);
    });
    Start();
    SetLogSink(previous);
    return lines;
  }

  GameManager* Start() {
    engine.BeginBatch();
    auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    engine.EndBatch();
    return gm;
  }

  TempDataDir data;
  HeadlessDevice device;
  ScopedFrozenClock clock;
  AnalyticsRecorder analytics;
  Engine engine;
};

TEST_F(StartUp, FirstRunMakesTheStartingStateAndSavesItBeforeSettingTheFlag) {
  Start();
  EXPECT_EQ(Progress().Hearts(), 5);
  EXPECT_EQ(Progress().Score(), 0);
  for (LevelType t : kAllLevelTypes) {
    EXPECT_EQ(Progress().MaxLevelOpen(t), 0);
    EXPECT_EQ(Progress().IsSectionOpen(t), t == LevelType::Building);
    EXPECT_TRUE(Progress().StarsOf(t).empty());
  }
  EXPECT_EQ(Progress().RegenHeartsTimer(), TimeSpan::FromMinutes(30));
  EXPECT_EQ(Progress().MoreStepAndTimeAccess(), Clock::Now() - TimeSpan::FromHours(2));
  EXPECT_TRUE(CustomPrefs::GetBool("FirstPlay"));
  EXPECT_EQ(PreferenceStore::Current().GetString("Language"), "English");
  EXPECT_TRUE(std::filesystem::exists(SaveFilePath()));
  EXPECT_TRUE(device.NeverSleep());
  // The player profile starts clean, with hints at 0 and the starting hearts and stars.
  auto ops = analytics.Operations("profile");
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[0], "ClearProperties");
  EXPECT_EQ(analytics.Calls("profile", "SetProperty").size(), 3u);
  EXPECT_EQ(LocalizedText("Play"), "Play");
}

struct RefillCase {
  const char* name;
  int32_t hearts;
  TimeSpan timer;
  TimeSpan closed;
  int32_t wantHearts;
  TimeSpan wantTimer;
};

class Refill : public StartUp, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(Refill, HeartsAndTimerAfterTheTimeClosed) {
  const RefillCase& c = GetParam();
  SavedGame(c.hearts, c.timer);
  Clock::Advance(c.closed);
  Start();
  EXPECT_EQ(Progress().Hearts(), c.wantHearts);
  EXPECT_EQ(Progress().RegenHeartsTimer(), c.wantTimer);
  EXPECT_EQ(Progress().Score(), 7);
  EXPECT_TRUE(Progress().TutorialDone());
}

TimeSpan M(double minutes) { return TimeSpan::FromMinutes(minutes); }
INSTANTIATE_TEST_SUITE_P(
    Examples, Refill,
    ::testing::Values(
        RefillCase{"twentyFiveMinutes", 2, M(10), M(25), 3, M(15)},
        RefillCase{"seventyMinutes", 2, M(10), M(70), 5, M(30)},
        RefillCase{"longerThanFull", 2, M(10), TimeSpan::FromHours(30), 5, M(30)},
        RefillCase{"thirtySeconds", 4, M(1), TimeSpan::FromSeconds(30), 4, TimeSpan::FromSeconds(30)},
        RefillCase{"timerClampedFirst", 3, M(45), TimeSpan::Zero(), 3, M(30)},
        RefillCase{"fullStaysAsSaved", 5, M(12), TimeSpan::FromHours(3), 5, M(12)},
        RefillCase{"clockSetBack", 2, M(10), -M(50), 2, M(10)},
        // The current heart completes exactly as the game starts: the next one has just
        // begun, so a whole heart's time is left, not none.
        RefillCase{"exactlyOneHeart", 2, M(10), M(10), 3, M(30)},
        // Hearts a file can hold but the game cannot are brought to 0 before the refill.
        RefillCase{"heartsBelowZero", INT32_MIN, M(10), M(70), 3, M(30)},
        RefillCase{"timerBelowZero", 2, -M(10), M(25), 3, M(5)}),
    [](const auto& info) { return std::string(info.param.name); });

// Saved at 01:40 EDT, started half an hour later at 01:10 EST: the refill counts the half
// hour that passed, not the half hour the local clock went back.
TEST_F(StartUp, TheRefillCountsTheTimeThatPassedAcrossTheClocksGoingBack) {
  Clock::FreezeInZone(DateTime(2026, 11, 1, 5, 40, 0, DateTimeKind::Utc), testing::NewYorkFall2026);
  SavedGame(3, M(20));
  Clock::Advance(M(30));
  Start();
  EXPECT_EQ(Progress().Hearts(), 4);
  EXPECT_EQ(Progress().RegenHeartsTimer(), M(20));
}

TEST_F(StartUp, DamagedSaveFallsBackToTheBackupAndSaysSo) {
  DamagedSaveWithAGoodBackup();
  const std::vector<std::string> errors = StartLogging(LogLevel::Warning);
  EXPECT_EQ(Progress().Hearts(), 3) << "the backup's state";
  EXPECT_EQ(Progress().Score(), 7);
  EXPECT_FALSE(errors.empty());
}

TEST_F(StartUp, NoReadableSaveAlthoughPlayedBeforeTakesTheFirstRunPath) {
  CustomPrefs::SetBool("FirstPlay", true);
  std::filesystem::create_directories(DataDirectory());
  { std::ofstream(SaveFilePath(), std::ios::binary) << "\x00\x01\x02garbage"; }
  const std::vector<std::string> errors = StartLogging(LogLevel::Error);
  EXPECT_EQ(Progress().Hearts(), 5);
  EXPECT_TRUE(Progress().IsSectionOpen(LevelType::Building));
  EXPECT_FALSE(errors.empty());
  // The damaged file was kept aside, not overwritten.
  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(DataDirectory()))
    if (entry.path().filename().string().find("bad") != std::string::npos) keptAside = true;
  EXPECT_TRUE(keptAside);
}

// The first-run flag lives in the preferences, the progress in the save file: a player whose
// preferences were lost is a returning player, and the save is neither replaced nor rotated out.
TEST_F(StartUp, AReadableSaveWithoutTheFlagIsAReturningPlayer) {
  DataState played = SavedGame(3, TimeSpan::FromMinutes(20));
  played.SetScore(33, false);
  played.SaveData();  // the first save is now the backup
  const std::vector<uint8_t> saved = *ReadWholeFile(SaveFilePath());
  const std::vector<uint8_t> backup = *ReadWholeFile(BackupPath(SaveFilePath()));
  data.prefs.DeleteAll();
  const std::vector<std::string> warnings = StartLogging(LogLevel::Warning);
  EXPECT_EQ(Progress().Score(), 33);
  EXPECT_TRUE(Progress().TutorialDone());
  EXPECT_TRUE(CustomPrefs::GetBool("FirstPlay")) << "the flag is restored";
  EXPECT_EQ(PreferenceStore::Current().GetString("Language"), "English") << "and the language chosen again";
  EXPECT_EQ(*ReadWholeFile(SaveFilePath()), saved);
  EXPECT_EQ(*ReadWholeFile(BackupPath(SaveFilePath())), backup);
  bool said = false;
  for (const std::string& line : warnings) said = said || line.find("returning player") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_TRUE(analytics.Calls("profile", "ClearProperties").empty()) << "no first run";
}

// Only its backup is readable: still a returning player.
TEST_F(StartUp, AReadableBackupWithoutTheFlagIsAReturningPlayerToo) {
  DamagedSaveWithAGoodBackup();
  data.prefs.DeleteAll();
  Start();
  EXPECT_EQ(Progress().Hearts(), 3);
  EXPECT_EQ(Progress().Score(), 7);
  EXPECT_TRUE(CustomPrefs::GetBool("FirstPlay"));
}

// A save that is there but cannot be read goes aside before the first run's save is written.
TEST_F(StartUp, AnUnreadableSaveSurvivesTheFirstRun) {
  SavedGame(3, TimeSpan::FromMinutes(20));
  std::filesystem::resize_file(SaveFilePath(), kMaxSaveFileBytes + 1);  // sparse
  data.prefs.DeleteAll();
  Start();
  EXPECT_EQ(Progress().Hearts(), 5);  // the first run's state
  Progress().SaveData();
  Progress().SaveData();
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(DataDirectory()))
    if (e.path().filename().string().rfind("state.s.unread-", 0) == 0)
      kept += std::filesystem::file_size(e.path()) == kMaxSaveFileBytes + 1;
  EXPECT_EQ(kept, 1);
}

TEST_F(StartUp, ASectionSavedAsLockedBelowZeroOpensItsFirstLevel) {
  SavedGame(3, TimeSpan::FromMinutes(20));
  DataHolder h = *DecodeDataHolderFile();
  h.maxLevelOpen[LevelType::Building] = -1;
  h.levelStars[LevelType::Building][1'000'000] = 3;
  WriteSaveFile(h);
  GameManager* gm = Start();
  (void)gm;
  EXPECT_EQ(Progress().MaxLevelOpen(LevelType::Building), 0);
  EXPECT_FALSE(Progress().StarsOf(LevelType::Building).count(1'000'000));
}

TEST_F(StartUp, LaterCopyRemovesItself) {
  GameManager* first = Start();
  GameManager* second = Start();
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_FALSE(second->alive());
}

}  // namespace
}  // namespace gh
