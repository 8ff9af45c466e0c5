#pragma once
// DataHolder: the save record, and its encoding as the .NET binary formatter lays it out.
//
// The record is one class object "DataHolder" of the game's library with its 17 members by name
// and type in a fixed order. Each map is a generic dictionary in its serialized form (Version,
// Comparer, HashSize and, once it has ever held entries, KeyValuePairs); LevelType keys are enum
// records with "value__". The .NET and Mono formatters read what EncodeDataHolder writes, and
// DecodeDataHolder reads what they write: any library name, either default comparer for enum
// keys, dictionaries with or without KeyValuePairs, records in any order the format allows.

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"
#include "platform/datetime.h"

namespace gh {

struct DataHolder {
  std::map<LevelType, int32_t> maxLevelOpen;
  std::map<LevelType, bool> isSectionOpen;
  std::map<LevelType, int32_t> achievementUnlocked;
  std::map<LevelType, std::map<int32_t, int32_t>> levelStars;
  std::map<std::string, bool> gift;
  int32_t hearts = 0;
  int32_t score = 0;
  bool tutorial = false;
  bool intro = false;
  int32_t inviteCounter = 0;
  int32_t likeCounter = 0;
  int32_t supportCounter = 0;
  int32_t freeHint = 0;
  TimeSpan regenHeartsTimer;
  DateTime shopAccess;
  DateTime moreStepAndTimeAccess;
  DateTime lastSaveTime;

  // Member-wise; date-times compare ticks and kind (the record keeps both).
  bool operator==(const DataHolder& other) const;
};

// The member names in the order they are written.
extern const std::array<std::string_view, 17> kDataHolderMembers;

inline constexpr std::string_view kDefaultSaveLibraryName =
    "Gridhaven, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct SaveFormat {
  // The library (assembly) identity written for DataHolder and LevelType.
  std::string libraryName{kDefaultSaveLibraryName};
};

// The format SaveData writes with; a setting of the application.
SaveFormat& CurrentSaveFormat();

std::vector<uint8_t> EncodeDataHolder(const DataHolder& holder, const SaveFormat& format = CurrentSaveFormat());
void EncodeDataHolder(const DataHolder& holder, const SaveFormat& format, std::vector<uint8_t>& out);

// Throws nrbf::DecodeError (with the byte offset of the fault) for anything that is not a
// complete, well-formed DataHolder.
DataHolder DecodeDataHolder(std::span<const uint8_t> bytes);

// The record as one JSON object: the 17 members by name, dictionaries keyed by the key's text,
// a time span as its ticks, a date-time as {"ticks": N, "kind": "Local" | "Utc" | "Unspecified"}.
nlohmann::ordered_json DataHolderToJson(const DataHolder& holder);

}  // namespace gh
