/*
 * Schedules and cancels notifications by changing two in-memory lists, channels_ and pending_, and
 * then writing both to one JSON file. The constructor runs Load, which rebuilds the lists from
 * that file and works out where numbering goes on. From then on the lists are what counts: Store
 * rewrites the whole file from them and does not read it back. Schedule accepts only a channel
 * already in channels_, whether that came from the file or from Initialize. The helpers at the top
 * turn values into JSON or text and read them back, with a fallback for what is missing or
 * malformed.
 */
#include "platform/notifications_desktop.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

using nlohmann::json;

// A store larger than this is not one this facility wrote.
constexpr size_t kMaxStoreBytes = 1 << 20;
// Ids are numbered 1 .. kMaxId (a phone's notification id is a 32-bit number); an id outside is
// given a free one as the store is read, and numbering starts again at the lowest free id when
// it reaches the end.
constexpr int64_t kMaxId = INT32_MAX;

const char* ImportanceName(NotificationImportance i) {
  switch (i) {
    case NotificationImportance::Low: return "low";
    case NotificationImportance::Default: return "default";
    case NotificationImportance::High: return "high";
  }
  return "default";
}

const char* VisibilityName(LockScreenVisibility v) {
  switch (v) {
    case LockScreenVisibility::Public: return "public";
    case LockScreenVisibility::Private: return "private";
    case LockScreenVisibility::Secret: return "secret";
  }
  return "public";
}

NotificationImportance ImportanceFrom(const std::string& s) {
  if (s == "low") return NotificationImportance::Low;
  if (s == "high") return NotificationImportance::High;
  return NotificationImportance::Default;
}

LockScreenVisibility VisibilityFrom(const std::string& s) {
  if (s == "private") return LockScreenVisibility::Private;
  if (s == "secret") return LockScreenVisibility::Secret;
  return LockScreenVisibility::Public;
}

json ChannelJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"popUp", c.popUp},
          {"showBadge", c.showBadge},
          {"lights", c.lights},
          {"vibration", c.vibration},
          {"importance", ImportanceName(c.importance)},
          {"lockScreenVisibility", VisibilityName(c.lockScreenVisibility)},
          {"vibrationPattern", c.vibrationPattern}};
}

json PendingJson(const PendingNotification& p) {
  const Notification& n = p.notification;
  json j = {{"id", p.id},
            {"channel", p.channel},
            {"group", n.group},
            {"title", n.title},
            {"body", n.body},
            {"deliveryTime", FormatLocalIsoTime(n.deliveryTime)},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon}};
  // The key is left out when no badge number is set, so that Load can tell "not set" from a stored
  // 0.
  if (n.badgeNumber) j["badgeNumber"] = *n.badgeNumber;
  return j;
}

// A missing key and a value of another type both give an empty string, where get on a non-string
// would throw. Load relies on this to read damaged entries without a try block.
std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Exactly `width` digits at text[at...].
bool Digits(std::string_view text, size_t at, size_t width, int32_t& out) {
  if (at + width > text.size()) return false;
  for (size_t i = at; i < at + width; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  // from_chars by itself would accept a minus sign and stop quietly at the first non-digit, hence
  // the check above. The callers ask for at most 7 digits, so the number fits int32_t and the
  // result needs no check.
  std::from_chars(text.data() + at, text.data() + at + width, out);
  return true;
}

}  // namespace

std::string FormatLocalIsoTime(DateTime time) {
  std::string s = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", time.Year(), time.Month(), time.Day(),
                              time.Hour(), time.Minute(), time.Second());
  // The fraction is a count of ticks padded to seven digits: a remainder of 500000 gives
  // ".0500000". The padding matters because ParseLocalIsoTime takes the seven digits back as
  // ticks.
  if (int64_t fraction = time.Ticks() % TimeSpan::TicksPerSecond; fraction != 0) s += fmt::format(".{:07}", fraction);
  return s;
}

std::optional<DateTime> ParseLocalIsoTime(std::string_view text) {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
  // 19 characters without a fraction, 27 with a point and seven digits. The length is settled
  // first because the separators below are read by fixed index.
  if (text.size() != 19 && text.size() != 27) return std::nullopt;
  if (!Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return std::nullopt;
  if (text.size() == 27 && (text[19] != '.' || !Digits(text, 20, 7, fraction))) return std::nullopt;
  // The digit checks let through a month 13 or a 30 February; std::out_of_range from the date
  // arithmetic turns those into an empty result.
  try {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Local).AddTicks(fraction);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

DesktopNotifications::DesktopNotifications(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void DesktopNotifications::Load() {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(file_, kMaxStoreBytes);
  } catch (const std::system_error& e) {
    LogError("notifications: {} cannot be read ({}); it is set aside and none are pending", file_.string(), e.what());
    KeepAside(file_, AsideReason::Unreadable);
    return;
  }
  if (!bytes) return;
  // With exceptions off, text that is not JSON comes back as a discarded value, which fails the
  // is_object test below.
  json doc = json::parse(AsText(*bytes), nullptr, /*allow_exceptions=*/false);
  auto isList = [&](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_array();
  };
  if (!doc.is_object() || (!isList("channels") && !isList("pending"))) {
    // Not a store this facility wrote (or one damaged past reading): it goes aside, so the next
    // write neither fails on it nor replaces what it holds (or, through a link, what it names).
    LogError("notifications: {} is not a store of pending notifications; it is set aside and none are pending",
             file_.string());
    KeepAside(file_);
    return;
  }
  if (auto it = doc.find("channels"); it != doc.end() && it->is_array()) {
    for (const json& c : *it) {
      if (!c.is_object() || Text(c, "id").empty()) continue;
      NotificationChannel channel;
      channel.id = Text(c, "id");
      channel.name = Text(c, "name");
      channel.description = Text(c, "description");
      channel.popUp = Flag(c, "popUp", true);
      channel.showBadge = Flag(c, "showBadge", true);
      channel.lights = Flag(c, "lights", false);
      channel.vibration = Flag(c, "vibration", true);
      channel.importance = ImportanceFrom(Text(c, "importance"));
      channel.lockScreenVisibility = VisibilityFrom(Text(c, "lockScreenVisibility"));
      if (auto p = c.find("vibrationPattern"); p != c.end() && p->is_array())
        for (const json& ms : *p)
          if (ms.is_number_integer()) channel.vibrationPattern.push_back(ms.get<int64_t>());
      channels_.push_back(std::move(channel));
    }
  }
  size_t dropped = 0;
  if (auto it = doc.find("pending"); it != doc.end() && it->is_array()) {
    for (const json& p : *it) {
      std::optional<DateTime> when;
      if (p.is_object()) when = ParseLocalIsoTime(Text(p, "deliveryTime"));
      auto id = p.is_object() ? p.find("id") : p.end();
      // Only the time and the id can cost an entry its place; other missing fields read as empty
      // or unset. An entry that is no object has no time either, so !when catches it first.
      if (!when || id == p.end() || !id->is_number_integer()) {
        ++dropped;
        continue;
      }
      PendingNotification pending;
      // Any whole number in the file: ids outside 1 .. kMaxId are numbered afresh below.
      const bool inRange = id->is_number_unsigned() ? id->get<uint64_t>() >= 1 && id->get<uint64_t>() <= kMaxId
                                                    : id->get<int64_t>() >= 1 && id->get<int64_t>() <= kMaxId;
      // 0 marks an entry for the renumbering below and cannot be mistaken for a kept id, since
      // those begin at 1. For example 2147483647 is kept, while 2147483648 and -3 become 0.
      pending.id = inRange ? id->get<int64_t>() : 0;
      pending.channel = Text(p, "channel");
      pending.notification.title = Text(p, "title");
      pending.notification.body = Text(p, "body");
      pending.notification.group = Text(p, "group");
      pending.notification.deliveryTime = *when;
      pending.notification.smallIcon = Text(p, "smallIcon");
      pending.notification.largeIcon = Text(p, "largeIcon");
      if (auto b = p.find("badgeNumber"); b != p.end() && b->is_number_integer())
        pending.notification.badgeNumber = b->get<int32_t>();
      pending_.push_back(std::move(pending));
    }
  }
  size_t renumbered = 0;
  // Two passes: numbering must start past the highest kept id before a marked entry takes one.
  // With ids 5, 0, 9, 0 nextId_ becomes 10 and the zeros turn into 10 and 11. The file keeps its
  // old ids until the next Store.
  for (PendingNotification& p : pending_)
    if (p.id != 0) nextId_ = std::max(nextId_, p.id + 1);
  for (PendingNotification& p : pending_) {
    if (p.id != 0) continue;
    p.id = FreeId();
    nextId_ = p.id + 1;
    ++renumbered;
  }
  if (renumbered > 0)
    LogWarning("notifications: {}: {} pending ids were outside 1 to {} and were numbered afresh", file_.string(),
               renumbered, kMaxId);
  if (dropped > 0) LogError("notifications: {}: {} pending entries are damaged and were dropped", file_.string(), dropped);
}

int64_t DesktopNotifications::FreeId() const {
  if (nextId_ >= 1 && nextId_ <= kMaxId) return nextId_;
  // Past the end: the lowest id no pending notification holds (there are far fewer than kMaxId).
  std::vector<int64_t> used;
  for (const PendingNotification& p : pending_) used.push_back(p.id);
  std::sort(used.begin(), used.end());
  int64_t id = 1;
  // Walks the sorted ids while they run without a gap. For 0, 1, 1, 2, 4 the candidate goes 1, 2,
  // 3 and the 4 ends the search, giving 3. Entries below the candidate (duplicates, and the 0 of
  // entries still to be numbered) change nothing.
  for (int64_t u : used)
    if (u == id)
      ++id;
    else if (u > id)
      break;
  return id;
}

bool DesktopNotifications::Store() {
  json doc = {{"channels", json::array()}, {"pending", json::array()}};
  for (const NotificationChannel& c : channels_) doc["channels"].push_back(ChannelJson(c));
  for (const PendingNotification& p : pending_) doc["pending"].push_back(PendingJson(p));
  // Replacing invalid UTF-8 keeps dump from throwing a json exception, which the catch below would
  // not take.
  const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  try {
    ReplaceFile(file_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), /*keepBackup=*/false);
    return true;
  } catch (const std::system_error& e) {
    LogError("notifications: {}", e.what());
    return false;
  }
}

void DesktopNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
  channels_ = channels;
  Store();
}

// nextId_ is not reset, so cancelling does not restart the numbering within this run. It is not
// stored either: a later run that finds nothing pending starts at 1 again.
void DesktopNotifications::CancelAllNotifications() {
  pending_.clear();
  Store();
}

std::optional<Notification> DesktopNotifications::CreateNotification() { return Notification{}; }

std::optional<PendingNotification> DesktopNotifications::Schedule(const Notification& notification,
                                                                  const std::string& channelId) {
  bool known = false;
  for (const NotificationChannel& c : channels_) known = known || c.id == channelId;
  if (!known) {
    LogWarning("notifications: there is no channel \"{}\"; the notification is not scheduled", channelId);
    return std::nullopt;
  }
  PendingNotification pending{FreeId(), channelId, notification};
  pending_.push_back(pending);
  if (!Store()) {
    // Not on disk means not pending: a later run would never know of it.
    pending_.pop_back();
    return std::nullopt;
  }
  // Moved on only after a successful write, so a failed attempt uses up no id. After kMaxId this
  // is one past the range, which sends FreeId to its search.
  nextId_ = pending.id + 1;
  return pending;
}

}  // namespace gh
