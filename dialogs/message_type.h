/*
 * Gives each dialog kind a fixed number and a text name, and turns names back into kinds by trying
 * the numbers in turn. The name switch is the single source for both directions, so a new kind
 * needs a case there as well as a value.
 */
#pragma once
// The kinds of the one modal dialog. Values are what scene bindings pass (7 is unused).

#include <cstdint>
#include <optional>
#include <string_view>

namespace gh {

enum class MessageType : int32_t {
  NotEnoughHearts = 0,
  NotEnoughStars = 1,
  TradeHeartsToTip = 2,
  GetHearts = 3,
  Invite = 4,
  Like = 5,
  Support = 6,
  MapUpdate = 8,
  ShouldUpdate = 9,
  MapFullUpdated = 10,
  Gift = 11,
  MoreTime = 12,
  MoreStep = 13,
  Empty = 14,
  ADsToTip = 15,
  LeaveLevel = 16,
  RestartLevel = 17,
  GetHeartsAndStartLevel = 18,
};

constexpr std::string_view MessageTypeName(MessageType t) {
  switch (t) {
    // This name and the next are spelled differently from their enumerators, so looking up
    // "NotEnoughHearts" finds nothing.
    case MessageType::NotEnoughHearts: return "NotEnoughtHearts";
    case MessageType::NotEnoughStars: return "NotEnoughtStars";
    case MessageType::TradeHeartsToTip: return "TradeHeartsToTip";
    case MessageType::GetHearts: return "GetHearts";
    case MessageType::Invite: return "Invite";
    case MessageType::Like: return "Like";
    case MessageType::Support: return "Support";
    case MessageType::MapUpdate: return "MapUpdate";
    case MessageType::ShouldUpdate: return "ShouldUpdate";
    case MessageType::MapFullUpdated: return "MapFullUpdated";
    case MessageType::Gift: return "Gift";
    case MessageType::MoreTime: return "MoreTime";
    case MessageType::MoreStep: return "MoreStep";
    case MessageType::Empty: return "Empty";
    case MessageType::ADsToTip: return "ADsToTip";
    case MessageType::LeaveLevel: return "LeaveLevel";
    case MessageType::RestartLevel: return "RestartLevel";
    case MessageType::GetHeartsAndStartLevel: return "GetHeartsAndStartLevel";
  }
  // Reached for numbers without an enumerator, such as 7.
  return {};
}

constexpr std::optional<MessageType> MessageTypeFromName(std::string_view name) {
  // The bound is the highest value in use; a kind numbered above 18 would not be found until it is
  // raised. The gap at 7 yields an empty name and is skipped, even for an empty `name`.
  for (int32_t i = 0; i <= 18; ++i) {
    auto t = static_cast<MessageType>(i);
    if (!MessageTypeName(t).empty() && MessageTypeName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace gh
