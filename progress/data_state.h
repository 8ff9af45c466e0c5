#pragma once
// DataState: the player's progress in memory, and the limits a record read from a file is
// brought into.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/game_numbers.h"
#include "board/types.h"
#include "platform/datetime.h"
#include "progress/data_holder.h"

namespace gh {

class Engine;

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

// The player's progress in memory: one instance, owned by the persistent GameManager and
// reached through Progress(). Everything reads it through the const accessors; it changes only
// through the operations below, each named for what happens in the game, each deciding what it
// may do (a price not held is not paid). Hearts and stars tell the analytics user profile as they
// change. Once an operation has changed the hearts, the stars, the heart countdown, the free
// hints or the sections, it raises HeartsChanged, StarsChanged, ... (progress/progress_events.h)
// on the engine it was given, each once; its callers raise none of them. Saving stays with the caller that completes a
// change of progress (SaveOrLog), except where noted.
class DataState {
 public:
  // Where the state's saves go: the save file, or nowhere (the stand-in of Progress() when no
  // game is running).
  enum class Storage { SaveFile, None };
  // The state before start-up: everything 0, false or empty, both time stamps at now.
  explicit DataState(Storage storage = Storage::SaveFile);
  // The engine the change events go to; none (the default): they are not raised.
  void RaiseEventsOn(Engine* engine) { engine_ = engine; }

  // ---- reading ----
  int32_t Hearts() const { return hearts_; }
  int32_t Score() const { return score_; }
  int32_t FreeHint() const { return freeHint_; }
  TimeSpan RegenHeartsTimer() const { return regenHeartsTimer_; }
  // The highest level number of the section that may be played (0 for a section not listed).
  int32_t MaxLevelOpen(LevelType section) const;
  bool IsSectionOpen(LevelType section) const;
  // World-map upgrades bought in the section, as held.
  int32_t MapStepsBought(LevelType section) const;
  // The best stars of a level, 1 .. 3; 0 for a level never won.
  int32_t LevelStars(LevelType section, int32_t level) const;
  // Every level of the section won so far, with its best stars.
  const std::map<int32_t, int32_t>& StarsOf(LevelType section) const;
  // The section's `levelCount` levels are all won.
  bool SectionComplete(LevelType section, int32_t levelCount) const { return MaxLevelOpen(section) >= levelCount; }
  bool TutorialDone() const { return tutorial_; }
  bool IntroSeen() const { return intro_; }
  DateTime ShopAccess() const { return shopAccess_; }
  DateTime MoreStepAndTimeAccess() const { return moreStepAndTimeAccess_; }
  const std::map<std::string, bool>& Gift() const { return gift_; }
  // A level may be started: a heart is held.
  bool CanStartLevel() const { return hearts_ > 0; }

  // ---- hearts ----
  // Reports +value of "Hearts" to the user profile, then adds it; no upper bound.
  void IncreaseHearts(int32_t value);
  // Nothing at all when Hearts is 0 or less; otherwise reports -value and subtracts it.
  void DecreaseHearts(int32_t value);
  // With log, sets the profile property "Hearts" to value; then Hearts becomes value.
  void SetHearts(int32_t value, bool log);
  // A saved timer longer than a heart's time is taken as a heart's time.
  void ClampHeartTimer(TimeSpan perHeart);
  // The refill for `elapsed`, the time the game was closed: hearts up to `maxHearts` at one per
  // `perHeart`, the timer keeping the part of the current heart still to run. Nothing when
  // full, or when `elapsed` is not positive (the clock was set back).
  void RefillClosedTime(TimeSpan elapsed, int32_t maxHearts, TimeSpan perHeart);
  // The same refill for the time since `since` (the last save's time, or any other moment the
  // game was left), counted as SinceStamp counts it: a moment ahead of now refills nothing.
  void RefillClosedTime(DateTime since, int32_t maxHearts, TimeSpan perHeart);
  // One tick of `step` of the heart timer while the game runs.
  enum class RegenTick { Full, Counted, HeartAdded };
  RegenTick TickHeartRegen(TimeSpan step, int32_t maxHearts, TimeSpan perHeart);

  // ---- stars ----
  void IncreaseScore(int32_t value);
  // Nothing at all when Score is 0 or less; otherwise reports -value and subtracts it.
  void DecreaseScore(int32_t value);
  void SetScore(int32_t value, bool log);

  // ---- a level's result ----
  struct WinOutcome {
    int32_t awarded = 0;        // the stars added to Score: what improves on the level's best
    bool tutorialDone = false;  // this win finished the tutorial (the first win)
  };
  // A win of `level` of `section` with `stars`: the level keeps its best count and only the
  // improvement is awarded (at most 3 stars over all its wins), the next level opens when this
  // was the newest one, and the first win marks the tutorial done.
  WinOutcome RecordWin(LevelType section, int32_t level, int32_t stars);
  // Takes the heart a level costs when it is left, restarted or given up (none when none is
  // held). Returns whether a heart is left for another try.
  bool TakeLevelHeart();
  // Continuing a timed level whose time ran out, for `price` stars: refused below the
  // threshold (kContinueStarsThreshold, board/game_numbers.h); otherwise paid and saved at once, so a quit right after keeps the payment.
  enum class ContinueResult { Paid, NotEnoughStars };
  ContinueResult ContinueForStars(int32_t price);

  // ---- the world map ----
  // Upgrades bought in the section, within 0 .. steps (a damaged save may hold more).
  int32_t MapStepsBought(LevelType section, int32_t steps) const;
  // The next upgrade of the section is earned: its share of the section's `levelCount` levels
  // (levelCount / steps per upgrade) is won.
  bool MapStepEarned(LevelType section, int32_t steps, int32_t levelCount) const;
  // An upgrade is affordable now: `price` stars are held and the section has one left to buy.
  bool MapStepAffordable(LevelType section, int32_t steps, int32_t price) const;
  // What the world map's upgrades take: the steps of each section's area and the levels of each
  // section (a section not listed has none), and the price of a step in stars.
  struct MapTerms {
    std::map<LevelType, int32_t> steps;
    std::map<LevelType, int32_t> levels;
    int32_t price = 0;
  };
  // The section whose area takes the next upgrade: the last open section in section order, or
  // nothing while none is open.
  std::optional<LevelType> NewestOpenSection() const;
  // An upgrade can be bought now: the newest open section's area has a step left, that step's
  // share of the section's levels is won and its price is held. The one answer the map, its
  // upgrade button's pulse and the start screen's map button go by.
  bool UpgradeAvailable(const MapTerms& terms) const;
  // Buys the section's next upgrade for `price` stars.
  enum class MapPurchase { Bought, AllBought, NotEnoughStars };
  MapPurchase BuyMapStep(LevelType section, int32_t steps, int32_t price);
  // Brings a held upgrade count outside 0 .. steps into it; true when it was outside.
  bool MendMapSteps(LevelType section, int32_t steps);
  // Opens the section for play; true when it was closed.
  bool OpenSection(LevelType section);

  // ---- rewards, flags and time stamps ----
  void AddFreeHints(int32_t count);
  // The shop's free claim (or the hearts dialog's video) was taken at `now`: its cooldown
  // counts from there.
  void StampShopClaim(DateTime now);
  // The player chose a video for more time or moves at `now`.
  void StampMoreStepAndTimeOffer(DateTime now);
  void MarkIntroSeen() { intro_ = true; }
  // The time from `stamp` (a moment as the save keeps it: local, UTC or unspecified) to now,
  // measured between UTC instants, so that a change of daylight saving shifts nothing. A stamp
  // later than now plus `period` (its own cooldown; a clock set back, a damaged save) counts as
  // now: zero.
  static TimeSpan SinceStamp(DateTime stamp, TimeSpan period);
  // The time since the shop's last claim, for a claim with `cooldown`. A claim time later than
  // now plus the cooldown is moved to now first, so it locks the claim for one cooldown at most.
  TimeSpan SinceShopClaim(TimeSpan cooldown);
  // Play may offer more time or moves: the last such offer's moment lies before now. A moment
  // ahead of now is moved to now first (no offer this time, the next one as usual).
  bool MoreStepAndTimeOfferOpen();

  // ---- start-up ----
  // The first run's state: every section at level 0 and closed but Building, no stars won,
  // 5 hearts and 0 stars (reported), the heart timer at 30 minutes and both time stamps two
  // hours before `now`.
  void StartFirstRun(DateTime now);
  // The record of the current state, stamped with `lastSaveTime`.
  DataHolder ToHolder(DateTime lastSaveTime) const;
  // The load path's take-over: maps, hearts and score (without analytics reports), flags, free
  // hints, gifts, both time stamps and the timer. The three counters stay as they are.
  void TakeOver(const DataHolder& holder);
  // Reads the save file (falling back to its backup), brings it into `limits` (logging what was
  // mended; the file stays as it is) and takes it over. Returns the record, whose lastSaveTime
  // the refill needs, or nothing when no readable copy exists (state unchanged).
  std::optional<DataHolder> LoadSave(const ProgressLimits& limits = {});

  // ---- saving ----
  // Builds the record (lastSaveTime = now) and rewrites the save file. Errors reach the caller
  // as std::system_error; the state in memory is not touched either way. The stand-in writes
  // nothing.
  void SaveData();
  // True once, after a save has failed: the interface then tells the player (once a run) that
  // progress is not being kept. Later failures go to the log only.
  bool TakeSaveFailureNotice();
  // A save failed: here, or where the page keeps the written files (a browser's storage with
  // its site data cleared, its database deleted or its quota spent). The notice is due, once
  // until NoteSavingWorks.
  void NoteSaveFailure();
  // Saving works again: the next failure is told again.
  void NoteSavingWorks();
  // SaveData for callers that carry on whatever happens: a failure is logged with `what`
  // (what was being saved) and false is returned; the state in memory is untouched.
  bool SaveOrLog(std::string_view what);

  static bool GetBool(const std::string& key);
  static void SetBool(const std::string& key, bool value);

 private:
  // Watches an operation: the outermost one raises, as it ends, the events of what it changed.
  class ChangeWatch;
  Engine* engine_ = nullptr;
  int watchDepth_ = 0;
  Storage storage_;
  int32_t hearts_ = 0;
  int32_t score_ = 0;
  int32_t freeHint_ = 0;
  TimeSpan regenHeartsTimer_;
  std::map<LevelType, int32_t> maxLevelOpen_;
  std::map<LevelType, bool> isSectionOpen_;
  std::map<LevelType, int32_t> achievementUnlocked_;
  std::map<LevelType, std::map<int32_t, int32_t>> levelStars_;
  std::map<std::string, bool> gift_;
  bool tutorial_ = false;
  bool intro_ = false;
  DateTime shopAccess_;
  DateTime moreStepAndTimeAccess_;
  // Written to the save file, never changed, not taken over.
  int32_t inviteCounter_ = 0;
  int32_t likeCounter_ = 0;
  int32_t supportCounter_ = 0;
  enum class SaveNotice { None, Due, Given };
  SaveNotice saveNotice_ = SaveNotice::None;
};

// The progress of the running game: the one GameManager holds. Without a GameManager (a scene
// built on its own, as a test of one menu does) it is a stand-in of the engine's, empty at
// first and never saved, and the first use logs that.
DataState& Progress();

}  // namespace gh
