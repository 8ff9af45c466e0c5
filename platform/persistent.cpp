#include "platform/persistent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>

#include "platform/log.h"

namespace gh {

namespace {
std::string ReadableName(const std::type_info& type) {
#ifdef __EMSCRIPTEN__
  // The web page leaves the demangler out (about 40 KB of code): the name as compiled.
  return type.name();
#else
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
#endif
}
}  // namespace

void ReportMissingPersistent(const std::type_info& type) {
  static std::mutex mutex;
  static std::set<std::type_index> reported;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(std::type_index(type)).second) return;
  }
  LogWarning("{} is missing: what needs it is skipped (said once)", ReadableName(type));
}

}  // namespace gh
