#pragma once
// Date-times and time spans with the .NET meaning the game's data was made with: 100-ns ticks
// counted from 0001-01-01 00:00, a kind (unspecified, UTC, local) carried with every date-time,
// time-span components that truncate toward zero (so negatives mirror positives), and the
// millisecond rounding of the FromX factories. The save file stores these values bit for bit,
// so the arithmetic here must not drift from that definition.
//
// The clock is injectable: tests freeze "now" at an instant with a fixed local offset and move
// it by hand; by default it reads the system clock and the machine's time zone.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace gh {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  // Components may be negative or out of their usual range, as in .NET; throws std::overflow_error
  // when the total does not fit.
  TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
  TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  // Rounded to whole milliseconds like the .NET Framework; std::overflow_error when out of range,
  // std::invalid_argument for NaN.
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromDays(double value);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr int32_t Days() const { return static_cast<int32_t>(ticks_ / TicksPerDay); }
  constexpr int32_t Hours() const { return static_cast<int32_t>((ticks_ / TicksPerHour) % 24); }
  constexpr int32_t Minutes() const { return static_cast<int32_t>((ticks_ / TicksPerMinute) % 60); }
  constexpr int32_t Seconds() const { return static_cast<int32_t>((ticks_ / TicksPerSecond) % 60); }
  constexpr int32_t Milliseconds() const { return static_cast<int32_t>((ticks_ / TicksPerMillisecond) % 1000); }

  double TotalDays() const;
  double TotalHours() const;
  double TotalMinutes() const;
  double TotalSeconds() const;
  double TotalMilliseconds() const;

  // Arithmetic throws std::overflow_error where .NET throws OverflowException.
  TimeSpan Duration() const;
  TimeSpan operator-() const;
  TimeSpan operator+(TimeSpan other) const;
  TimeSpan operator-(TimeSpan other) const;
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

  // The .NET constant format: [-][d.]hh:mm:ss[.fffffff].
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
};

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // std::out_of_range when ticks lie outside [0, MaxTicks].
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // std::out_of_range for an impossible date or time.
  DateTime(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0, int32_t second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  // The clock's current local and UTC time (see Clock).
  static DateTime Now();
  static DateTime UtcNow();

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  // Midnight of the same day, same kind.
  DateTime Date() const;
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }
  int32_t Year() const;
  int32_t Month() const;
  int32_t Day() const;
  int32_t Hour() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int32_t Minute() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int32_t Second() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
  int32_t Millisecond() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }

  // Results outside the representable range throw std::out_of_range. The fractional AddX round to
  // whole milliseconds, as .NET does.
  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const;
  // The difference of the tick counts; the kinds are not looked at (as in .NET).
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

  // Comparisons look at the ticks only, as in .NET: a local and a UTC value with equal ticks are equal.
  friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

  // A UTC value is converted with the local offset of that instant; an unspecified one is taken as
  // UTC by ToLocalTime and as local by ToUniversalTime; a value already of the target kind is kept.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;
  DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

  // "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z" for UTC; for logs and tools.
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

std::string_view DateTimeKindName(DateTimeKind kind);

// A reading of the system clock, seconds and nanoseconds since 1970-01-01 UTC, as a UTC
// date-time: exact in ticks for every reading, and clamped to 0001-01-01 .. 9999-12-31 (the
// range a DateTime and the save file can hold) for a clock set outside it.
DateTime UtcFromUnixTime(int64_t seconds, int64_t nanoseconds);

// The source of "now". The default reads the system clock and the machine's time zone; a frozen
// clock (tests, scripted runs) holds a fixed UTC instant and a fixed local offset until moved.
class Clock {
 public:
  static DateTime Now();     // local time
  static DateTime UtcNow();  // UTC
  // The local offset (local minus UTC) in force at the UTC instant `utc`.
  static TimeSpan LocalOffsetAt(DateTime utc);

  // Freezes the clock at `utcNow` with `localOffset` everywhere (a zone without daylight saving).
  static void Freeze(DateTime utcNow, TimeSpan localOffset = TimeSpan());
  // Freezes the clock at `utcNow` in a zone whose offset at each UTC instant `zone` gives (a
  // zone with clock changes).
  static void FreezeInZone(DateTime utcNow, std::function<TimeSpan(DateTime utc)> zone);
  // Sets a frozen clock's local "now"; freezes the clock (offset kept, zero if it ran on the system).
  static void SetNow(DateTime localNow);
  // Moves a frozen clock forward (or back, with a negative span). No effect on the system clock.
  static void Advance(TimeSpan span);
  static void UseSystemClock();
  static bool IsFrozen();
};

// Freezes the clock for the life of a scope and restores the previous clock afterwards.
class ScopedFrozenClock {
 public:
  explicit ScopedFrozenClock(DateTime utcNow, TimeSpan localOffset = TimeSpan());
  ~ScopedFrozenClock();
  ScopedFrozenClock(const ScopedFrozenClock&) = delete;
  ScopedFrozenClock& operator=(const ScopedFrozenClock&) = delete;

 private:
  bool wasFrozen_;
  DateTime previousUtc_;
  TimeSpan previousOffset_;
  std::function<TimeSpan(DateTime)> previousZone_;
};

}  // namespace gh
