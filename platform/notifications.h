#pragma once
// The local-notification kind: a facility with channels that keeps notifications pending
// until their local delivery time. The game's reminder scheduler talks to it through this
// interface; a phone build puts the mobile-notifications SDK behind it, a desktop keeps the
// pending notifications in a file (platform/notifications_desktop.h), tests use a fake.
//
// Contract: Initialize registers the channels once, before anything is scheduled. A
// notification is made by CreateNotification, filled in by the caller and handed to
// Schedule with the channel it is delivered on; Schedule gives back what is now pending,
// or nothing when the facility did not schedule it (an unknown channel, a store that
// cannot be written). CancelAllNotifications drops every pending notification.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace gh {

enum class NotificationImportance { Low, Default, High };
enum class LockScreenVisibility { Public, Private, Secret };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  // How the channel presents what arrives on it.
  bool popUp = true;
  bool showBadge = true;
  bool lights = false;
  bool vibration = true;
  NotificationImportance importance = NotificationImportance::Default;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
  // Milliseconds of vibration and pause, in turn; empty means the platform's own pattern.
  std::vector<int64_t> vibrationPattern;
};

struct Notification {
  std::string title;
  std::string body;
  std::string group;
  // Local date and time of delivery.
  DateTime deliveryTime;
  // Empty icons mean the platform's defaults.
  std::string smallIcon;
  std::string largeIcon;
  std::optional<int32_t> badgeNumber;
};

struct PendingNotification {
  int64_t id = 0;
  std::string channel;
  Notification notification;
};

class NotificationFacility {
 public:
  virtual ~NotificationFacility() = default;

  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  virtual void CancelAllNotifications() = 0;
  // A blank notification to fill in; nothing when the facility cannot make one.
  virtual std::optional<Notification> CreateNotification() = 0;
  virtual std::optional<PendingNotification> Schedule(const Notification& notification,
                                                      const std::string& channelId) = 0;
  virtual std::vector<PendingNotification> Pending() const = 0;
};

// The facility in force, or null when none has been installed (no notifications at all).
NotificationFacility* CurrentNotificationFacility();
// Installs `facility` (null removes it) and returns the previous one.
NotificationFacility* SetCurrentNotificationFacility(NotificationFacility* facility);

}  // namespace gh
