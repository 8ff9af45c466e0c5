#pragma once
// Local notifications for machines without a notification service of the phone kind: the
// facility keeps its channels and pending notifications in notifications.json in the data
// directory, rewritten atomically after every change, so a tool (or a person) can see what
// a phone would deliver and when:
//
//   {"channels": [{"id": "...", "name": "...", "description": "...", "popUp": true,
//                  "showBadge": true, "lights": false, "vibration": true,
//                  "importance": "default", "lockScreenVisibility": "public",
//                  "vibrationPattern": []}, ...],
//    "pending": [{"id": 1, "channel": "...", "group": "...", "title": "...", "body": "...",
//                 "deliveryTime": "2026-12-26T15:00:00", "smallIcon": "", "largeIcon": ""}]}
//
// `deliveryTime` is local time in ISO 8601 (no zone designator; a fraction of a second
// only when there is one); "badgeNumber" appears only when one was set. Cancelling all
// empties "pending". The file is read back when the facility is made, so notifications
// left pending by an earlier run are still there to be cancelled; a damaged file is
// logged and replaced at the next change. Nothing is shown on the desktop itself.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notifications.h"

namespace gh {

inline constexpr const char* kNotificationsFileName = "notifications.json";

// "yyyy-MM-ddTHH:mm:ss[.fffffff]"; ParseLocalIsoTime takes the same forms and gives a
// local date-time, or nothing for anything else.
std::string FormatLocalIsoTime(DateTime time);
std::optional<DateTime> ParseLocalIsoTime(std::string_view text);

class DesktopNotifications final : public NotificationFacility {
 public:
  explicit DesktopNotifications(std::filesystem::path file);

  void Initialize(const std::vector<NotificationChannel>& channels) override;
  void CancelAllNotifications() override;
  std::optional<Notification> CreateNotification() override;
  std::optional<PendingNotification> Schedule(const Notification& notification,
                                              const std::string& channelId) override;
  std::vector<PendingNotification> Pending() const override { return pending_; }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  // The id the next notification gets: nextId_ while it is in range, else the lowest free one.
  int64_t FreeId() const;
  // Rewrites the file; false (logged) when it could not be written.
  bool Store();

  std::filesystem::path file_;
  std::vector<NotificationChannel> channels_;
  std::vector<PendingNotification> pending_;
  int64_t nextId_ = 1;
};

}  // namespace gh
