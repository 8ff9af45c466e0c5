// The reminder scheduler over a fake facility: the channels, the one reminder and its date,
// hour, text and group, rescheduling on focus loss, and what happens without a facility.
#include "services/notifications_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace gh {
namespace {

// Keeps everything in memory. CancelAllNotifications really empties pending, so a count of one
// after several rounds shows that the manager cancels before it schedules. The two flags make
// either step, creating or scheduling, answer with nothing, which gives the tests two ways for a
// reminder to fail.
class FakeFacility final : public NotificationFacility {
 public:
  void Initialize(const std::vector<NotificationChannel>& c) override { channels.push_back(c); }
  void CancelAllNotifications() override {
    ++cancels;
    pending.clear();
  }
  std::optional<Notification> CreateNotification() override {
    if (refuseCreate) return std::nullopt;
    return Notification{};
  }
  std::optional<PendingNotification> Schedule(const Notification& n, const std::string& channel) override {
    if (refuseSchedule) return std::nullopt;
    pending.push_back({++lastId, channel, n});
    return pending.back();
  }
  std::vector<PendingNotification> Pending() const override { return pending; }

  std::vector<std::vector<NotificationChannel>> channels;
  std::vector<PendingNotification> pending;
  int cancels = 0;
  int64_t lastId = 0;
  bool refuseCreate = false;
  bool refuseSchedule = false;
};

// Diverts the log for its lifetime and puts the earlier sink back at the end. The sink holds this
// object's address, so it must not be copied or moved while installed.
struct LogLines {
  LogLines() {
    previous = SetLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogLines() { SetLogSink(previous); }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
  LogSink previous;
};

// A zone with central European clock changes in 2026: +2 h from 29 March 01:00 UTC to
// 25 October 01:00 UTC, +1 h otherwise.
TimeSpan CentralEurope2026(DateTime utc) {
  // The summer range is half open: at exactly 29 March 01:00 UTC the offset is already 2 hours, at
  // exactly 25 October 01:00 UTC it is 1 again.
  const DateTime summer(2026, 3, 29, 1, 0, 0), winter(2026, 10, 25, 1, 0, 0);
  return TimeSpan(utc >= summer && utc < winter ? 2 : 1, 0, 0);
}

// Builds the manager ready to run but runs no frame until Start, so a test can still change the
// facility or the clock. Member order matters: engine is destroyed before facility, to which its
// component points, and log goes last, so lines logged during teardown still have a place to go.
struct Bench {
  Bench() {
    SceneObject* o = engine->CreateObject("NotificationsManager");
    manager = o->AddComponent<NotificationsManager>();
    manager->manager = &facility;
    manager->random.seed(7);
    manager->text = [](std::string_view key) { return "text of " + std::string(key); };
  }
  ~Bench() { Clock::UseSystemClock(); }
  // The first frame is what starts the manager: it registers the channels and schedules the
  // reminder.
  void Start() { engine->Step(0.1f); }

  LogLines log;
  FakeFacility facility;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  NotificationsManager* manager = nullptr;
};

TEST(NotificationsManager, StartRegistersBothChannelsAndSchedulesOneReminder) {
  Clock::SetNow(DateTime(2026, 5, 11, 9, 30, 0, DateTimeKind::Local));
  Bench b;
  LogLines& log = b.log;
  b.Start();
  ASSERT_EQ(b.facility.channels.size(), 1u);
  const auto& channels = b.facility.channels[0];
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].id, "haven_game_channel0");
  EXPECT_EQ(channels[0].name, "Game Channel");
  EXPECT_EQ(channels[0].description, "Game notifications");
  EXPECT_EQ(channels[1].id, "haven_reminder_channel");
  EXPECT_EQ(channels[1].name, "Reminder Channel");
  EXPECT_EQ(channels[1].description, "Reminder notifications");
  for (const auto& c : channels) {
    EXPECT_TRUE(c.popUp && c.showBadge && c.vibration) << c.id;
    EXPECT_FALSE(c.lights) << c.id;
    EXPECT_EQ(c.importance, NotificationImportance::Default);
    EXPECT_EQ(c.lockScreenVisibility, LockScreenVisibility::Public);
    EXPECT_TRUE(c.vibrationPattern.empty());
  }
  ASSERT_EQ(b.facility.pending.size(), 1u);
  const PendingNotification& p = b.facility.pending[0];
  EXPECT_EQ(p.notification.title, "Gridhaven");
  // The group is the reminder's own name; it is delivered on the reminder channel.
  EXPECT_EQ(p.notification.group, "reminder_channel1");
  EXPECT_EQ(p.channel, "haven_reminder_channel");
  EXPECT_FALSE(p.notification.badgeNumber);
  EXPECT_TRUE(p.notification.smallIcon.empty() && p.notification.largeIcon.empty());
  // Two calendar days on from 11 May; the hour is left out here because it is drawn from a set.
  EXPECT_EQ(p.notification.deliveryTime.Date(), DateTime(2026, 5, 13));
  EXPECT_TRUE(log.Has("reminder scheduled for 2026-05-13T"));
  // More frames change nothing.
  b.engine->Step(0.1f);
  EXPECT_EQ(b.facility.cancels, 1);
}

TEST(NotificationsManager, EveryFocusLossReschedulesFromNowAndLeavesOneReminder) {
  Clock::SetNow(DateTime(2026, 5, 11, 9, 30, 0, DateTimeKind::Local));
  Bench b;
  b.Start();
  Clock::SetNow(DateTime(2026, 5, 12, 23, 59, 0, DateTimeKind::Local));
  b.engine->SetFocus(false);
  ASSERT_EQ(b.facility.pending.size(), 1u);
  EXPECT_EQ(b.facility.pending[0].notification.deliveryTime.Date(), DateTime(2026, 5, 14));
  // A second loss without a gain in between still reschedules; the three cancels are the start and
  // both losses.
  b.engine->SetFocus(false);
  EXPECT_EQ(b.facility.pending.size(), 1u);
  EXPECT_EQ(b.facility.cancels, 3);
  // Regaining the focus does nothing.
  Clock::SetNow(DateTime(2026, 5, 20, 12, 0, 0, DateTimeKind::Local));
  // The clock has moved to 20 May, so a reschedule here would show as 22 May.
  b.engine->SetFocus(true);
  EXPECT_EQ(b.facility.cancels, 3);
  EXPECT_EQ(b.facility.pending[0].notification.deliveryTime.Date(), DateTime(2026, 5, 14));
}

TEST(NotificationsManager, TheReminderDayAcrossMonthsYearsAndClockChanges) {
  struct Case {
    DateTime utcNow;
    bool zoned;  // central European clock changes, else UTC+3 all year
    DateTime day;
  };
  // The day is counted on the local calendar, not as 48 hours. In the first zoned case 22:59 UTC
  // is 23:59 local on 28 March; 48 hours later it would be 00:59 summer time on 31 March, a day
  // too far, while the expected day is the 30th. In the last case 00:30 on 25 October plus 48
  // hours would be 23:30 on the 26th, a day short of the 27th.
  const Case cases[] = {
      // 23:59 on day D gives D+2; 00:01 on D+1 gives D+3.
      {DateTime(2026, 1, 30, 20, 59, 0), false, DateTime(2026, 2, 1)},
      {DateTime(2026, 1, 30, 21, 1, 0), false, DateTime(2026, 2, 2)},
      {DateTime(2026, 2, 27, 9, 0, 0), false, DateTime(2026, 3, 1)},
      {DateTime(2028, 2, 27, 9, 0, 0), false, DateTime(2028, 2, 29)},
      {DateTime(2026, 12, 31, 20, 0, 0), false, DateTime(2027, 1, 2)},
      // 23:59 CET on the night before summer time: the day after tomorrow, not a day more.
      {DateTime(2026, 3, 28, 22, 59, 0), true, DateTime(2026, 3, 30)},
      // 00:30 CET, half an hour before the change.
      {DateTime(2026, 3, 28, 23, 30, 0), true, DateTime(2026, 3, 31)},
      // 23:30 CEST on the night the clocks go back, and 00:30 local just after midnight.
      {DateTime(2026, 10, 24, 21, 30, 0), true, DateTime(2026, 10, 26)},
      {DateTime(2026, 10, 24, 22, 30, 0), true, DateTime(2026, 10, 27)},
  };
  for (const Case& c : cases) {
    // The clock is frozen after the bench is built and before Start, and the bench's destructor
    // restores the system clock between cases.
    Bench b;
    if (c.zoned)
      Clock::FreezeInZone(c.utcNow, CentralEurope2026);
    else
      Clock::Freeze(c.utcNow, TimeSpan(3, 0, 0));
    b.Start();
    ASSERT_EQ(b.facility.pending.size(), 1u);
    const DateTime when = b.facility.pending[0].notification.deliveryTime;
    EXPECT_EQ(when.Date(), c.day) << c.utcNow.ToString() << " -> " << when.ToString();
    // The parts cannot be negative, so a sum of zero means each one is zero: delivery is on the
    // full hour.
    EXPECT_EQ(when.Minute() + when.Second() + when.Millisecond(), 0) << when.ToString();
    EXPECT_EQ(when.Kind(), DateTimeKind::Local);
  }
}

TEST(NotificationsManager, TextsAndHoursCoverTheirSetsAndNothingElse) {
  Clock::SetNow(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Local));
  Bench b;
  b.Start();
  std::set<std::string> bodies;
  std::set<int> hours;
  // Each focus loss draws a text and an hour again; 300 rounds are enough with the fixed seed to
  // see all six texts and all three hours, and the exact set comparison also catches a value
  // outside them.
  for (int i = 0; i < 300; ++i) {
    b.engine->SetFocus(false);
    ASSERT_EQ(b.facility.pending.size(), 1u);
    bodies.insert(b.facility.pending[0].notification.body);
    hours.insert(b.facility.pending[0].notification.deliveryTime.Hour());
  }
  std::set<std::string> expected;
  for (int n = 1; n <= 6; ++n) expected.insert("text of Remind" + std::to_string(n));
  EXPECT_EQ(bodies, expected);
  EXPECT_EQ(hours, (std::set<int>{15, 17, 20}));
}

TEST(NotificationsManager, SendNotificationGroupsAndChannels) {
  Bench b;
  b.Start();
  b.facility.pending.clear();
  const DateTime when(2030, 1, 1, 15, 0, 0, DateTimeKind::Local);
  struct Case {
    std::string channelId;
    std::string group, channel;
  };
  // An empty id falls back to the game channel. A channel's own id serves as both group and
  // channel, whereas "reminder_channel1" is no registered channel: it stays as the group but is
  // delivered on the reminder channel.
  const Case cases[] = {
      {"", "haven_game_channel0", "haven_game_channel0"},
      {"haven_reminder_channel", "haven_reminder_channel", "haven_reminder_channel"},
      {"reminder_channel1", "reminder_channel1", "haven_reminder_channel"},
  };
  for (const Case& c : cases) {
    auto sent = b.manager->SendNotification("T", "B", when, 4, c.channelId, "small", "large");
    ASSERT_TRUE(sent) << c.channelId;
    EXPECT_EQ(sent->notification.group, c.group);
    EXPECT_EQ(sent->channel, c.channel);
    EXPECT_EQ(sent->notification.badgeNumber, 4);
    EXPECT_EQ(sent->notification.smallIcon, "small");
    EXPECT_EQ(sent->notification.deliveryTime, when);
  }
}

TEST(NotificationsManager, RefusalsAreLoggedAndNeverCalledSuccess) {
  Bench b;
  LogLines& log = b.log;
  b.facility.refuseCreate = true;
  b.Start();
  EXPECT_TRUE(log.Has("NotificationsManager - SendNotification() notification == null"));
  EXPECT_FALSE(log.Has("reminder scheduled"));
  b.facility.refuseCreate = false;
  b.facility.refuseSchedule = true;
  b.engine->SetFocus(false);
  EXPECT_TRUE(b.facility.pending.empty());
  // The log keeps lines from both attempts, so this covers the refused creation and the refused
  // scheduling.
  EXPECT_FALSE(log.Has("reminder scheduled"));
  EXPECT_TRUE(log.Has("was not scheduled"));
}

TEST(NotificationsManager, WithoutAFacilityNothingIsEverScheduled) {
  Bench b;
  LogLines& log = b.log;
  // Cleared before the first frame, when the manager would register its channels.
  b.manager->manager = nullptr;
  b.Start();
  EXPECT_TRUE(log.Has("NotificationsManager is not initialized"));
  // A facility that turns up later was never given its channels: focus losses leave it alone.
  b.manager->manager = &b.facility;
  b.engine->SetFocus(false);
  EXPECT_TRUE(b.facility.channels.empty());
  EXPECT_EQ(b.facility.cancels, 0);
  EXPECT_TRUE(b.facility.pending.empty());
}

TEST(NotificationsManager, OneManagerForTheWholeRun) {
  Bench b;
  b.Start();
  EXPECT_EQ(NotificationsManager::instance.get(), b.manager);
  FakeFacility other;
  // A second manager in the same engine gives way to the first: its own facility receives neither
  // channels nor a reminder.
  auto* copy = b.engine->CreateObject("Copy")->AddComponent<NotificationsManager>();
  copy->manager = &other;
  b.engine->Step(0.1f);
  EXPECT_EQ(NotificationsManager::instance.get(), b.manager);
  EXPECT_TRUE(other.channels.empty());
  b.engine->RegisterScene("Next", nullptr);
  b.engine->LoadScene("Next");
  b.engine->Step(0.1f);
  EXPECT_EQ(NotificationsManager::instance.get(), b.manager);
  b.engine->SetFocus(false);
  // One cancel from the start and one from this focus loss: neither the copy nor the scene change
  // added a round.
  EXPECT_EQ(b.facility.cancels, 2);
  EXPECT_TRUE(other.pending.empty());
}

}  // namespace
}  // namespace gh
