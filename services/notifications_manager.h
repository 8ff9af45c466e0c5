#pragma once
// The reminder scheduler: keeps exactly one reminder pending, for the afternoon or evening
// of the day after tomorrow, and moves it forward when the game starts and every time the
// game loses the input focus. One manager lives for the whole run (kept across scene
// loads); a later copy destroys itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/notifications.h"
#include "platform/object.h"

namespace gh {

class NotificationsManager : public Component {
 public:
  static constexpr const char* ChannelId = "haven_game_channel0";
  static constexpr const char* ReminderChannelId = "haven_reminder_channel";
  // The reminder's group: a name of its own, not one of the channels.
  static constexpr const char* ReminderGroup = "reminder_channel1";
  static constexpr const char* ReminderTitle = "Gridhaven";
  static constexpr int32_t kReminderHours[] = {15, 17, 20};
  static constexpr int32_t kReminderTexts = 6;

  static WeakRef<NotificationsManager> instance;

  // The platform's facility; with none, no reminder is ever scheduled.
  NotificationFacility* manager = nullptr;
  // The source of the random text and hour (seeded from the device unless a test sets it).
  std::mt19937 random{std::random_device{}()};
  // Text by key; the game's text table when empty.
  std::function<std::string(std::string_view key)> text;

  // Cancels every pending notification and schedules the reminder.
  void SetReminderNotification();
  // Creates, fills in and schedules one notification. Its group is `channelId` (the game
  // channel when empty); it is delivered on that channel when it is one, else on the
  // reminder channel. Returns what the facility scheduled, or nothing.
  std::optional<PendingNotification> SendNotification(const std::string& title, const std::string& body,
                                                      DateTime deliveryTime,
                                                      std::optional<int32_t> badgeNumber = std::nullopt,
                                                      const std::string& channelId = {},
                                                      const std::string& smallIcon = {},
                                                      const std::string& largeIcon = {});

  // Local midnight of the day after tomorrow (from the local `now`), plus `hour` hours.
  static DateTime ReminderTime(DateTime now, int32_t hour);

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnFocusChanged(bool hasFocus) override;

 private:
  bool ready_ = false;  // the facility is there and its channels are registered
};

}  // namespace gh
