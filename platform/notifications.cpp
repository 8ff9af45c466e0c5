/*
 * Keeps one non-owning pointer in a function-local static, reached through Slot(), which stays
 * null until a facility is installed.
 */
#include "platform/notifications.h"

namespace gh {
namespace {
NotificationFacility*& Slot() {
  static NotificationFacility* facility = nullptr;
  return facility;
}
}  // namespace

NotificationFacility* CurrentNotificationFacility() { return Slot(); }

NotificationFacility* SetCurrentNotificationFacility(NotificationFacility* facility) {
  NotificationFacility* previous = Slot();
  Slot() = facility;
  return previous;
}

}  // namespace gh
