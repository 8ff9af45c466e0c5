#pragma once
// The one way to reach a persistent object: the component that claimed its type's
// `instance` with ClaimSingleInstance (platform/engine.h) and lives across scene loads.
//
//   if (GameManager* gm = Persistent<GameManager>()) ...
//
// Missing, it is reported in the log once for its type and the caller goes without it.
// Asking whether something is there now (a level being played: `Player::instance`) is a
// question, not a lookup, and reads the instance itself.

#include <typeinfo>

namespace gh {

// Logs, the first time only for each type, that a persistent object of `type` was looked
// for and is missing.
void ReportMissingPersistent(const std::type_info& type);

template <typename T>
T* Persistent() {
  if (T* found = T::instance.get()) return found;
  ReportMissingPersistent(typeid(T));
  return nullptr;
}

}  // namespace gh
