/*
 * Logs each missing persistent type tag once; a mutex guards the static set and is released before
 * the logging.
 */
#include "platform/persistent.h"

#include <mutex>
#include <set>

#include "platform/log.h"

namespace gh {

void ReportMissingPersistent(TypeTag tag, std::string_view name) {
  static std::mutex mutex;
  static std::set<TypeTag> reported;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(tag).second) return;
  }
  LogWarning("{} is missing: what needs it is skipped (said once)", name);
}

}  // namespace gh
