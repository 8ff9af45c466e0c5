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
#include <vector>

#include "board/types.h"
#include "platform/datetime.h"
#include "progress/data_holder.h"

namespace gh {

// What the game can hold, for a record read from a file: every value outside is brought into
// range as it is read (BringIntoRange).
struct ProgressLimits {
  // Levels per section (the catalogue's maxLevel). A section not listed, or listed with no
  // levels, is held to level numbers 0 .. kMaxLevelNumber.
  std::map<LevelType, int32_t> levelCount;
};
// Far beyond anything a player can collect, and far enough below the 32-bit limit that no sum
// of rewards can overflow: the upper bound of hearts, stars, free hints and map upgrades.
inline constexpr int32_t kMaxProgressCount = 1'000'000;
inline constexpr int32_t kMaxLevelNumber = 9'999;

// Brings every member of a record just read into what the game can hold: hearts, stars, free
// hints and map upgrades within 0 .. kMaxProgressCount, maxLevelOpen within 0 .. the section's
// level count, stars of a level within 1 .. 3 (an entry of no stars is dropped, like one for a
// level the section does not have), a timer that is not negative and Building open. Sections
// the record does not list are left out as they are. Returns one line per value mended, naming it; empty when the
// record was sound.
std::vector<std::string> BringIntoRange(DataHolder& holder, const ProgressLimits& limits);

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
  // True once, after a save has failed: the interface then tells the player (once a run) that
  // progress is not being kept. Later failures go to the log only.
  static bool TakeSaveFailureNotice();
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
  // Reads the save file (falling back to its backup), brings it into `limits` (logging what was
  // mended; the file stays as it is) and takes it over. Returns the record, whose lastSaveTime
  // the refill needs, or nothing when no readable copy exists (state unchanged).
  static std::optional<DataHolder> LoadSave(const ProgressLimits& limits = {});
  // Back to the values before start-up, with both time stamps at now (tests).
  static void Reset();

 private:
  static inline int32_t hearts_ = 0;
  static inline int32_t score_ = 0;
  enum class SaveNotice { None, Due, Given };
  static inline SaveNotice saveNotice_ = SaveNotice::None;
};

}  // namespace gh
