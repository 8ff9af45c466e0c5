// A file that would sit in board/ and calls into progress/, a layer above it. Linked with
// only what board/ may use, it must leave that call undefined; linked with progress/ too,
// it must link. See link_rules in arch.cmake.
#include "progress/game_manager.h"

namespace gh {
int32_t LinkProbe() { return MaxHeartsInForce(); }
}  // namespace gh
