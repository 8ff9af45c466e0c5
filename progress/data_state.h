#pragma once
// DataState: the one in-memory record of the player's progress, static for the whole process.
// Every subsystem reads it and changes it directly; hearts and stars change only through the
// operations below, which also tell the analytics user profile. Nothing is saved automatically:
// whoever completes a change of progress calls SaveData.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/types.h"
#include "platform/datetime.h"
#include "progress/data_holder.h"

namespace gh {

class DataState {
 public:
  static int32_t Hearts() { return hearts_; }
  static int32_t Score() { return score_; }

  static inline int32_t freeHint = 0;
  static inline TimeSpan regenHeartsTimer;
  static inline std::map<LevelType, int32_t> maxLevelOpen;
  static inline std::map<LevelType, bool> isSectionOpen;
  static inline std::map<LevelType, int32_t> achievementUnlocked;
  static inline std::map<LevelType, std::map<int32_t, int32_t>> levelStars;
  static inline std::map<std::string, bool> gift;
  static inline bool tutorial = false;
  static inline bool intro = false;
  // Until start-up replaces them: the moment the process first touched the state.
  static inline DateTime shopAccess = Clock::Now();
  static inline DateTime moreStepAndTimeAccess = Clock::Now();
  static inline int32_t inviteCounter = 0;
  static inline int32_t likeCounter = 0;
  static inline int32_t supportCounter = 0;

  // Reports +value of "Hearts" to the user profile, then adds it; no upper bound.
  static void IncreaseHearts(int32_t value);
  // Nothing at all when Hearts is 0 or less; otherwise reports -value and subtracts it.
  static void DecreaseHearts(int32_t value);
  // With log, sets the profile property "Hearts" to value; then Hearts becomes value.
  static void SetHearts(int32_t value, bool log);
  static void IncreaseScore(int32_t value);
  static void DecreaseScore(int32_t value);
  static void SetScore(int32_t value, bool log);

  // Builds the record (lastSaveTime = now) and rewrites the save file. Errors reach the caller
  // as std::system_error; the state in memory is not touched either way.
  static void SaveData();
  // SaveData for callers that carry on whatever happens: a failure is logged with `what`
  // (what was being saved) and false is returned; the state in memory is untouched.
  static bool SaveOrLog(std::string_view what);

  static bool GetBool(const std::string& key);
  static void SetBool(const std::string& key, bool value);

  // ---- for start-up ----
  // The record of the current state, stamped with `lastSaveTime`.
  static DataHolder ToHolder(DateTime lastSaveTime);
  // The load path's take-over: maps, hearts and score (without analytics reports), flags, free
  // hints, gifts, both time stamps and the timer. The three counters stay as they are.
  static void TakeOver(const DataHolder& holder);
  // Reads the save file (falling back to its backup) and takes it over. Returns the record, whose
  // lastSaveTime the refill needs, or nothing when no readable copy exists (state unchanged).
  static std::optional<DataHolder> LoadSave();
  // Back to the values before start-up, with both time stamps at now (tests).
  static void Reset();

 private:
  static inline int32_t hearts_ = 0;
  static inline int32_t score_ = 0;
};

}  // namespace gh
