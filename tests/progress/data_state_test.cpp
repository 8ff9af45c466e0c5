/*
 * Checks how the player's progress is changed, announced, saved and loaded. DataStateTest gives
 * its tests a temporary data directory, a frozen clock, a recorder for profile calls and a
 * DataState. Play puts known values in that state, and ToHolder turns it into a record that can be
 * compared with what was written or loaded. Broken saves come from the write fault hook, which
 * fails a chosen step. The Mend cases instead damage a sound record and hand it straight to
 * BringIntoRange, with no state or file involved.
 */
#include "progress/data_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/custom_prefs.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/log.h"
#include "progress/progress_events.h"
#include "progress/save_file.h"
#include "support/progress_edit.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Records the user-profile calls as "Set Hearts 5" / "Increment Stars -1".
class ProfileRecorder final : public ProfileAnalytics {
 public:
  // The session calls are left empty so that the list holds nothing but property changes, in the
  // order they came.
  void Initialize(const std::string&, const std::string&) override {}
  void SetLogging(bool) override {}
  void StartProgression(const std::string&) override {}
  void EndProgression(const std::string&, const ProgressionEndParams&) override {}
  void Flush() override {}
  void ClearProperties() override { calls.push_back("Clear"); }
  void SetProperty(const std::string& name, int64_t value) override {
    calls.push_back("Set " + name + " " + std::to_string(value));
  }
  void IncrementProperty(const std::string& name, int64_t delta) override {
    calls.push_back("Increment " + name + " " + std::to_string(delta));
  }
  std::vector<std::string> calls;
};

class DataStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnalyticsServices(&profile_, nullptr, nullptr);
    previousSink_ = SetLogSink([](LogLevel, std::string_view) {});
  }
  // Runs also after a test that stopped at a failed ASSERT with its fault hook still in place,
  // which would otherwise break the saves of later tests. The analytics pointer has to go too, as
  // profile_ dies with the fixture.
  void TearDown() override {
    SetWriteFaultHook({});
    SetAnalyticsServices(nullptr, nullptr, nullptr);
    SetLogSink(previousSink_);
  }

  // Some progress, so that a saved and a reloaded state can be told apart.
  void Play(int32_t hearts, int32_t stars, int level) {
    testing::EditProgress(state_, [&](DataHolder& h) {
      h.hearts = hearts;
      h.score = stars;
      for (LevelType t : kAllLevelTypes) {
        h.maxLevelOpen[t] = level;
        h.isSectionOpen[t] = t == LevelType::Building;
        h.achievementUnlocked[t] = level / 2;
        // Emptied first, since the state may already hold more levels: in the fault test a loaded
        // state can have Building levels 0 to 2 when Play(5, 1, 1) asks for level 0 only.
        h.levelStars[t] = {};
      }
      // Levels count from 0, so a level of 4 gives three stars to levels 0 to 3 and leaves level 4
      // open but not yet won.
      for (int i = 0; i < level; ++i) h.levelStars[LevelType::Building][i] = 3;
      h.tutorial = level > 0;
      h.regenHeartsTimer = TimeSpan::FromMinutes(level);
    });
  }

  testing::TempDataDir data_;
  // Members are built in the order they are declared, so the clock must stay above state_, which
  // takes its first time stamps as it is made. Time then moves only through Clock::Advance, which
  // lets saved times be compared exactly.
  ScopedFrozenClock clock_{DateTime(2026, 12, 23, 8, 0, 0, DateTimeKind::Utc), TimeSpan(2, 0, 0)};
  ProfileRecorder profile_;
  LogSink previousSink_;
  DataState state_;  // made under the frozen clock
};

TEST_F(DataStateTest, HeartAndStarOperationsReportToTheProfile) {
  struct Case {
    const char* name;
    int32_t start;
    std::function<void()> op;
    int32_t after;
    std::vector<std::string> calls;
  };
  // Hearts cannot be taken at 0 or below, and a refusal reports nothing. An increase reports the
  // amount, a set the new value. IncreaseHearts knows no maximum, so 5 + 3 gives 8.
  const std::vector<Case> hearts = {
      {"decrease at 0 does nothing", 0, [this] { state_.DecreaseHearts(1); }, 0, {}},
      {"decrease below 0 does nothing", -2, [this] { state_.DecreaseHearts(1); }, -2, {}},
      {"decrease", 3, [this] { state_.DecreaseHearts(1); }, 2, {"Increment Hearts -1"}},
      {"increase past the maximum", 5, [this] { state_.IncreaseHearts(3); }, 8, {"Increment Hearts 3"}},
      {"set without report", 1, [this] { state_.SetHearts(5, false); }, 5, {}},
      {"set with report", 1, [this] { state_.SetHearts(5, true); }, 5, {"Set Hearts 5"}},
  };
  for (const Case& c : hearts) {
    SCOPED_TRACE(c.name);
    state_.SetHearts(c.start, false);
    profile_.calls.clear();
    c.op();
    EXPECT_EQ(state_.Hearts(), c.after);
    EXPECT_EQ(profile_.calls, c.calls);
  }
  // Stars are refused at 0 too, but the amount asked for is not compared with what is there: at 3,
  // a decrease of 5 goes through and leaves -2.
  const std::vector<Case> stars = {
      {"decrease at 0 does nothing", 0, [this] { state_.DecreaseScore(5); }, 0, {}},
      {"decrease", 12, [this] { state_.DecreaseScore(5); }, 7, {"Increment Stars -5"}},
      {"decrease may go below 0", 3, [this] { state_.DecreaseScore(5); }, -2, {"Increment Stars -5"}},
      {"increase", 7, [this] { state_.IncreaseScore(3); }, 10, {"Increment Stars 3"}},
      {"set with report", 7, [this] { state_.SetScore(0, true); }, 0, {"Set Stars 0"}},
      {"set without report", 7, [this] { state_.SetScore(40, false); }, 40, {}},
  };
  for (const Case& c : stars) {
    SCOPED_TRACE(c.name);
    state_.SetScore(c.start, false);
    profile_.calls.clear();
    c.op();
    EXPECT_EQ(state_.Score(), c.after);
    EXPECT_EQ(profile_.calls, c.calls);
  }
}

// Each operation tells what it changed, once, whatever it calls inside; a refusal or a change to
// the same value tells nothing.
TEST_F(DataStateTest, AnOperationRaisesTheEventsOfWhatItChangedOnce) {
  // Counts rather than flags, so that an event raised twice by nested operations fails the
  // comparison.
  struct Raised {
    int hearts = 0, stars = 0, timer = 0, hints = 0, sections = 0;
    bool operator==(const Raised&) const = default;
  };
  struct Case {
    const char* name;
    std::function<void(DataState&)> op;
    Raised raised;
  };
  const TimeSpan perHeart = TimeSpan::FromMinutes(30);
  // The rows start from Play(3, 10, 4): 3 hearts, 10 stars, Building won up to level 3 and 4
  // minutes on the countdown. One second only moves the timer, while ten minutes run past the 4
  // and bring a heart; with a maximum of 3 nothing is left to count. Level 4 is a first win, level
  // 0 already has its 3 stars, and 10 stars pay a price of 2 but not 100. Two hours at 30 minutes
  // a heart are worth several hearts, yet raise one HeartsChanged.
  const std::vector<Case> cases = {
      {"a heart granted", [](DataState& s) { s.IncreaseHearts(2); }, {.hearts = 1}},
      {"a level's heart", [](DataState& s) { s.TakeLevelHeart(); }, {.hearts = 1}},
      {"hearts set to what they are", [](DataState& s) { s.SetHearts(3, true); }, {}},
      {"the countdown ticks",
       [&](DataState& s) { s.TickHeartRegen(TimeSpan::FromSeconds(1), 5, perHeart); },
       {.timer = 1}},
      {"the countdown brings a heart",
       [&](DataState& s) { s.TickHeartRegen(TimeSpan::FromMinutes(10), 5, perHeart); },
       {.hearts = 1, .timer = 1}},
      {"the countdown at the maximum",
       [&](DataState& s) { s.TickHeartRegen(TimeSpan::FromSeconds(1), 3, perHeart); },
       {}},
      {"the refill for a closed game",
       [&](DataState& s) { s.RefillClosedTime(TimeSpan::FromHours(2), 5, perHeart); },
       {.hearts = 1, .timer = 1}},
      {"stars granted", [](DataState& s) { s.IncreaseScore(3); }, {.stars = 1}},
      {"a new level won", [](DataState& s) { s.RecordWin(LevelType::Building, 4, 3); }, {.stars = 1, .sections = 1}},
      {"a level won again, no better", [](DataState& s) { s.RecordWin(LevelType::Building, 0, 3); }, {}},
      {"continuing for stars", [](DataState& s) { s.ContinueForStars(2); }, {.stars = 1}},
      {"a map step bought", [](DataState& s) { s.BuyMapStep(LevelType::Building, 5, 2); }, {.stars = 1, .sections = 1}},
      {"a map step not afforded", [](DataState& s) { s.BuyMapStep(LevelType::Building, 5, 100); }, {}},
      {"a section opened", [](DataState& s) { s.OpenSection(LevelType::Garden); }, {.sections = 1}},
      {"an open section opened", [](DataState& s) { s.OpenSection(LevelType::Building); }, {}},
      {"free hints", [](DataState& s) { s.AddFreeHints(2); }, {.hints = 1}},
      {"the first run's state",
       [](DataState& s) { s.StartFirstRun(Clock::Now()); },
       {.hearts = 1, .stars = 1, .timer = 1, .sections = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the subscriptions, so it outlives them; a new engine for each row also means
    // no listeners from the row before.
    Engine engine;
    state_ = DataState();
    Play(3, 10, 4);  // before the engine is given: nothing raised
    state_.RaiseEventsOn(&engine);
    Raised raised;
    std::vector<Subscription> hearing;
    Hear<HeartsChanged>(hearing, engine, [&](HeartsChanged&) { ++raised.hearts; });
    Hear<StarsChanged>(hearing, engine, [&](StarsChanged&) { ++raised.stars; });
    Hear<HeartTimerChanged>(hearing, engine, [&](HeartTimerChanged&) { ++raised.timer; });
    Hear<FreeHintsChanged>(hearing, engine, [&](FreeHintsChanged&) { ++raised.hints; });
    Hear<SectionsChanged>(hearing, engine, [&](SectionsChanged&) { ++raised.sections; });
    // No frame is run between the operation and the comparison, so the events have to arrive
    // during the call.
    c.op(state_);
    EXPECT_EQ(raised, c.raised) << "hearts " << raised.hearts << ", stars " << raised.stars << ", timer "
                                << raised.timer << ", hints " << raised.hints << ", sections " << raised.sections;
    // The engine dies at the end of this pass while state_ lives on, so the state must let go of
    // it here.
    state_.RaiseEventsOn(nullptr);
  }
}

TEST_F(DataStateTest, BooleansAreTheIntegersOneAndZero) {
  EXPECT_FALSE(CustomPrefs::GetBool("FirstPlay"));  // never written
  CustomPrefs::SetBool("sfx_mute", true);
  EXPECT_EQ(data_.prefs.GetInt("sfx_mute"), 1);
  EXPECT_TRUE(DataState::GetBool("sfx_mute"));
  DataState::SetBool("sfx_mute", false);
  // The fallback of 9 tells a stored 0 from a missing value.
  EXPECT_EQ(data_.prefs.GetInt("sfx_mute", 9), 0);
  // Only the integer 1 reads as true: 2 does not, and neither does the text 1 stored under the key
  // below.
  data_.prefs.SetInt("like", 2);
  EXPECT_FALSE(CustomPrefs::GetBool("like"));
  data_.prefs.SetString("bgm_mute", "1");
  EXPECT_FALSE(CustomPrefs::GetBool("bgm_mute"));
}

// The access times of a state that has loaded nothing are those of its construction, which equal
// Clock::Now() here because the clock has not moved since.
TEST_F(DataStateTest, BeforeStartUpEverythingIsEmptyAndStampedNow) {
  EXPECT_EQ(state_.Hearts(), 0);
  EXPECT_TRUE(state_.ToHolder(Clock::Now()).levelStars.empty());
  EXPECT_EQ(state_.RegenHeartsTimer(), TimeSpan());
  EXPECT_EQ(state_.ShopAccess(), Clock::Now());
  EXPECT_EQ(state_.MoreStepAndTimeAccess().Kind(), DateTimeKind::Local);
}

TEST_F(DataStateTest, TwoSavesLeaveTheSecondRecordWithTheLaterTime) {
  Play(4, 10, 3);
  state_.SaveData();
  // Read after the save, yet equal to the time stamped in it, as the frozen clock has not moved.
  const DateTime first = Clock::Now();
  Clock::Advance(TimeSpan::FromMinutes(5));
  Play(3, 12, 4);
  state_.SaveData();

  std::optional<LoadedSave> saved = LoadSaveFile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->holder, state_.ToHolder(Clock::Now()));
  EXPECT_EQ(saved->holder.lastSaveTime, first + TimeSpan::FromMinutes(5));
  EXPECT_EQ(saved->holder.lastSaveTime.Kind(), DateTimeKind::Local);
  // The first record is kept as the backup.
  std::vector<uint8_t> backup = *ReadWholeFile(BackupPath(SaveFilePath()));
  EXPECT_EQ(DecodeDataHolder(backup).lastSaveTime, first);
}

TEST_F(DataStateTest, LoadTakesOverTheRecordButNotTheCounters) {
  DataHolder h;
  h.maxLevelOpen = {{LevelType::Garden, 7}};
  h.isSectionOpen = {{LevelType::Garden, true}};
  h.achievementUnlocked = {{LevelType::Garden, 2}};
  h.levelStars = {{LevelType::Garden, {{0, 3}, {1, 2}}}, {LevelType::Mining, {}}};
  h.gift = {{"gift", true}};
  h.hearts = 2;
  h.score = 31;
  h.tutorial = h.intro = true;
  h.inviteCounter = h.likeCounter = h.supportCounter = 9;
  h.freeHint = 4;
  h.regenHeartsTimer = TimeSpan::FromMinutes(10);
  h.shopAccess = DateTime(2026, 12, 1, 0, 0, 0, DateTimeKind::Local);
  h.moreStepAndTimeAccess = DateTime(2026, 12, 2, 0, 0, 0, DateTimeKind::Local);
  h.lastSaveTime = DateTime(2026, 12, 3, 0, 0, 0, DateTimeKind::Local);
  WriteSaveFile(h);

  profile_.calls.clear();
  // The returned record is what the file holds, with its counters of 9, while the state takes over
  // the rest and leaves its own counters at 0.
  std::optional<DataHolder> loaded = state_.LoadSave();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, h);
  EXPECT_TRUE(profile_.calls.empty());  // hearts and stars come back without reports
  DataHolder now = state_.ToHolder(h.lastSaveTime);
  EXPECT_EQ(now.inviteCounter, 0);
  EXPECT_EQ(now.likeCounter, 0);
  EXPECT_EQ(now.supportCounter, 0);
  // Putting the 9s back removes the one allowed difference, so a single comparison covers the
  // other fields.
  now.inviteCounter = now.likeCounter = now.supportCounter = 9;
  EXPECT_EQ(now, h);
}

TEST_F(DataStateTest, NoReadableSaveLeavesTheStateAlone) {
  Play(4, 10, 3);
  // The directory holds no save yet; the second try below finds a file that cannot be decoded.
  // Both give an empty result and leave the values from Play.
  EXPECT_FALSE(state_.LoadSave());
  EXPECT_EQ(state_.Hearts(), 4);
  { std::ofstream(SaveFilePath()) << "not a save"; }
  EXPECT_FALSE(state_.LoadSave());
  EXPECT_EQ(state_.Score(), 10);
}

// A save that fails at any step, by an error or by the process dying there, leaves a state that
// the next start-up loads whole: the one before the save or the one after it.
TEST_F(DataStateTest, AFailedSaveNeverCostsTheLastGoodState) {
  for (WriteStep step : {WriteStep::CreateTemp, WriteStep::WriteData, WriteStep::FlushData, WriteStep::KeepBackup,
                         WriteStep::RenameIntoPlace, WriteStep::SyncDirectory}) {
    for (WriteFault fault : {WriteFault::Fail, WriteFault::Crash}) {
      SCOPED_TRACE(std::string(WriteStepName(step)) + (fault == WriteFault::Fail ? " / fail" : " / crash"));
      // Each pass starts from an empty directory, or a record left by the pass before could be
      // loaded in place of this one's.
      for (const auto& e : fs::directory_iterator(data_.dir)) fs::remove_all(e.path());
      // Two saves come before the fault, so there is both a record in place and a backup when the
      // third is broken off.
      Play(5, 1, 1);
      state_.SaveData();
      Play(4, 2, 2);
      state_.SaveData();
      const DataHolder before = state_.ToHolder(Clock::Now());
      Clock::Advance(TimeSpan::FromSeconds(1));
      Play(3, 3, 3);
      const DataHolder attempted = state_.ToHolder(Clock::Now());

      // The fault hits the chosen step only; the steps ahead of it run for real and leave their
      // files behind.
      SetWriteFaultHook([&](const fs::path&, WriteStep s) { return s == step ? fault : WriteFault::None; });
      // A backup that cannot be kept does not stop the save: the new record goes in place.
      const bool savedAnyway = step == WriteStep::KeepBackup && fault == WriteFault::Fail;
      if (savedAnyway) {
        EXPECT_NO_THROW(state_.SaveData());
      } else if (fault == WriteFault::Fail) {
        EXPECT_THROW(state_.SaveData(), std::system_error);
        EXPECT_EQ(state_.ToHolder(Clock::Now()), attempted);  // memory keeps its values
      } else {
        EXPECT_THROW(state_.SaveData(), SimulatedCrash);
      }
      SetWriteFaultHook({});

      state_ = DataState();  // the next start-up
      std::optional<DataHolder> loaded = state_.LoadSave();
      ASSERT_TRUE(loaded);
      EXPECT_TRUE(*loaded == before || *loaded == attempted);
      // The new record counts from the rename on. A fault at SyncDirectory comes after it, so
      // SaveData throws and the attempted values, 3 hearts, are loaded all the same; a fault at
      // RenameIntoPlace or earlier gives back the 4 hearts of the save before. The exception is a
      // backup step that merely fails, since that save carries on to the end.
      EXPECT_EQ(*loaded == attempted, step == WriteStep::SyncDirectory || savedAnyway);
      EXPECT_EQ(state_.Hearts(), loaded->hearts);
    }
  }
}

TEST_F(DataStateTest, AnUnwritableDirectoryIsAnErrorForTheCaller) {
  const fs::path blocked = data_.dir / "blocked";
  { std::ofstream(blocked) << "a file where the directory should be"; }
  // A directory cannot be made below a regular file, so the save fails whatever rights the user
  // has.
  SetDataDirectory(blocked / "sub");
  Play(2, 2, 2);
  EXPECT_THROW(state_.SaveData(), std::system_error);
  EXPECT_EQ(state_.Hearts(), 2);
  SetDataDirectory(data_.dir);
}

// Values a file can hold but the game cannot are brought into range as they are read, each named
// in what BringIntoRange reports; a sound record comes back untouched.
struct MendCase {
  const char* name;
  std::function<void(DataHolder&)> damage;
  std::function<void(DataHolder&)> expect;  // the damaged record with the mend applied by hand
  const char* said;                          // part of the line that names the mend
};

// Has to pass BringIntoRange without a single report, because the Mend cases expect exactly one,
// the one for their own damage.
DataHolder SoundRecord() {
  DataHolder h;
  for (LevelType t : kAllLevelTypes) {
    h.maxLevelOpen[t] = 2;
    h.isSectionOpen[t] = t == LevelType::Building;
    h.achievementUnlocked[t] = 1;
    h.levelStars[t] = {{0, 3}, {1, 1}};
  }
  h.hearts = 4;
  h.score = 33;
  h.freeHint = 2;
  h.regenHeartsTimer = TimeSpan::FromMinutes(12);
  return h;
}

class Mend : public ::testing::TestWithParam<MendCase> {};

TEST_P(Mend, EachValueOutOfRangeIsBroughtBackAndNamed) {
  const MendCase& c = GetParam();
  ProgressLimits limits;
  for (LevelType t : kAllLevelTypes) limits.levelCount[t] = 40;
  DataHolder read = SoundRecord();
  c.damage(read);
  // Copied after the damage, so expect touches only the value being mended; a change to any other
  // field fails the comparison.
  DataHolder want = read;
  c.expect(want);
  const std::vector<std::string> said = BringIntoRange(read, limits);
  EXPECT_EQ(read, want);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
}

// A number outside its range goes to the nearest bound: hearts of INT32_MIN become 0, and
// maxLevelOpen of 41 becomes 40, which may equal the level count. A levelStars entry is capped at
// 3 stars, but erased when it has 0 stars or names a level that does not exist. The name of a case
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, Mend,
    ::testing::Values(
        MendCase{"heartsMin", [](DataHolder& h) { h.hearts = INT32_MIN; }, [](DataHolder& h) { h.hearts = 0; },
                 "hearts -2147483648"},
        MendCase{"heartsMax", [](DataHolder& h) { h.hearts = INT32_MAX; },
                 [](DataHolder& h) { h.hearts = kMaxProgressCount; }, "hearts"},
        MendCase{"scoreMax", [](DataHolder& h) { h.score = INT32_MAX; },
                 [](DataHolder& h) { h.score = kMaxProgressCount; }, "score"},
        MendCase{"scoreNegative", [](DataHolder& h) { h.score = -5; }, [](DataHolder& h) { h.score = 0; }, "score -5"},
        MendCase{"freeHintMax", [](DataHolder& h) { h.freeHint = INT32_MAX; },
                 [](DataHolder& h) { h.freeHint = kMaxProgressCount; }, "freeHint"},
        MendCase{"sectionLocked", [](DataHolder& h) { h.maxLevelOpen[LevelType::Garden] = -1; },
                 [](DataHolder& h) { h.maxLevelOpen[LevelType::Garden] = 0; }, "maxLevelOpen of Garden -1"},
        MendCase{"pastTheLastLevel", [](DataHolder& h) { h.maxLevelOpen[LevelType::Mining] = 41; },
                 [](DataHolder& h) { h.maxLevelOpen[LevelType::Mining] = 40; }, "maxLevelOpen of Mining 41"},
        MendCase{"tooManyStars", [](DataHolder& h) { h.levelStars[LevelType::Building][1] = 67108867; },
                 [](DataHolder& h) { h.levelStars[LevelType::Building][1] = 3; }, "levelStars of Building level 1"},
        MendCase{"noStars", [](DataHolder& h) { h.levelStars[LevelType::Building][5] = 0; },
                 [](DataHolder& h) { h.levelStars[LevelType::Building].erase(5); }, "no win"},
        MendCase{"noSuchLevel", [](DataHolder& h) { h.levelStars[LevelType::Science][1'000'000] = 3; },
                 [](DataHolder& h) { h.levelStars[LevelType::Science].erase(1'000'000); }, "no such level"},
        MendCase{"negativeLevel", [](DataHolder& h) { h.levelStars[LevelType::Factory][-2] = 2; },
                 [](DataHolder& h) { h.levelStars[LevelType::Factory].erase(-2); }, "no such level"},
        MendCase{"upgradesMax", [](DataHolder& h) { h.achievementUnlocked[LevelType::Garden] = INT32_MAX; },
                 [](DataHolder& h) { h.achievementUnlocked[LevelType::Garden] = kMaxProgressCount; },
                 "achievementUnlocked of Garden"},
        MendCase{"negativeTimer", [](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromMinutes(-3); },
                 [](DataHolder& h) { h.regenHeartsTimer = TimeSpan::Zero(); }, "regenHeartsTimer"},
        MendCase{"buildingClosed", [](DataHolder& h) { h.isSectionOpen[LevelType::Building] = false; },
                 [](DataHolder& h) { h.isSectionOpen[LevelType::Building] = true; }, "Building"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty limits give no level count for a section. The sound record still passes, and level
// 1'000'000 is still removed with one report, so some bound holds even then.
TEST(MendTest, ASoundRecordIsLeftAsItIsAndAnUnknownSectionSizeStillBoundsLevels) {
  DataHolder h = SoundRecord();
  EXPECT_TRUE(BringIntoRange(h, {}).empty());
  EXPECT_EQ(h, SoundRecord());
  h.levelStars[LevelType::Garden][1'000'000] = 3;
  EXPECT_EQ(BringIntoRange(h, {}).size(), 1u);
  EXPECT_EQ(h, SoundRecord());
}

// The load takes over the mended values, says so, and leaves the file as it was.
TEST_F(DataStateTest, ALoadMendsWhatItTakesOverAndKeepsTheFile) {
  DataHolder h = SoundRecord();
  h.hearts = INT32_MIN;
  h.levelStars[LevelType::Building][3] = 67108867;
  WriteSaveFile(h);
  // Mending happens in memory: the load must leave these bytes alone, even though it found values
  // to correct.
  const std::vector<uint8_t> before = *ReadWholeFile(SaveFilePath());
  std::vector<std::string> warnings;
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  ProgressLimits limits;
  for (LevelType t : kAllLevelTypes) limits.levelCount[t] = 40;
  ASSERT_TRUE(state_.LoadSave(limits));
  EXPECT_EQ(state_.Hearts(), 0);
  EXPECT_EQ(state_.LevelStars(LevelType::Building, 3), 3);
  EXPECT_EQ(*ReadWholeFile(SaveFilePath()), before);
  // Two values are damaged, the hearts and one star count, and each mend needs its warning; others
  // may come on top.
  EXPECT_GE(warnings.size(), 2u);
}

// The interface hears of a failed save once a run, whatever follows.
TEST_F(DataStateTest, AFailedSaveAsksForOneNotice) {
  Play(3, 3, 3);
  EXPECT_FALSE(state_.TakeSaveFailureNotice());
  state_.SaveData();
  EXPECT_FALSE(state_.TakeSaveFailureNotice()) << "a save that worked asks for nothing";
  SetWriteFaultHook([](const fs::path&, WriteStep s) { return s == WriteStep::WriteData ? WriteFault::Fail : WriteFault::None; });
  EXPECT_FALSE(state_.SaveOrLog("a test"));
  EXPECT_TRUE(state_.TakeSaveFailureNotice());
  // Taking the notice uses it up, and the second failed save just after does not bring it back.
  EXPECT_FALSE(state_.TakeSaveFailureNotice());
  EXPECT_FALSE(state_.SaveOrLog("a test"));
  EXPECT_FALSE(state_.TakeSaveFailureNotice()) << "once a run";
}

// Where the page keeps the files refuses them (a browser's storage) and later takes them
// again: each time it stops working, the player is told once.
TEST_F(DataStateTest, AStorageThatFailsAgainAfterWorkingIsToldAgain) {
  state_.NoteSavingWorks();
  EXPECT_FALSE(state_.TakeSaveFailureNotice()) << "working storage asks for nothing";
  // Two failures in a row make one notice; a third, after it was taken, makes none.
  state_.NoteSaveFailure();
  state_.NoteSaveFailure();
  EXPECT_TRUE(state_.TakeSaveFailureNotice());
  state_.NoteSaveFailure();
  EXPECT_FALSE(state_.TakeSaveFailureNotice()) << "not again while it keeps failing";
  // Word that saving works again arms the notice anew, so the next failure counts as a fresh one.
  state_.NoteSavingWorks();
  state_.NoteSaveFailure();
  EXPECT_TRUE(state_.TakeSaveFailureNotice());
}

}  // namespace
}  // namespace gh
