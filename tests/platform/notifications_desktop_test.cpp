// The desktop's notification store: what notifications.json holds after each change, what a
// later run reads back, and damaged or unwritable stores.
#include "platform/notifications_desktop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/log.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

using nlohmann::json;

// With exceptions turned off, text that does not parse, or a file that could not be opened, comes
// back as a discarded value instead of throwing. Such a value is not an object, so the caller's
// own checks fail and the test goes on to report them.
json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Name and description are derived from the id so a test can predict them. Everything else keeps
// its default, which is why the first test expects "default" importance and "public" visibility
// without setting either.
NotificationChannel MakeChannel(const std::string& id) {
  NotificationChannel c;
  c.id = id;
  c.name = id + " name";
  c.description = id + " description";
  return c;
}

// The body carries a newline, double quotes and a two-byte UTF-8 character, so it only compares
// equal after a trip through the file if escaping and encoding both hold. The badge number stays
// unset, and the group is not the id of any channel used here.
Notification Reminder(DateTime when) {
  Notification n;
  n.title = "Gridhaven";
  n.body = "Line one\n\"quoted\" \xc3\xbc";
  n.group = "reminder_channel1";
  n.deliveryTime = when;
  return n;
}

TEST(LocalIsoTime, FormatsAndParsesLocalTimes) {
  struct Case {
    DateTime time;
    const char* text;
  };
  // A whole second is written without a fraction. With 10,000,000 ticks to a second, adding
  // 1,234,567 ticks gives the seven digits .1234567. The other rows cover zero padding of the year
  // and a leap day.
  const Case cases[] = {
      {DateTime(2026, 12, 26, 15, 0, 0, DateTimeKind::Local), "2026-12-26T15:00:00"},
      {DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Local), "0001-01-01T00:00:00"},
      {DateTime(2028, 2, 29, 23, 59, 59, DateTimeKind::Local).AddTicks(1234567), "2028-02-29T23:59:59.1234567"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatLocalIsoTime(c.time), c.text);
    auto back = ParseLocalIsoTime(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->Ticks(), c.time.Ticks());
    EXPECT_EQ(back->Kind(), DateTimeKind::Local);
  }
  // Each string breaks one rule: empty, a space for the T, a day February lacks, hour 24, a zone
  // suffix, a two-digit fraction, and a sign where a year digit belongs. The last has the right
  // length, so a length check alone would let it through.
  for (const char* bad : {"", "2026-12-26 15:00:00", "2026-02-30T10:00:00", "2026-12-26T24:00:00",
                          "2026-12-26T15:00:00Z", "2026-12-26T15:00:00.12", "+026-12-26T15:00:00"})
    EXPECT_FALSE(ParseLocalIsoTime(bad)) << bad;
}

TEST(DesktopNotifications, TheFileFollowsEveryChangeAndCancellingEmptiesIt) {
  testing::TempDataDir data;
  const auto file = data.dir / kNotificationsFileName;
  DesktopNotifications store(file);
  // Opening a store writes nothing; the file first appears with Initialize.
  EXPECT_FALSE(std::filesystem::exists(file));
  NotificationChannel game = MakeChannel("haven_game_channel0");
  game.vibrationPattern = {100, 50};
  store.Initialize({game, MakeChannel("haven_reminder_channel")});
  json doc = ReadJson(file);
  ASSERT_EQ(doc["channels"].size(), 2u);
  EXPECT_EQ(doc["channels"][0]["id"], "haven_game_channel0");
  EXPECT_EQ(doc["channels"][0]["description"], "haven_game_channel0 description");
  EXPECT_EQ(doc["channels"][0]["importance"], "default");
  EXPECT_EQ(doc["channels"][0]["lockScreenVisibility"], "public");
  EXPECT_EQ(doc["channels"][0]["vibrationPattern"], json({100, 50}));
  EXPECT_EQ(doc["channels"][1]["id"], "haven_reminder_channel");
  EXPECT_EQ(doc["pending"], json::array());

  auto pending = store.Schedule(Reminder(DateTime(2026, 12, 26, 15, 0, 0, DateTimeKind::Local)), "haven_reminder_channel");
  ASSERT_TRUE(pending);
  doc = ReadJson(file);
  ASSERT_EQ(doc["pending"].size(), 1u);
  // This refers into doc, so it must not be used once doc is assigned again further down.
  const json& p = doc["pending"][0];
  EXPECT_EQ(p["id"], pending->id);
  EXPECT_EQ(p["title"], "Gridhaven");
  EXPECT_EQ(p["body"], "Line one\n\"quoted\" \xc3\xbc");
  EXPECT_EQ(p["group"], "reminder_channel1");
  EXPECT_EQ(p["channel"], "haven_reminder_channel");
  EXPECT_EQ(p["deliveryTime"], "2026-12-26T15:00:00");
  // An unset badge number is left out of the entry altogether, not written as null.
  EXPECT_FALSE(p.contains("badgeNumber"));

  // An unknown channel is refused and leaves the file alone.
  EXPECT_FALSE(store.Schedule(Reminder(DateTime(2026, 12, 27)), "reminder_channel1"));
  EXPECT_EQ(ReadJson(file)["pending"].size(), 1u);

  store.CancelAllNotifications();
  doc = ReadJson(file);
  EXPECT_EQ(doc["pending"], json::array());
  // Cancelling drops the reminders but keeps the channels, so scheduling needs no new Initialize.
  EXPECT_EQ(doc["channels"].size(), 2u);
  EXPECT_TRUE(store.Pending().empty());
}

TEST(DesktopNotifications, ALaterRunFindsWhatIsPendingAndNumbersOn) {
  testing::TempDataDir data;
  const auto file = data.dir / kNotificationsFileName;
  int64_t firstId = 0;
  {
    DesktopNotifications store(file);
    store.Initialize({MakeChannel("c")});
    Notification n = Reminder(DateTime(2027, 1, 2, 20, 0, 0, DateTimeKind::Local));
    n.badgeNumber = 3;
    firstId = store.Schedule(n, "c")->id;
  }
  // The first store is gone by now and Initialize is not called on this one, so its reminder and
  // its channel can only have come from the file. Scheduling on "c" below relies on that.
  DesktopNotifications again(file);
  ASSERT_EQ(again.Pending().size(), 1u);
  const PendingNotification p = again.Pending()[0];
  EXPECT_EQ(p.id, firstId);
  EXPECT_EQ(p.channel, "c");
  EXPECT_EQ(p.notification.body, "Line one\n\"quoted\" \xc3\xbc");
  EXPECT_EQ(p.notification.deliveryTime, DateTime(2027, 1, 2, 20, 0, 0));
  EXPECT_EQ(p.notification.badgeNumber, 3);
  ASSERT_EQ(again.channels().size(), 1u);
  auto next = again.Schedule(Reminder(DateTime(2027, 1, 3)), "c");
  ASSERT_TRUE(next);
  EXPECT_GT(next->id, firstId);
}

TEST(DesktopNotifications, DamagedStoresAreLoggedAndReplaced) {
  testing::TempDataDir data;
  const auto file = data.dir / kNotificationsFileName;
  std::vector<std::string> log;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  // In order: text cut off midway, valid JSON that is not an object, an object whose entries are
  // each unusable (impossible date, id as a string, bare number), and a number too large for a
  // double.
  const char* damaged[] = {
      "{\"channels\": [",
      "[1, 2]",
      "{\"pending\": [{\"id\": 1, \"deliveryTime\": \"2026-02-30T10:00:00\"}, {\"id\": \"4\", "
      "\"deliveryTime\": \"2026-02-03T10:00:00\"}, 7]}",
      "{\"pending\": [{\"id\": 1e400}]}",
  };
  for (const char* text : damaged) {
    log.clear();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(file, std::ios::trunc) << text;
    DesktopNotifications store(file);
    EXPECT_TRUE(store.Pending().empty()) << text;
    ASSERT_FALSE(log.empty()) << text;
    EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
    store.Initialize({MakeChannel("c")});
    EXPECT_TRUE(ReadJson(file).is_object()) << text;
  }
  SetLogSink(previous);
}

TEST(DesktopNotifications, AStoreThatCannotBeWrittenSchedulesNothing) {
  testing::TempDataDir data;
  // A link into a folder that cannot be made: every rewrite fails.
  const auto file = data.dir / kNotificationsFileName;
  std::filesystem::create_symlink("/proc/gridhaven-nowhere/notifications.json", file);
  std::vector<std::string> log;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  DesktopNotifications store(file);
  store.Initialize({MakeChannel("c")});
  EXPECT_FALSE(store.Schedule(Reminder(DateTime(2027, 1, 3)), "c"));
  // A reminder that could not be written must not linger in memory either, or the running store
  // and the file would disagree.
  EXPECT_TRUE(store.Pending().empty());
  EXPECT_FALSE(log.empty());
  // The sink holds a reference to the local log, so the earlier sink has to be back before this
  // function returns.
  SetLogSink(previous);
}

// Whatever stands under the store's name and is not a store (a link to someone's file, a
// directory, a pipe) goes aside with what it holds; nothing it names is written, and the
// reminders are kept in a new store from then on.
TEST(DesktopNotifications, WhatIsNoStoreIsSetAsideNotOverwritten) {
  testing::TempDataDir data;
  const auto file = data.dir / kNotificationsFileName;
  const auto other = data.dir / "notes.txt";
  // The first link is relative and resolves against its own folder; the second leads to valid JSON
  // that is not a store. The directory is not empty, so a plain remove would not clear it.
  const std::vector<std::function<void()>> makers = {
      [&] {
        std::ofstream(other) << "my notes\n";
        std::filesystem::create_symlink("notes.txt", file);
      },
      [&] {
        std::ofstream(other) << "{\"editor\": \"settings\"}\n";
        std::filesystem::create_symlink(other, file);
      },
      [&] { std::filesystem::create_directories(file / "inside"); },
  };
  LogSink previous = SetLogSink([](LogLevel, std::string_view) {});
  for (size_t i = 0; i < makers.size(); ++i) {
    SCOPED_TRACE(i);
    // Clearing the folder also removes what the previous pass set aside, so the count at the end
    // covers this pass alone.
    for (const auto& e : std::filesystem::directory_iterator(data.dir)) std::filesystem::remove_all(e.path());
    makers[i]();
    std::ifstream beforeText(other);
    // The extra parentheses keep this from being parsed as a function declaration. In the
    // directory case there is no other file, and both reads give an empty string.
    const std::string otherText((std::istreambuf_iterator<char>(beforeText)), std::istreambuf_iterator<char>());
    {
      DesktopNotifications store(file);
      store.Initialize({MakeChannel("c")});
      ASSERT_TRUE(store.Schedule(Reminder(DateTime(2027, 1, 3)), "c"));
    }
    std::ifstream afterText(other);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(afterText)), std::istreambuf_iterator<char>()), otherText);
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(DesktopNotifications(file).Pending().size(), 1u);
    int aside = 0;
    // rfind from position 0 tests for a prefix. The added dot leaves out the new store itself and
    // counts only names that continue after it.
    for (const auto& e : std::filesystem::directory_iterator(data.dir))
      aside += e.path().filename().string().rfind(std::string(kNotificationsFileName) + ".", 0) == 0;
    EXPECT_EQ(aside, 1);
  }
  SetLogSink(previous);
}

// Ids from a store are brought into 1 .. 2^31 - 1 as it is read: ids at or near the end of any
// integer type, or below 1, get free ones, and numbering goes on without overflow.
TEST(DesktopNotifications, IdsOutOfRangeAreNumberedAfreshAsRead) {
  testing::TempDataDir data;
  const auto file = data.dir / kNotificationsFileName;
  LogSink previous = SetLogSink([](LogLevel, std::string_view) {});
  for (const char* ids : {"9223372036854775807", "9223372036854775806", "18446744073709551615",
                          "0, -9223372036854775808", "2147483647", "2147483646, 2147483647, 1"}) {
    SCOPED_TRACE(ids);
    std::string pending;
    std::string list = ids;
    // For "0, -9223372036854775808" the first comma is at 1, giving "0" and moving on to 3; no
    // comma follows, so the rest is taken and the loop ends.
    for (size_t at = 0; at < list.size();) {
      size_t comma = list.find(", ", at);
      const std::string id = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      // Ids are pasted in as text, so values beyond a signed 64-bit integer reach the parser
      // unchanged.
      pending += (pending.empty() ? "" : ", ") + std::string("{\"id\": ") + id +
                 ", \"channel\": \"c\", \"deliveryTime\": \"2027-01-02T20:00:00\"}";
      at = comma == std::string::npos ? list.size() : comma + 2;
    }
    std::ofstream(file, std::ios::trunc) << "{\"channels\": [{\"id\": \"c\"}], \"pending\": [" << pending << "]}";
    DesktopNotifications store(file);
    std::set<int64_t> seen;
    for (const PendingNotification& p : store.Pending()) seen.insert(p.id);
    for (int i = 0; i < 3; ++i) {
      auto next = store.Schedule(Reminder(DateTime(2027, 1, 3)), "c");
      ASSERT_TRUE(next);
      seen.insert(next->id);
    }
    // The set merges equal ids, so the sizes match only if all differ: the last list loads three
    // and schedules three, which must give six.
    EXPECT_EQ(seen.size(), store.Pending().size()) << "two notifications share an id";
    for (int64_t id : seen) {
      EXPECT_GE(id, 1);
      EXPECT_LE(id, INT32_MAX);
    }
    EXPECT_EQ(DesktopNotifications(file).Pending().size(), store.Pending().size());
  }
  SetLogSink(previous);
}

}  // namespace
}  // namespace gh
