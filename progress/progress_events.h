#pragma once
// What changes in the progress that the layers above show (platform/events.h).

namespace gh {

// Stars or hearts were granted or spent outside play: the menus' counters are shown again.
struct ResourcesChanged {};
// The hearts or the free hints changed: the level's bar shows them again.
struct HeartsChanged {};
struct FreeHintsChanged {};
// The language in force changed: what was drawn in the old one is drawn again.
struct LanguageChanged {};

}  // namespace gh
