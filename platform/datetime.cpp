/*
 * Does date and time arithmetic on 64-bit counts of 100 ns ticks: a TimeSpan is a signed count, a
 * DateTime a count from 0001-01-01 plus a kind. Calendar fields are worked out from the ticks on
 * demand through day-number conversions. Arithmetic that leaves the range throws, while
 * conversions between UTC and local time and from Unix time clamp to it. The current time and the
 * local offset both come through Clock, whose single shared state either follows the system or is
 * frozen at a set instant, so ToLocalTime and ToUniversalTime depend on it too.
 */
#include "platform/datetime.h"

#include <fmt/format.h>

#include <time.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace gh {
namespace {

// One tick is 100 ns: 719'162 days of 864'000'000'000 ticks each.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 to 1970-01-01

int64_t CheckedAdd(int64_t a, int64_t b, const char* what) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error(what);
  return r;
}

// .NET Framework's TimeSpan.Interval: scale to milliseconds, round half away from zero.
TimeSpan Interval(double value, double scale) {
  if (std::isnan(value)) throw std::invalid_argument("TimeSpan: NaN");
  // The cast below truncates towards zero, so half a unit is added away from zero first: 1.5
  // becomes 2 and -1.5 becomes -2.
  double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // Checked while still a double, as casting an out-of-range double is undefined; the limit also
  // leaves room for the multiplication by TicksPerMillisecond.
  if (millis > static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond) ||
      millis < static_cast<double>(INT64_MIN / TimeSpan::TicksPerMillisecond))
    throw std::overflow_error("TimeSpan: value too large");
  return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end. 1970-01-01 becomes year 1969, era 4, day 306 of its year, and comes
  // out as 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int32_t year, month, day;
};

// Reverses DaysFromCivil over the same March-based years. For 19782 the era is 5, `yoe` 23, `doy`
// 365 and `mp` 11, which gives day 29 of month 2; January and February then move on to the next
// year, here 2024.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return {static_cast<int32_t>(y + (m <= 2)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; the DateTime constructor tests the month before it
// calls this.
int32_t DaysInMonth(int32_t y, int32_t m) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

struct ClockState {
  bool frozen = false;
  DateTime utc;
  TimeSpan offset;
  std::function<TimeSpan(DateTime)> zone;  // when set, the offset at each instant
};

ClockState& State() {
  static ClockState state;
  return state;
}

TimeSpan SystemOffsetAt(DateTime utc) {
  int64_t seconds = (utc.Ticks() - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // After a failed conversion local time equals UTC. tm_gmtoff includes summer time, so the offset
  // has to be asked for each instant.
  if (!localtime_r(&t, &local)) return TimeSpan();
  return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond);
}

// Keeps a conversion inside the representable range, as .NET does for local-time conversions.
int64_t ClampTicks(int64_t ticks) { return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks); }

// Read in seconds and nanoseconds: a count of nanoseconds in 64 bits runs out in 2262 (and
// before 1677), where a clock set far ahead or back would wrap to another century.
DateTime SystemUtcNow() {
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return UtcFromUnixTime(static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec));
}

}  // namespace

DateTime UtcFromUnixTime(int64_t seconds, int64_t nanoseconds) {
  // Whole seconds first, so the nanoseconds can never push the sum out of range on their own.
  seconds += nanoseconds / 1'000'000'000;
  nanoseconds %= 1'000'000'000;
  // % keeps the sign of its left side: 5 s and -1 ns become 4 s and 999'999'999 ns.
  if (nanoseconds < 0) {
    nanoseconds += 1'000'000'000;
    seconds -= 1;
  }
  // The limits are compared in seconds, before the multiplication into ticks could overflow;
  // readings beyond them clamp to the first or last tick.
  constexpr int64_t kMinSeconds = -kUnixEpochTicks / TimeSpan::TicksPerSecond;
  constexpr int64_t kMaxSeconds = (DateTime::MaxTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
  if (seconds < kMinSeconds) return DateTime(0, DateTimeKind::Utc);
  if (seconds > kMaxSeconds) return DateTime(DateTime::MaxTicks, DateTimeKind::Utc);
  const int64_t ticks = kUnixEpochTicks + seconds * TimeSpan::TicksPerSecond + nanoseconds / 100;
  return DateTime(ClampTicks(ticks), DateTimeKind::Utc);
}

// ---- TimeSpan ----

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

// Parts may exceed their usual range or differ in sign and simply add up: 90 minutes make
// 01:30:00.
TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
  // Exact in 64 bits for every int32 input; only the final tick count can overflow.
  int64_t totalMs = ((static_cast<int64_t>(days) * 3600 * 24 + static_cast<int64_t>(hours) * 3600 +
                      static_cast<int64_t>(minutes) * 60 + seconds) * 1000) + milliseconds;
  int64_t ticks;
  if (__builtin_mul_overflow(totalMs, TicksPerMillisecond, &ticks)) throw std::overflow_error("TimeSpan too long");
  ticks_ = ticks;
}

TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60'000); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3'600'000); }
TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86'400'000); }

double TimeSpan::TotalDays() const { return static_cast<double>(ticks_) * (1.0 / TicksPerDay); }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks_) * (1.0 / TicksPerHour); }
double TimeSpan::TotalMinutes() const { return static_cast<double>(ticks_) * (1.0 / TicksPerMinute); }
double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks_) * (1.0 / TicksPerSecond); }
double TimeSpan::TotalMilliseconds() const {
  double ms = static_cast<double>(ticks_) * (1.0 / TicksPerMillisecond);
  constexpr double kMax = static_cast<double>(INT64_MAX / TicksPerMillisecond);
  constexpr double kMin = static_cast<double>(INT64_MIN / TicksPerMillisecond);
  // INT64_MAX ticks would be 922'337'203'685'477.58 ms; the clamp cuts that to the whole
  // 922'337'203'685'477.
  return ms > kMax ? kMax : (ms < kMin ? kMin : ms);
}

// INT64_MIN has no positive counterpart in 64 bits, hence the throw.
TimeSpan TimeSpan::Duration() const {
  if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan.Duration of MinValue");
  return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}
TimeSpan TimeSpan::operator-() const {
  if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan negation of MinValue");
  return TimeSpan(-ticks_);
}
TimeSpan TimeSpan::operator+(TimeSpan other) const {
  return TimeSpan(CheckedAdd(ticks_, other.ticks_, "TimeSpan too long"));
}
TimeSpan TimeSpan::operator-(TimeSpan other) const {
  int64_t r;
  // Not written as adding the negated `other`, since negating INT64_MIN would throw even where the
  // difference fits.
  if (__builtin_sub_overflow(ticks_, other.ticks_, &r)) throw std::overflow_error("TimeSpan too long");
  return TimeSpan(r);
}

std::string TimeSpan::ToString() const {
  // Work on the magnitude as unsigned so MinValue prints too.
  uint64_t mag = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  // Days and fraction appear where they are not zero: 1 day, 2 h, 3 min and 4.5 s print as
  // 1.02:03:04.5000000.
  uint64_t days = mag / TicksPerDay;
  uint64_t rest = mag % TicksPerDay;
  std::string out = ticks_ < 0 ? "-" : "";
  if (days) out += fmt::format("{}.", days);
  out += fmt::format("{:02}:{:02}:{:02}", rest / TicksPerHour, rest / TicksPerMinute % 60, rest / TicksPerSecond % 60);
  if (uint64_t fraction = rest % TicksPerSecond) out += fmt::format(".{:07}", fraction);
  return out;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // Later code relies on ticks being 0 to MaxTicks: divisions by a day then round down.
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime ticks out of range");
  if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc && kind != DateTimeKind::Local)
    throw std::out_of_range("DateTime kind out of range");
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : kind_(kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw std::out_of_range("DateTime: impossible date or time");
  // DaysFromCivil counts from 1970; the shift makes 0001-01-01 day 0.
  int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
  ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond;
}

DateTime DateTime::Now() { return Clock::Now(); }
DateTime DateTime::UtcNow() { return Clock::UtcNow(); }

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

int32_t DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970).year; }
int32_t DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970).month; }
int32_t DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970).day; }

DateTime DateTime::AddTicks(int64_t ticks) const {
  int64_t r;
  if (__builtin_add_overflow(ticks_, ticks, &r) || r < 0 || r > MaxTicks)
    throw std::out_of_range("DateTime arithmetic out of range");
  return DateTime(r, kind_);
}
DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
DateTime DateTime::operator-(TimeSpan span) const {
  // Negating this one value would overflow before AddTicks could check it.
  if (span.Ticks() == INT64_MIN) throw std::out_of_range("DateTime arithmetic out of range");
  return AddTicks(-span.Ticks());
}

namespace {
// .NET's DateTime.Add(double, int scale): rounds to whole milliseconds, range-checked.
int64_t ScaledMillis(double value, double scale) {
  if (std::isnan(value)) throw std::out_of_range("DateTime: NaN");
  // AddDays(0.5) gives 43'200'000 ms, while AddSeconds(0.0004) comes to 0.9 and truncates to 0,
  // leaving the date as it was.
  double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  constexpr double kMaxMillis = 315'537'897'600'000.0;  // 10000 years
  if (millis <= -kMaxMillis || millis >= kMaxMillis) throw std::out_of_range("DateTime arithmetic out of range");
  return static_cast<int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double v) const { return AddTicks(ScaledMillis(v, 1) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double v) const { return AddTicks(ScaledMillis(v, 1000) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddMinutes(double v) const {
  return AddTicks(ScaledMillis(v, 60'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double v) const {
  return AddTicks(ScaledMillis(v, 3'600'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddDays(double v) const {
  return AddTicks(ScaledMillis(v, 86'400'000) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // An Unspecified time is read as UTC here, but as local time in ToUniversalTime.
  TimeSpan offset = Clock::LocalOffsetAt(DateTime(ticks_, DateTimeKind::Utc));
  return DateTime(ClampTicks(ticks_ + offset.Ticks()), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset belongs to the UTC instant we are looking for; two rounds settle it except in the
  // hour a clock change skips or repeats, where either answer is a real instant.
  TimeSpan guess = Clock::LocalOffsetAt(DateTime(ticks_, DateTimeKind::Utc));
  // Say the offset goes from +1 h to +2 h at 01:00 UTC and the local time is 01:30. The guess is
  // +2 h, which asks again at 23:30 the day before, gets +1 h and yields 00:30 UTC.
  TimeSpan offset = Clock::LocalOffsetAt(DateTime(ClampTicks(ticks_ - guess.Ticks()), DateTimeKind::Utc));
  return DateTime(ClampTicks(ticks_ - offset.Ticks()), DateTimeKind::Utc);
}

// The fraction has seven digits even when zero. Z marks UTC alone, so Local and Unspecified look
// alike.
std::string DateTime::ToString() const {
  Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}", c.year, c.month, c.day, Hour(), Minute(), Second(),
                     ticks_ % TimeSpan::TicksPerSecond, kind_ == DateTimeKind::Utc ? "Z" : "");
}

std::string_view DateTimeKindName(DateTimeKind kind) {
  switch (kind) {
    case DateTimeKind::Unspecified: return "Unspecified";
    case DateTimeKind::Utc: return "Utc";
    case DateTimeKind::Local: return "Local";
  }
  return "Unspecified";
}

// ---- Clock ----

DateTime Clock::UtcNow() {
  const ClockState& s = State();
  return s.frozen ? s.utc : SystemUtcNow();
}

// One reading supplies both the time and the instant its offset is looked up for, so the two agree
// across a clock change.
DateTime Clock::Now() { return UtcNow().ToLocalTime(); }

TimeSpan Clock::LocalOffsetAt(DateTime utc) {
  const ClockState& s = State();
  if (!s.frozen) return SystemOffsetAt(utc);
  return s.zone ? s.zone(utc) : s.offset;
}

void Clock::Freeze(DateTime utcNow, TimeSpan localOffset) {
  ClockState& s = State();
  s.frozen = true;
  s.utc = utcNow.WithKind(DateTimeKind::Utc);
  s.offset = localOffset;
  // Otherwise a zone from an earlier FreezeInZone would outrank the new fixed offset.
  s.zone = nullptr;
}

void Clock::FreezeInZone(DateTime utcNow, std::function<TimeSpan(DateTime utc)> zone) {
  Freeze(utcNow);
  // Set after Freeze, which clears the zone.
  State().zone = std::move(zone);
}

// On a clock frozen with a fixed offset, that offset stays: at +2 h, setting 12:00 local makes it
// 10:00 UTC.
void Clock::SetNow(DateTime localNow) {
  ClockState& s = State();
  if (!s.frozen) s.offset = TimeSpan();
  // Must precede the conversion: ToUniversalTime asks LocalOffsetAt, which uses the system's
  // offset unless the clock is frozen.
  s.frozen = true;
  s.utc = s.zone ? localNow.WithKind(DateTimeKind::Local).ToUniversalTime()
                 : DateTime(ClampTicks(localNow.Ticks() - s.offset.Ticks()), DateTimeKind::Utc);
}

void Clock::Advance(TimeSpan span) {
  ClockState& s = State();
  if (s.frozen) s.utc = s.utc + span;
}

void Clock::UseSystemClock() { State().frozen = false; }
bool Clock::IsFrozen() { return State().frozen; }

// The members copy the state before the body freezes it, so scopes can nest and unwind in reverse
// order.
ScopedFrozenClock::ScopedFrozenClock(DateTime utcNow, TimeSpan localOffset)
    : wasFrozen_(State().frozen),
      previousUtc_(State().utc),
      previousOffset_(State().offset),
      previousZone_(State().zone) {
  Clock::Freeze(utcNow, localOffset);
}

ScopedFrozenClock::~ScopedFrozenClock() {
  // Writes the fields directly: going through Freeze would drop the saved zone and freeze a clock
  // that had been running.
  ClockState& s = State();
  s.frozen = wasFrozen_;
  s.utc = previousUtc_;
  s.offset = previousOffset_;
  s.zone = previousZone_;
}

}  // namespace gh
