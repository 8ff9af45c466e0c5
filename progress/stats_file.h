#pragma once
// The player's statistics of free play and the puzzle a day, kept in "stats.json" in the data
// directory, beside the save file and never in it: free-play puzzles solved and their times per
// size, the days whose puzzle was solved (the streaks and the count follow from them), the best
// daily time, and the day's puzzle as far as it has been played, so that it can be finished
// later the same day.
//
// The file is written whole through the replace-with-backup writer (platform/files.h); a damaged
// file is logged, set aside and the backup read, and when neither reads the game goes on with
// empty statistics. Levels won and stars per section are not kept here: they come from the save.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

// A calendar date as the game believes it, counted in days from 1970-01-01.
struct CalendarDate {
  int64_t days = 0;

  static std::optional<CalendarDate> Parse(std::string_view text);  // "YYYY-MM-DD", a real date
  static CalendarDate FromYmd(int32_t year, int32_t month, int32_t day);
  std::string ToString() const;  // "YYYY-MM-DD"
  int32_t Weekday() const;       // 0 Sunday .. 6 Saturday
  CalendarDate Next(int64_t n = 1) const { return {days + n}; }
  auto operator<=>(const CalendarDate&) const = default;
};

// The local date the game believes today is: the one SetToday gave (--today), else the clock's.
CalendarDate Today();
void SetToday(std::optional<CalendarDate> date);

// One free-play size ("9x9", "9x9w" for a wrapping board).
struct FreePlaySizeStats {
  int32_t solved = 0;
  std::vector<int32_t> seconds;  // the time of each solve, in the order solved
  bool operator==(const FreePlaySizeStats&) const = default;
};

// The day's puzzle as it was left: the date it belongs to, each cell's angle, turns and time so far.
struct DailyInProgress {
  std::string date;
  std::vector<int32_t> angles;
  int32_t turns = 0;
  int32_t seconds = 0;
  bool operator==(const DailyInProgress&) const = default;
};

struct Stats {
  std::map<std::string, FreePlaySizeStats> freePlay;
  std::set<std::string> daysSolved;  // "YYYY-MM-DD"
  std::optional<int32_t> dailyBestSeconds;
  std::optional<DailyInProgress> dailyInProgress;

  bool operator==(const Stats&) const = default;

  // A free-play puzzle of `size` solved in `seconds`.
  void RecordFreePlay(const std::string& size, int32_t seconds);
  std::optional<int32_t> BestSeconds(const std::string& size) const;
  std::optional<int32_t> MedianSeconds(const std::string& size) const;  // the lower middle of an even count

  // The puzzle of `date` solved in `seconds`; the day's puzzle in progress is done with. A day
  // solved again changes nothing but the best time.
  void RecordDaily(CalendarDate date, int32_t seconds);
  bool DailySolved(CalendarDate date) const { return daysSolved.contains(date.ToString()); }
  // The days solved in a row up to `today`: up to today when it is solved, else up to
  // yesterday (the streak still stands until today is over), else 0.
  int32_t Streak(CalendarDate today) const;
  int32_t LongestStreak() const;
  int32_t DaysSolved() const { return static_cast<int32_t>(daysSolved.size()); }
};

// DataDirectory() / "stats.json".
std::filesystem::path StatsFilePath();
inline constexpr size_t kMaxStatsFileBytes = 4u << 20;

nlohmann::ordered_json StatsToJson(const Stats& stats);
// Throws std::runtime_error naming the member at fault.
Stats StatsFromJson(const nlohmann::json& doc);

// Reads the statistics; a damaged file is logged and set aside, its backup tried; empty
// statistics when neither reads.
Stats LoadStats(const std::filesystem::path& file = StatsFilePath());
// Writes them; false (and a log line) when the file could not be written.
bool SaveStats(const Stats& stats, const std::filesystem::path& file = StatsFilePath());

// The statistics the game plays with, read from the data directory on first use.
Stats& CurrentStats();
// Writes CurrentStats() to the data directory.
bool SaveCurrentStats();
// Forgets the statistics read, so the next use reads the file again (tests, a new data directory).
void ForgetCurrentStats();

// `gridhaven --show-stats FILE`: the statistics as the game reads them, as JSON, and 0; a file
// that cannot be read or is not statistics gets one line on `err` and 1.
int ShowStats(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace gh
