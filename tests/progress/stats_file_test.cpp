// stats.json: a round trip, damaged files, the streak rules, the dates they count in.
#include "progress/stats_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// The text must be a real date: the result of Parse is dereferenced without a check.
CalendarDate D(const char* text) { return *CalendarDate::Parse(text); }

// The 9x9 times come unsorted: out of 100, 150 and 200 the best is 100 and the median 150. The two
// solved days are consecutive and cross a year's end.
Stats Sample() {
  Stats s;
  s.RecordFreePlay("9x9", 200);
  s.RecordFreePlay("9x9", 100);
  s.RecordFreePlay("9x9", 150);
  s.RecordFreePlay("10x14w", 600);
  s.RecordDaily(D("2026-12-30"), 300);
  s.RecordDaily(D("2026-12-31"), 250);
  // Set for the day after the last solve: a RecordDaily for this same date would clear it.
  s.dailyInProgress = DailyInProgress{"2027-01-01", {0, 90, 180, 270}, 7, 42};
  return s;
}

// The stream is a temporary, so the file is flushed and closed by the time this returns and can be
// loaded at once.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Collects the logged lines in log_, so that a test can look for the reason a file was refused.
// The sink holds `this`, so TearDown must put the previous one back before the fixture goes.
class StatsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink(previousSink_); }
  bool Logged(const std::string& part) const {
    for (const std::string& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  testing::TempDataDir data_;
  std::vector<std::string> log_;
  LogSink previousSink_;
};

TEST(CalendarDateTest, ParsesRealDatesOnlyAndCountsDays) {
  EXPECT_EQ(D("1970-01-01").days, 0);
  // A century year is a leap year only when 400 divides it: 2000 has a 29 February between these
  // dates, 1900 below has none.
  EXPECT_EQ(D("2000-03-01").days - D("2000-02-28").days, 2);  // a leap year
  EXPECT_EQ(D("1900-03-01").days - D("1900-02-28").days, 1);  // not one
  EXPECT_EQ(D("2026-12-31").Next().ToString(), "2027-01-01");
  EXPECT_EQ(D("2027-01-03").Weekday(), 0);  // a Sunday
  EXPECT_EQ(D("2026-12-31").Weekday(), 4);
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-01-01x", "", "2026/01/01"})
    EXPECT_FALSE(CalendarDate::Parse(bad)) << bad;
}

TEST(StatsTest, FreePlayBestAndMedian) {
  const Stats s = Sample();
  EXPECT_EQ(s.freePlay.at("9x9").solved, 3);
  EXPECT_EQ(s.BestSeconds("9x9"), 100);
  EXPECT_EQ(s.MedianSeconds("9x9"), 150);
  EXPECT_EQ(s.MedianSeconds("10x14w"), 600);
  EXPECT_FALSE(s.BestSeconds("5x5"));
}

// Each row: the days solved in order, the day asked about, the streak then, the longest, the count.
TEST(StatsTest, StreakRules) {
  struct Case {
    const char* what;
    std::vector<const char*> solved;
    const char* today;
    int32_t streak, longest, days;
  };
  // The streak is the run of days ending today or yesterday, whatever order they were recorded in.
  // In the last row today is 2 January: 1 and 2 January give a streak of 2, while 1 March adds
  // nothing to it but counts among the 3 days solved.
  const Case cases[] = {
      {"nothing solved", {}, "2027-01-05", 0, 0, 0},
      {"consecutive days", {"2027-01-01", "2027-01-02", "2027-01-03"}, "2027-01-03", 3, 3, 3},
      {"yesterday's streak stands today", {"2027-01-01", "2027-01-02"}, "2027-01-03", 2, 2, 2},
      {"a missed day ends it", {"2027-01-01", "2027-01-02"}, "2027-01-04", 0, 2, 2},
      {"and the next solve starts at 1", {"2027-01-01", "2027-01-02", "2027-01-04"}, "2027-01-04", 1, 2, 3},
      {"the same day twice counts once", {"2027-01-01", "2027-01-02", "2027-01-02"}, "2027-01-02", 2, 2, 2},
      {"across a year's end", {"2026-12-31", "2027-01-01"}, "2027-01-01", 2, 2, 2},
      {"a clock moved back fills an earlier day", {"2027-01-03", "2027-01-01", "2027-01-02"}, "2027-01-03", 3, 3, 3},
      {"a clock moved back does not stretch today's streak", {"2027-01-05", "2027-01-01"}, "2027-01-05", 1, 1, 2},
      {"a clock moved forward and back", {"2027-01-01", "2027-03-01", "2027-01-02"}, "2027-01-02", 2, 2, 3},
  };
  for (const Case& c : cases) {
    Stats s;
    int32_t seconds = 100;
    // Each solve is a second faster than the one before, so a day solved twice brings a new time
    // and still counts once.
    for (const char* day : c.solved) s.RecordDaily(D(day), seconds--);
    EXPECT_EQ(s.Streak(D(c.today)), c.streak) << c.what;
    EXPECT_EQ(s.LongestStreak(), c.longest) << c.what;
    EXPECT_EQ(s.DaysSolved(), c.days) << c.what;
  }
}

TEST(StatsTest, DailyBestTimeAndTheDayInProgressDoneWith) {
  Stats s;
  s.dailyInProgress = DailyInProgress{"2027-01-01", {0, 90}, 3, 20};
  s.RecordDaily(D("2026-12-31"), 90);  // another day's solve leaves it
  EXPECT_TRUE(s.dailyInProgress);
  s.RecordDaily(D("2027-01-01"), 120);
  EXPECT_FALSE(s.dailyInProgress);
  // The best is taken over all days: 120 on the later day leaves the 90.
  EXPECT_EQ(s.dailyBestSeconds, 90);
}

TEST_F(StatsFileTest, RoundTripAndShowStats) {
  const Stats s = Sample();
  ASSERT_TRUE(SaveStats(s));
  EXPECT_EQ(LoadStats(), s);
  std::ostringstream out, err;
  EXPECT_EQ(ShowStats(StatsFilePath(), out, err), 0);
  // Compared as parsed JSON, so that spacing does not matter; the next check wants dates written
  // as text, not as day counts.
  EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json(StatsToJson(s)));
  EXPECT_NE(out.str().find("\"2026-12-31\""), std::string::npos);
  EXPECT_TRUE(err.str().empty());
}

TEST_F(StatsFileTest, MissingFileIsEmptyStatistics) {
  EXPECT_EQ(LoadStats(), Stats{});
  std::ostringstream out, err;
  EXPECT_EQ(ShowStats(data_.dir / "stats.json", out, err), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos);
}

// A damaged file is logged and kept aside, and the previous statistics come back from the backup.
TEST_F(StatsFileTest, DamagedFileFallsBackToTheBackup) {
  // `logged` is a fragment the log must hold, so that each file is refused for its own reason.
  const struct {
    const char* what;
    const char* text;
    const char* logged;
  } cases[] = {
      {"cut short", "{\"format\": \"gridhaven-stats\", \"vers", "parse"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"another format", "{\"format\": \"other\", \"version\": 1}", "format"},
      {"a bad date", R"({"format": "gridhaven-stats", "version": 1, "daily": {"daysSolved": ["2027-02-30"]}})",
       "daily.daysSolved"},
      {"a bad time", R"({"format": "gridhaven-stats", "version": 1, "freePlay": {"9x9": {"seconds": [-4]}}})",
       "freePlay.9x9.seconds"},
      {"a bad angle",
       R"({"format": "gridhaven-stats", "version": 1, "daily": {"inProgress": {"date": "2027-01-01", "angles": [45]}}})",
       "angles"},
  };
  for (const auto& c : cases) {
    // Lines left from the case before could otherwise match.
    log_.clear();
    const Stats earlier = Sample();
    ASSERT_TRUE(SaveStats(earlier));
    Stats later = earlier;
    // The extra 5x5 solve makes the two saves differ, so getting `earlier` back shows that the
    // backup was read.
    later.RecordFreePlay("5x5", 30);
    ASSERT_TRUE(SaveStats(later));  // `earlier` is now the backup
    // Written directly, not through SaveStats, so the backup still holds `earlier`.
    WriteText(StatsFilePath(), c.text);
    EXPECT_EQ(LoadStats(), earlier) << c.what;
    EXPECT_TRUE(Logged(c.logged)) << c.what;
    std::ostringstream out, err;
    EXPECT_EQ(ShowStats(StatsFilePath(), out, err), 1) << c.what;  // the damaged file was set aside
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(data_.dir))
      aside += entry.path().filename().string().starts_with("stats.json.bad-");
    // The cases share one directory, where copies set aside earlier may remain, so the count is a
    // lower bound.
    EXPECT_GE(aside, 1u) << c.what;
  }
}

TEST_F(StatsFileTest, DamagedFileAndBackupGiveEmptyStatisticsAndTheGameWritesAgain) {
  // Nothing was saved before this, so there is no backup to fall back on.
  WriteText(StatsFilePath(), "not json");
  EXPECT_EQ(LoadStats(), Stats{});
  EXPECT_TRUE(Logged("statistics"));
  Stats s;
  s.RecordFreePlay("7x7", 12);
  ASSERT_TRUE(SaveStats(s));
  EXPECT_EQ(LoadStats(), s);
}

TEST_F(StatsFileTest, ShowStatsSaysWhyAFileCannotBeRead) {
  // The format name is right and only the version is too high, so the message has to be about the
  // version.
  WriteText(data_.dir / "odd.json", R"({"format": "gridhaven-stats", "version": 9})");
  std::ostringstream out, err;
  EXPECT_EQ(ShowStats(data_.dir / "odd.json", out, err), 1);
  EXPECT_NE(err.str().find("newer than this game reads"), std::string::npos) << err.str();
  EXPECT_TRUE(out.str().empty());
}

TEST(TodayTest, SetTodayOverridesTheClock) {
  SetToday(D("2030-05-06"));
  EXPECT_EQ(Today().ToString(), "2030-05-06");
  // Lifts the override, which would otherwise hold for later tests in the same process.
  SetToday(std::nullopt);
  EXPECT_NE(Today().ToString(), "2030-05-06");
}

}  // namespace
}  // namespace gh
