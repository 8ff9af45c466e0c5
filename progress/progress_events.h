#pragma once
// What changes in the progress that the layers above show (platform/events.h).

namespace gh {

// Raised by DataState itself once an operation has changed it (progress/data_state.h), one
// event of each kind an operation: the hearts held, the stars held, the heart countdown, the
// free hints, and the sections (a section or a level opened, a map step bought).
struct HeartsChanged {};
struct StarsChanged {};
struct HeartTimerChanged {};
struct FreeHintsChanged {};
struct SectionsChanged {};
// The language in force changed: what was drawn in the old one is drawn again.
struct LanguageChanged {};

}  // namespace gh
