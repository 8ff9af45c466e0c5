/*
 * Keeps the play statistics in memory and converts them to and from a JSON file. CurrentStats
 * loads them on first use, the Record methods change them in memory, and nothing reaches the disk
 * until SaveCurrentStats is called. Reading is strict: StatsFromJson throws at the first bad
 * member, which makes LoadStats reject that copy and ShowStats print the fault. Dates are stored
 * as text but reckoned as day numbers, which the streaks rely on.
 */
#include "progress/stats_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "progress/save_file.h"

namespace gh {
namespace {

using Json = nlohmann::json;
constexpr const char* kFormat = "gridhaven-stats";
constexpr int kVersion = 1;

// Days are counted on the date-time's calendar (platform/datetime.h), from 1970-01-01.
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Whole days between the date-time's tick zero and 1970-01-01. FromYmd subtracts it and AtDay adds
// it back, so both must use the same value.
int64_t EpochDay() {
  static const int64_t epoch = DateTime(1970, 1, 1).Ticks() / kTicksPerDay;
  return epoch;
}

DateTime AtDay(int64_t days) { return DateTime((EpochDay() + days) * kTicksPerDay); }

// The date that overrides the clock; empty means Today() asks the clock.
std::optional<CalendarDate>& TodaySet() {
  static std::optional<CalendarDate> today;
  return today;
}

[[noreturn]] void Fault(const std::string& what) { throw std::runtime_error(what); }

// A missing key counts as 0, but a key holding null, a fraction or a negative number is a fault.
// The value is compared as 64 bits before it is narrowed, so 2147483648 is refused and does not
// wrap to a negative count.
int32_t ReadCount(const Json& doc, const char* key, const std::string& where) {
  if (!doc.contains(key)) return 0;
  const Json& v = doc.at(key);
  if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > INT32_MAX)
    Fault(fmt::format("{}{}: not a whole number of at least 0", where, key));
  return v.get<int32_t>();
}

std::vector<int32_t> ReadCounts(const Json& doc, const char* key, const std::string& where) {
  std::vector<int32_t> out;
  if (!doc.contains(key)) return out;
  const Json& v = doc.at(key);
  if (!v.is_array()) Fault(fmt::format("{}{}: not a list", where, key));
  // One bad element rejects the whole list, and with it the file, so no solve time is silently
  // dropped.
  for (const Json& n : v) {
    if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > INT32_MAX)
      Fault(fmt::format("{}{}: holds something other than whole numbers of at least 0", where, key));
    out.push_back(n.get<int32_t>());
  }
  return out;
}

// Returns a reference into doc, or to a static empty object when the key is missing, so the result
// stays valid after the call for as long as doc does.
const Json& Object(const Json& doc, const char* key, const std::string& where) {
  static const Json empty = Json::object();
  if (!doc.contains(key)) return empty;
  const Json& v = doc.at(key);
  if (!v.is_object()) Fault(fmt::format("{}{}: not an object", where, key));
  return v;
}

// Parse does the checking, so a well-shaped but impossible date such as 2023-02-30 is a fault too,
// as is the null passed for a missing date.
std::string DateText(const Json& v, const std::string& where) {
  if (!v.is_string() || !CalendarDate::Parse(v.get<std::string>()))
    Fault(fmt::format("{}: not a date (YYYY-MM-DD)", where));
  return v.get<std::string>();
}

}  // namespace

// ---- dates ----

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Year, month and day are built digit by digit from fixed positions: "2023-02-29" gives 2023, 2
  // and 29. That passes the range check below and is turned down only when FromYmd throws, 2023
  // being no leap year.
  int64_t parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  const auto [y, m, d] = parts;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  try {
    return CalendarDate::FromYmd(static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d));
  } catch (const std::out_of_range&) {  // a day past the month's end
    return std::nullopt;
  }
}

CalendarDate CalendarDate::FromYmd(int32_t year, int32_t month, int32_t day) {
  // 1970-01-02 gives 1, and dates before 1970 give negative numbers. An impossible date throws
  // from DateTime, which Parse depends on.
  return {DateTime(year, month, day).Ticks() / kTicksPerDay - EpochDay()};
}

std::string CalendarDate::ToString() const {
  const DateTime day = AtDay(days);
  return fmt::format("{:04}-{:02}-{:02}", day.Year(), day.Month(), day.Day());
}

// The remainder of a negative day number is negative in C++, so 7 is added before the final
// remainder. Day 0 gives 4, Thursday; day -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday.
int32_t CalendarDate::Weekday() const {
  // 1970-01-01 was a Thursday.
  return static_cast<int32_t>(((days % 7) + 7 + 4) % 7);
}

CalendarDate Today() {
  if (TodaySet()) return *TodaySet();
  const DateTime now = DateTime::Now();
  return CalendarDate::FromYmd(now.Year(), now.Month(), now.Day());
}

void SetToday(std::optional<CalendarDate> date) { TodaySet() = date; }

// ---- the statistics ----

void Stats::RecordFreePlay(const std::string& size, int32_t seconds) {
  // The first solve of a size creates its entry. A negative time is stored as 0, because
  // ReadCounts would refuse a file that held one.
  FreePlaySizeStats& s = freePlay[size];
  ++s.solved;
  s.seconds.push_back(std::max(0, seconds));
}

std::optional<int32_t> Stats::BestSeconds(const std::string& size) const {
  auto it = freePlay.find(size);
  if (it == freePlay.end() || it->second.seconds.empty()) return std::nullopt;
  return *std::min_element(it->second.seconds.begin(), it->second.seconds.end());
}

std::optional<int32_t> Stats::MedianSeconds(const std::string& size) const {
  auto it = freePlay.find(size);
  if (it == freePlay.end() || it->second.seconds.empty()) return std::nullopt;
  std::vector<int32_t> sorted = it->second.seconds;
  std::sort(sorted.begin(), sorted.end());
  // Sorts a copy, since the stored list keeps the order of solving. With 10, 20, 30 and 40 the
  // index is (4 - 1) / 2 = 1, giving 20, so the answer is a time actually played.
  return sorted[(sorted.size() - 1) / 2];
}

void Stats::RecordDaily(CalendarDate date, int32_t seconds) {
  daysSolved.insert(date.ToString());
  seconds = std::max(0, seconds);
  if (!dailyBestSeconds || seconds < *dailyBestSeconds) dailyBestSeconds = seconds;
  // Only progress on the same date is dropped; a puzzle of another day left unfinished stays.
  if (dailyInProgress && dailyInProgress->date == date.ToString()) dailyInProgress.reset();
}

int32_t Stats::Streak(CalendarDate today) const {
  // With the 1st to 3rd solved and today the 4th, counting starts at the 3rd and gives 3. On the
  // 5th it would start at the unsolved 4th and give 0.
  CalendarDate day = DailySolved(today) ? today : today.Next(-1);
  int32_t run = 0;
  while (DailySolved(day)) {
    ++run;
    day = day.Next(-1);
  }
  return run;
}

int32_t Stats::LongestStreak() const {
  int32_t longest = 0, run = 0;
  std::optional<CalendarDate> previous;
  // The texts are dates in one format, so their order is the calendar's.
  for (const std::string& text : daysSolved) {
    const std::optional<CalendarDate> day = CalendarDate::Parse(text);
    if (!day) continue;
    // A gap starts a new run at 1: days 1, 2 and 4 give runs of 1, 2 and 1, so the longest is 2.
    run = previous && day->days == previous->days + 1 ? run + 1 : 1;
    longest = std::max(longest, run);
    previous = day;
  }
  return longest;
}

// ---- the file ----

std::filesystem::path StatsFilePath() { return DataDirectory() / "stats.json"; }

nlohmann::ordered_json StatsToJson(const Stats& stats) {
  nlohmann::ordered_json doc;
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  nlohmann::ordered_json free = nlohmann::ordered_json::object();
  for (const auto& [size, s] : stats.freePlay) free[size] = {{"solved", s.solved}, {"seconds", s.seconds}};
  doc["freePlay"] = std::move(free);
  nlohmann::ordered_json daily;
  daily["daysSolved"] = stats.daysSolved;
  // The optional members are written only when set, so that reading the file back leaves them
  // unset.
  if (stats.dailyBestSeconds) daily["bestSeconds"] = *stats.dailyBestSeconds;
  if (const auto& p = stats.dailyInProgress)
    daily["inProgress"] = {{"date", p->date}, {"angles", p->angles}, {"turns", p->turns}, {"seconds", p->seconds}};
  doc["daily"] = std::move(daily);
  return doc;
}

Stats StatsFromJson(const Json& doc) {
  if (!doc.is_object()) Fault("not a JSON object");
  if (doc.value("format", std::string()) != kFormat) Fault("format: not gridhaven-stats");
  if (!doc.contains("version") || !doc["version"].is_number_integer()) Fault("version: missing");
  // A newer version is refused, since reading it and saving again would lose members this code
  // does not know. Lower numbers pass.
  if (doc["version"].get<int64_t>() > kVersion)
    Fault(fmt::format("version {}: newer than this game reads ({})", doc["version"].get<int64_t>(), kVersion));
  Stats stats;
  for (const auto& [size, entry] : Object(doc, "freePlay", "").items()) {
    const std::string where = "freePlay." + size + ".";
    // The trailing dot of the member prefix is cut off, so the message names "freePlay.9x9".
    if (!entry.is_object()) Fault(where.substr(0, where.size() - 1) + ": not an object");
    FreePlaySizeStats s;
    s.solved = ReadCount(entry, "solved", where);
    s.seconds = ReadCounts(entry, "seconds", where);
    stats.freePlay[size] = std::move(s);
  }
  const Json& daily = Object(doc, "daily", "");
  if (daily.contains("daysSolved")) {
    if (!daily["daysSolved"].is_array()) Fault("daily.daysSolved: not a list");
    for (const Json& d : daily["daysSolved"]) stats.daysSolved.insert(DateText(d, "daily.daysSolved"));
  }
  // The key is tested first because ReadCount turns a missing one into 0, which would then stand
  // as an unbeatable best time.
  if (daily.contains("bestSeconds")) stats.dailyBestSeconds = ReadCount(daily, "bestSeconds", "daily.");
  if (daily.contains("inProgress")) {
    const Json& p = Object(daily, "inProgress", "daily.");
    DailyInProgress in;
    in.date = DateText(p.value("date", Json()), "daily.inProgress.date");
    // ReadCounts has already refused negatives, so these two tests leave just the four quarter
    // turns: 270 passes, 45 and 360 do not.
    for (int32_t a : ReadCounts(p, "angles", "daily.inProgress."))
      if (a % 90 != 0 || a >= 360) Fault("daily.inProgress.angles: an angle other than 0, 90, 180 or 270");
    in.angles = ReadCounts(p, "angles", "daily.inProgress.");
    in.turns = ReadCount(p, "turns", "daily.inProgress.");
    in.seconds = ReadCount(p, "seconds", "daily.inProgress.");
    stats.dailyInProgress = std::move(in);
  }
  return stats;
}

namespace {
Stats ParseStats(const std::vector<uint8_t>& bytes) {
  Json doc = Json::parse(AsText(bytes));  // throws Json::parse_error
  return StatsFromJson(doc);
}
}  // namespace

Stats LoadStats(const std::filesystem::path& file) {
  std::optional<Stats> stats;
  ReadWithFallback(
      file,
      [&](const std::vector<uint8_t>& bytes) {
        try {
          stats = ParseStats(bytes);
        } catch (const std::exception& e) {
          // Logged here, where the fault is known, then rethrown so that ReadWithFallback learns
          // this copy is bad.
          LogError("statistics {}: {}", file.string(), e.what());
          throw;
        }
      },
      kMaxStatsFileBytes);
  return stats ? *stats : Stats{};
}

bool SaveStats(const Stats& stats, const std::filesystem::path& file) {
  const std::string text = StatsToJson(stats).dump(1) + "\n";
  try {
    ReplaceFile(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), /*keepBackup=*/true);
    return true;
  } catch (const std::system_error& e) {
    LogError("statistics: could not write {}: {}", file.string(), e.what());
    return false;
  }
}

namespace {
std::optional<Stats>& Loaded() {
  static std::optional<Stats> stats;
  return stats;
}
}  // namespace

// A failed load leaves empty statistics in place, so the file is not read again on each call.
Stats& CurrentStats() {
  if (!Loaded()) Loaded() = LoadStats();
  return *Loaded();
}

bool SaveCurrentStats() { return SaveStats(CurrentStats()); }

// Destroys the object CurrentStats() refers to, so no reference to it may be kept across this
// call. Changes not yet saved are lost.
void ForgetCurrentStats() { Loaded().reset(); }

int ShowStats(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<uint8_t>> bytes = ReadFileToShow(file, kMaxStatsFileBytes, err);
  if (!bytes) return 1;
  try {
    // Parsing and writing out again shows what the game would take from the file; members it does
    // not read are left out.
    out << StatsToJson(ParseStats(*bytes)).dump(2) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << fmt::format("{}: {}\n", file.string(), e.what());
  }
  return 1;
}

}  // namespace gh
