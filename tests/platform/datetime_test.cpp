/*
 * Checks span and date arithmetic in 100-nanosecond ticks against .NET behaviour, then a static
 * clock that can be frozen, set and advanced. Dates build on spans through additions and
 * differences, and the clock tests use both. A ScopedFrozenClock fixes the UTC time and the local
 * offset until its scope ends, which gives the conversions exact answers. Because the clock is
 * shared through static calls, the test that reads system time has to do so after its frozen scope
 * has closed.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace gh {
namespace {

constexpr int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kMinute = TimeSpan::TicksPerMinute;

// Each part is what remains once the larger units are taken out, and it keeps the sign of the
// span. Minus 1:02:03.5 therefore reads -1, -2, -3, -500, with no borrowing that would mix signs.
TEST(TimeSpanTest, ComponentsTruncateTowardZeroLikeDotNet) {
  struct Case {
    TimeSpan span;
    int days, hours, minutes, seconds, millis;
  };
  // The third case carries from the smallest unit up: 61 s is 1 min 1 s, the 62 min become 1 h 2
  // min, and the 26 h become 1 day 2 h, giving 2 days 2:02:01. A single argument is a tick count,
  // so TimeSpan(-1) is too short to show in any part.
  const Case cases[] = {
      {TimeSpan(0, 1, 2, 3, 500), 0, 1, 2, 3, 500},
      {TimeSpan(0, -1, -2, -3, -500), 0, -1, -2, -3, -500},
      {TimeSpan(1, 25, 61, 61), 2, 2, 2, 1, 0},  // out-of-range parts carry over
      {TimeSpan(-1), 0, 0, 0, 0, 0},
      {TimeSpan(1, 5, 3), 0, 1, 5, 3, 0},  // the heart countdown shows 5:03 for this
      {TimeSpan::FromMinutes(30), 0, 0, 30, 0, 0},
      {TimeSpan(-3, 0, 0, -1, 0), -3, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span.ToString());
    EXPECT_EQ(c.span.Days(), c.days);
    EXPECT_EQ(c.span.Hours(), c.hours);
    EXPECT_EQ(c.span.Minutes(), c.minutes);
    EXPECT_EQ(c.span.Seconds(), c.seconds);
    EXPECT_EQ(c.span.Milliseconds(), c.millis);
  }
}

TEST(TimeSpanTest, TotalsAreFractionalAndSigned) {
  // 3600 + 120 + 3 + 0.5 seconds, all negative. Unlike the parts, a total keeps the fraction.
  TimeSpan t(0, -1, -2, -3, -500);
  EXPECT_DOUBLE_EQ(t.TotalSeconds(), -3723.5);
  EXPECT_DOUBLE_EQ(t.TotalMinutes(), -3723.5 / 60);
  EXPECT_DOUBLE_EQ(TimeSpan(1).TotalSeconds(), 1e-7);
  EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
}

TEST(TimeSpanTest, FactoriesRoundToWholeMilliseconds) {
  EXPECT_EQ(TimeSpan::FromMinutes(30).Ticks(), 18'000'000'000);
  EXPECT_EQ(TimeSpan::FromHours(-2).Ticks(), -72'000'000'000);
  // Written as 15 / 10 so that the expected tick count stays in integers.
  EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15 * kSecond / 10);
  EXPECT_EQ(TimeSpan::FromMilliseconds(0.5), TimeSpan::FromMilliseconds(1));    // half away from zero
  EXPECT_EQ(TimeSpan::FromMilliseconds(-0.5), TimeSpan::FromMilliseconds(-1));
  EXPECT_EQ(TimeSpan::FromMilliseconds(0.49), TimeSpan::Zero());
  EXPECT_EQ(TimeSpan::FromSeconds(0.0001), TimeSpan::Zero());  // below a millisecond is lost
  // 1e10 days is 8.64e21 ticks, while a signed 64-bit count ends near 9.22e18. The range has to be
  // checked before the value is turned into an integer.
  EXPECT_THROW(TimeSpan::FromDays(1e10), std::overflow_error);
  // NaN fits no range comparison, so it has an error type of its own.
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::invalid_argument);
}

TEST(TimeSpanTest, ArithmeticOverflowThrows) {
  EXPECT_EQ(TimeSpan(5) - TimeSpan(7), TimeSpan(-2));
  EXPECT_EQ(TimeSpan(-9).Duration(), TimeSpan(9));
  EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
  EXPECT_THROW(TimeSpan::MinValue() - TimeSpan(1), std::overflow_error);
  // The smallest 64-bit value has no positive counterpart: its magnitude is one more than the
  // maximum. Negation and Duration must both refuse it.
  EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
  EXPECT_THROW(TimeSpan::MinValue().Duration(), std::overflow_error);
  // The text still has to come out right for that value, although its magnitude does not fit a
  // signed tick count.
  EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
}

TEST(TimeSpanTest, ToStringUsesTheConstantFormat) {
  EXPECT_EQ(TimeSpan::FromMinutes(30).ToString(), "00:30:00");
  // A fraction is printed with seven digits, one per tick place, so 5 ms gives .0050000. A zero
  // fraction and zero days are left out, as in 00:30:00 above.
  EXPECT_EQ((-TimeSpan(1, 2, 3, 4, 5)).ToString(), "-1.02:03:04.0050000");
}

TEST(DateTimeTest, CivilDatesMatchDotNetTicks) {
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
  EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630'822'816'000'000'000);
  // MaxTicks is the last tick of year 9999, and the second 23:59:59 begins 9,999,999 ticks before
  // it.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).Ticks(), DateTime::MaxTicks - 9'999'999);
  struct Case {
    int y, m, d;
  };
  // The dates sit around the leap rules: 1600 divides by 400 and has a 29 February, 1900 divides
  // by 100 alone and has none, and 2024 is an ordinary leap year. The time of day must not disturb
  // the date.
  for (Case c : {Case{1, 1, 1}, Case{1600, 2, 29}, Case{1900, 3, 1}, Case{2024, 2, 29}, Case{2026, 12, 31},
                 Case{9999, 12, 31}}) {
    DateTime t(c.y, c.m, c.d, 13, 45, 10);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 10);
  }
  // Parts out of range are refused here, not carried over as in a TimeSpan: hour 24 throws and
  // does not become the next day.
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
}

TEST(DateTimeTest, DateAndAdditionsKeepTheKind) {
  DateTime t(2024, 2, 28, 23, 59, 59, DateTimeKind::Local);
  // 2024 is a leap year, so two days after 28 February is 1 March, still at 23:59:59.
  DateTime later = t.AddDays(2);
  EXPECT_EQ(later.Kind(), DateTimeKind::Local);
  EXPECT_EQ(later.Month(), 3);
  EXPECT_EQ(later.Day(), 1);
  EXPECT_EQ(later.Date(), DateTime(2024, 3, 1));
  // The equality above ignores the kind, so the kind needs a check of its own.
  EXPECT_EQ(later.Date().Kind(), DateTimeKind::Local);
  EXPECT_EQ(later.Date().AddHours(15).Hour(), 15);
  EXPECT_EQ(later - t, TimeSpan::FromDays(2));
  EXPECT_EQ(t + TimeSpan::FromSeconds(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2026, 1, 1).AddSeconds(0.0004), DateTime(2026, 1, 1));  // rounds to milliseconds
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue() - TimeSpan(1), std::out_of_range);
  // The subtrahend cannot be negated. Subtracting by adding the negated span would end in
  // overflow_error and not in the range error expected of a date.
  EXPECT_THROW(DateTime::MinValue() - TimeSpan::MinValue(), std::out_of_range);
}

TEST(DateTimeTest, ComparisonsLookAtTicksOnly) {
  EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
  // No offset is applied: 4 ticks local is less than 5 ticks UTC whatever the time zone.
  EXPECT_LT(DateTime(4, DateTimeKind::Local), DateTime(5, DateTimeKind::Utc));
  EXPECT_EQ(DateTime(2026, 12, 23, 9, 58, 34, DateTimeKind::Utc).ToString(), "2026-12-23T09:58:34.0000000Z");
}

TEST(ClockTest, FrozenClockGivesLocalAndUtcNowAndMoves) {
  // Local time is UTC plus the offset, so 12:00 UTC reads 15:00 at +3 hours.
  ScopedFrozenClock frozen(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan(3, 0, 0));
  EXPECT_EQ(Clock::UtcNow(), DateTime(2026, 6, 1, 12, 0, 0));
  EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Clock::Now(), DateTime(2026, 6, 1, 15, 0, 0));
  EXPECT_EQ(Clock::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Now(), Clock::Now());

  Clock::Advance(TimeSpan::FromMinutes(90));
  EXPECT_EQ(Clock::Now(), DateTime(2026, 6, 1, 16, 30, 0));
  Clock::Advance(TimeSpan::FromDays(-1));
  EXPECT_EQ(Clock::Now(), DateTime(2026, 5, 31, 16, 30, 0));

  // A local time is accepted and turned back to UTC: midnight minus 3 hours is 21:00 on the last
  // day of the year before.
  Clock::SetNow(DateTime(2026, 1, 1, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(Clock::UtcNow(), DateTime(2025, 12, 31, 21, 0, 0));
}

TEST(ClockTest, LocalConversionsFollowTheOffsetAndDotNetKindRules) {
  // Hours and minutes both carry the minus sign. With -5 and +30 the offset would be -4:30, not
  // -5:30.
  ScopedFrozenClock frozen(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan(-5, -30, 0));
  const DateTime noon(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(noon.ToLocalTime(), DateTime(2026, 6, 1, 6, 30, 0));
  EXPECT_EQ(noon.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(noon.ToLocalTime().ToUniversalTime(), noon);
  EXPECT_EQ(noon.ToUniversalTime().Ticks(), noon.Ticks());  // already UTC
  // Without a kind the same value is read in two ways, depending on the direction of the
  // conversion: to local it loses 5:30 and gives 6:30, to UTC it gains 5:30 and gives 17:30.
  const DateTime unspecified(2026, 6, 1, 12, 0, 0);
  EXPECT_EQ(unspecified.ToLocalTime(), noon.ToLocalTime());           // taken as UTC
  EXPECT_EQ(unspecified.ToUniversalTime(), DateTime(2026, 6, 1, 17, 30, 0));  // taken as local
  EXPECT_EQ(DateTime(2026, 6, 1, 0, 0, 0, DateTimeKind::Local).ToLocalTime().Hour(), 0);
}

TEST(ClockTest, ScopeRestoresTheSystemClock) {
  {
    ScopedFrozenClock frozen(DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_TRUE(Clock::IsFrozen());
  }
  EXPECT_FALSE(Clock::IsFrozen());
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // The Unix time is cut to whole seconds, which alone may put the two readings almost a second
  // apart. The five-second tolerance takes that in along with the time between the calls.
  int64_t unixTicks = 621'355'968'000'000'000 + std::chrono::duration_cast<std::chrono::seconds>(since).count() * kSecond;
  EXPECT_LT(std::llabs(Clock::UtcNow().Ticks() - unixTicks), 5 * kSecond);
  // The machine's time zone is unknown to the test, so it checks just that the offset is under 15
  // hours either way.
  EXPECT_LT((Clock::Now() - Clock::UtcNow()).Duration(), TimeSpan(kMinute * 60 * 15));
}

// A clock set far ahead or back is read exactly, and held to the range a date-time has: a count of
// nanoseconds would wrap past 2262 and before 1677 and give another century.
TEST(ClockTest, SystemClockReadingsConvertWithoutWrapping) {
  struct Case {
    int64_t seconds, nanoseconds;
    DateTime want;
  };
  // Nanoseconds count forward even from a negative second: -1 s plus 999,999,900 ns is one tick
  // before 1970. What is less than a tick is dropped, so 123,456,789 ns gives 1,234,567 ticks.
  // Seconds outside years 1 to 9999 stop at the nearest end of the range.
  const Case cases[] = {
      {0, 0, DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc)},
      {1'790'000'000, 123'456'789, DateTime(2026, 9, 21, 14, 13, 20, DateTimeKind::Utc).AddTicks(1'234'567)},
      {10'413'792'000, 0, DateTime(2300, 1, 1, 0, 0, 0, DateTimeKind::Utc)},
      {-11'676'096'000, 0, DateTime(1600, 1, 1, 0, 0, 0, DateTimeKind::Utc)},
      {-1, 999'999'900, DateTime(1969, 12, 31, 23, 59, 59, DateTimeKind::Utc).AddTicks(9'999'999)},
      {253'402'300'799, 999'999'999, DateTime(DateTime::MaxTicks, DateTimeKind::Utc)},
      {253'402'300'800, 0, DateTime(DateTime::MaxTicks, DateTimeKind::Utc)},  // past 9999
      {INT64_MAX, 999'999'999, DateTime(DateTime::MaxTicks, DateTimeKind::Utc)},
      {-62'135'596'800, 0, DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Utc)},
      {-62'135'596'801, 0, DateTime(0, DateTimeKind::Utc)},  // before year 1
      {INT64_MIN, 0, DateTime(0, DateTimeKind::Utc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const DateTime got = UtcFromUnixTime(c.seconds, c.nanoseconds);
    EXPECT_EQ(got.Ticks(), c.want.Ticks()) << got.ToString();
    EXPECT_EQ(got.Kind(), DateTimeKind::Utc);
  }
}

}  // namespace
}  // namespace gh
