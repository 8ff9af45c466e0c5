#pragma once
// The one way to reach a persistent object: the component that claimed its type's
// `instance` with ClaimSingleInstance (platform/engine.h) and lives across scene loads.
//
//   if (GameManager* gm = Persistent<GameManager>()) ...
//
// Missing, it is reported in the log once for its type and the caller goes without it.
// Asking whether something is there now (a level being played: `Player::instance`) is a
// question, not a lookup, and reads the instance itself.

#include <string_view>

#include "platform/object.h"

namespace gh {

// The name of T as the compiler spells it in a function's signature.
template <typename T>
std::string_view TypeName() {
  std::string_view f = __PRETTY_FUNCTION__;  // "... TypeName() [T = gh::Keeper]" or "[with T = ...]"
  const size_t at = f.find("T = ");
  if (at == std::string_view::npos) return f;
  f.remove_prefix(at + 4);
  return f.substr(0, f.find_first_of(";]"));
}

// Logs, the first time only for each type, that a persistent object of the type of `tag`
// (named `name`) was looked for and is missing.
void ReportMissingPersistent(TypeTag tag, std::string_view name);

template <typename T>
T* Persistent() {
  if (T* found = T::instance.get()) return found;
  ReportMissingPersistent(TagOf<T>(), TypeName<T>());
  return nullptr;
}

}  // namespace gh
