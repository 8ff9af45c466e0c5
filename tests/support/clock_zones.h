#pragma once
// Time zones with a clock change, for frozen clocks (Clock::FreezeInZone).
#include "platform/datetime.h"

namespace gh::testing {

// New York in 2026 around the autumn change: summer time (UTC-4) ends at 06:00 UTC on
// 1 November, when 02:00 EDT becomes 01:00 EST (UTC-5) and the hour from 01:00 is lived twice.
inline TimeSpan NewYorkFall2026(DateTime utc) { return TimeSpan(utc < DateTime(2026, 11, 1, 6, 0, 0) ? -4 : -5, 0, 0); }

}  // namespace gh::testing
