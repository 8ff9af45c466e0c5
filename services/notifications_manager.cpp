/*
 * Keeps a reminder scheduled about two days ahead, with a randomly drawn text and hour. OnStarted
 * registers the channels and sets ready_; from then on, the start and each loss of focus run
 * SetReminderNotification, which cancels what is pending and schedules anew through
 * SendNotification. Without a facility, nothing is scheduled.
 */
#include "services/notifications_manager.h"

#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "progress/game_manager.h"

namespace gh {
namespace {

NotificationChannel Channel(const char* id, const char* name, const char* description) {
  NotificationChannel c;
  c.id = id;
  c.name = name;
  c.description = description;
  // Both channels: pop-up, badge, no lights, vibration with the platform's own pattern,
  // normal priority, shown in full on the lock screen.
  c.popUp = true;
  c.showBadge = true;
  c.lights = false;
  c.vibration = true;
  c.importance = NotificationImportance::Default;
  c.lockScreenVisibility = LockScreenVisibility::Public;
  return c;
}

// Both bounds are included, so a caller drawing an array index must pass the size minus one as
// `hi`.
int32_t Draw(std::mt19937& random, int32_t lo, int32_t hi) {
  return std::uniform_int_distribution<int32_t>(lo, hi)(random);
}

}  // namespace

WeakRef<NotificationsManager> NotificationsManager::instance;

// The time of day is dropped before the hour is added. With `now` on the 10th at 22:30 and hour
// 17, the result is the 12th at 17:00.
DateTime NotificationsManager::ReminderTime(DateTime now, int32_t hour) {
  return now.AddDays(2).Date() + TimeSpan(hour, 0, 0);
}

void NotificationsManager::OnCreated() { ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true); }

void NotificationsManager::OnStarted() {
  if (!manager) {
    LogWarning("NotificationsManager is not initialized: the platform's notification facility is missing");
    return;
  }
  manager->Initialize({Channel(ChannelId, "Game Channel", "Game notifications"),
                       Channel(ReminderChannelId, "Reminder Channel", "Reminder notifications")});
  // Set only after the channels are registered, and before the call below, which returns at once
  // while it is false.
  ready_ = true;
  SetReminderNotification();
}

void NotificationsManager::OnFocusChanged(bool hasFocus) {
  // Rescheduling on loss of focus counts the two days from when the player last left the game, not
  // from when it started.
  if (!hasFocus) SetReminderNotification();
}

void NotificationsManager::SetReminderNotification() {
  // Without a facility (or before its channels exist) there is nothing to schedule on.
  if (!ready_ || !manager) return;
  // The keys run from Remind1 to Remind6, so raising kReminderTexts requires matching entries in
  // the text table.
  const std::string key = "Remind" + std::to_string(Draw(random, 1, kReminderTexts));
  const std::string body = text ? text(key) : LocalizedText(key);
  const int32_t hour = kReminderHours[Draw(random, 0, static_cast<int32_t>(std::size(kReminderHours)) - 1)];
  DateTime when;
  // The date is worked out before anything is cancelled, so when the clock is out of range the
  // reminder already pending stays in place.
  try {
    when = ReminderTime(Clock::Now(), hour);
  } catch (const std::out_of_range&) {
    LogError("NotificationsManager: the clock reads {}; no date two days later can be written", Clock::Now().ToString());
    return;
  }
  manager->CancelAllNotifications();
  // ReminderGroup goes in as the channel argument although it names no channel; SendNotification
  // keeps it as the group and delivers on the reminder channel.
  if (SendNotification(ReminderTitle, body, when, std::nullopt, ReminderGroup))
    LogInfo("NotificationsManager: reminder scheduled for {}: {}", when.ToString(), body);
  else
    LogWarning("NotificationsManager: the reminder for {} was not scheduled", when.ToString());
}

std::optional<PendingNotification> NotificationsManager::SendNotification(
    const std::string& title, const std::string& body, DateTime deliveryTime, std::optional<int32_t> badgeNumber,
    const std::string& channelId, const std::string& smallIcon, const std::string& largeIcon) {
  if (!manager) return std::nullopt;
  std::optional<Notification> notification = manager->CreateNotification();
  if (!notification) {
    LogWarning("NotificationsManager - SendNotification() notification == null");
    return std::nullopt;
  }
  notification->title = title;
  notification->body = body;
  notification->group = channelId.empty() ? ChannelId : channelId;
  notification->deliveryTime = deliveryTime;
  notification->smallIcon = smallIcon;
  notification->largeIcon = largeIcon;
  if (badgeNumber) notification->badgeNumber = badgeNumber;
  // A group that names no channel (the reminder's own) is delivered on the reminder channel.
  const std::string& group = notification->group;
  // An empty `channelId` has already become ChannelId here. The group "reminder_channel1" equals
  // neither id, so its channel becomes "haven_reminder_channel".
  const std::string channel = group == ChannelId || group == ReminderChannelId ? group : ReminderChannelId;
  return manager->Schedule(*notification, channel);
}

}  // namespace gh
