/*
 * Holds the player's progress in memory and changes it by the rules of the game: hearts and their
 * timer, stars, level results, map steps, hints and time stamps. Changes to hearts and stars are
 * reported to analytics on the way, and a ChangeWatch at the top of a changing method raises the
 * matching events once the whole change is done. Methods call each other freely, since only the
 * outermost watch compares and raises. Loading goes from the file through BringIntoRange to
 * TakeOver; saving goes through ToHolder to WriteSaveFile, and a failed write is remembered until
 * the player has been told.
 */
#include "progress/data_state.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/custom_prefs.h"
#include "platform/events.h"
#include "platform/log.h"
#include "progress/analytics_controller.h"
#include "progress/progress_events.h"
#include "progress/save_file.h"

namespace gh {
namespace {
// Hearts and stars are plain 32-bit counters: like the original arithmetic they wrap instead of
// overflowing into undefined behaviour.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// A section's entry of a per-section map, or `none` when the map has no entry for it.
template <typename V>
V EntryOr(const std::map<LevelType, V>& map, LevelType section, V none) {
  auto it = map.find(section);
  return it == map.end() ? none : it->second;
}
}  // namespace

// Compares the state at the start and end of a scope and raises one event per kind of difference.
// Scopes nest through watchDepth_: RecordWin calls IncreaseScore, yet StarsChanged goes out once,
// after the whole win is recorded. A value that changes and changes back raises nothing.
class DataState::ChangeWatch {
 public:
  explicit ChangeWatch(DataState& state) : state_(state), outer_(state.watchDepth_++ == 0) {
    if (outer_) before_ = Read(state);
  }
  ~ChangeWatch() {
    // Lowered before any event goes out, so a handler that changes the state opens an outermost
    // watch of its own and its change is announced as well.
    --state_.watchDepth_;
    if (!outer_ || !state_.engine_) return;
    // One snapshot serves all the comparisons below, so a handler that changes the state can't
    // alter what this watch still has to announce.
    const Seen after = Read(state_);
    Engine& engine = *state_.engine_;
    if (after.hearts != before_.hearts) Events<HeartsChanged>::Raise(engine);
    if (after.stars != before_.stars) Events<StarsChanged>::Raise(engine);
    if (after.timer != before_.timer) Events<HeartTimerChanged>::Raise(engine);
    if (after.hints != before_.hints) Events<FreeHintsChanged>::Raise(engine);
    if (after.levels != before_.levels || after.sections != before_.sections || after.steps != before_.steps)
      Events<SectionsChanged>::Raise(engine);
  }
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

 private:
  // What the watch can notice. A value missing here, such as the best stars of a level or a time
  // stamp, changes without an event. The maps are copied whole, but only by the outermost watch.
  struct Seen {
    int32_t hearts = 0, stars = 0, hints = 0;
    TimeSpan timer;
    std::map<LevelType, int32_t> levels;
    std::map<LevelType, bool> sections;
    std::map<LevelType, int32_t> steps;
  };
  static Seen Read(const DataState& s) {
    // Filled by position, so the order must follow the members of Seen; swapping two of the same
    // type would still compile and raise the wrong event.
    return {s.hearts_,       s.score_,         s.freeHint_,           s.regenHeartsTimer_,
            s.maxLevelOpen_, s.isSectionOpen_, s.achievementUnlocked_};
  }
  DataState& state_;
  bool outer_;
  Seen before_;
};

// Both stamps start at the time of construction, so until a first run or a load sets them the
// waits count from here.
DataState::DataState(Storage storage)
    : storage_(storage), shopAccess_(Clock::Now()), moreStepAndTimeAccess_(Clock::Now()) {}

// ---- reading ----

int32_t DataState::MaxLevelOpen(LevelType section) const { return EntryOr(maxLevelOpen_, section, 0); }

bool DataState::IsSectionOpen(LevelType section) const { return EntryOr(isSectionOpen_, section, false); }

int32_t DataState::MapStepsBought(LevelType section) const { return EntryOr(achievementUnlocked_, section, 0); }

int32_t DataState::LevelStars(LevelType section, int32_t level) const {
  const std::map<int32_t, int32_t>& stars = StarsOf(section);
  auto it = stars.find(level);
  return it == stars.end() ? 0 : it->second;
}

const std::map<int32_t, int32_t>& DataState::StarsOf(LevelType section) const {
  // Lets the method return a reference for a section without an entry. A reference to a real entry
  // holds only while that entry stays in levelStars_.
  static const std::map<int32_t, int32_t> kNone;
  auto it = levelStars_.find(section);
  return it == levelStars_.end() ? kNone : it->second;
}

// ---- hearts ----

void DataState::IncreaseHearts(int32_t value) {
  const ChangeWatch watch(*this);
  AnalyticsController::HeartsAdded(value);
  hearts_ = Wrap(int64_t{hearts_} + value);
}

void DataState::DecreaseHearts(int32_t value) {
  const ChangeWatch watch(*this);
  if (hearts_ <= 0) return;
  // Reported before the change, because the report takes the count held before it. At 0 or less
  // neither the report nor the change happens.
  AnalyticsController::HeartsTaken(value, hearts_);
  hearts_ = Wrap(int64_t{hearts_} - value);
}

void DataState::SetHearts(int32_t value, bool log) {
  const ChangeWatch watch(*this);
  // TakeOver passes false, so hearts restored from a save aren't reported as a new value.
  if (log) AnalyticsController::HeartsSet(value);
  hearts_ = value;
}

void DataState::ClampHeartTimer(TimeSpan perHeart) {
  const ChangeWatch watch(*this);
  // RefillClosedTime needs the timer at perHeart or below: with a longer one its rounding could
  // count more missing hearts than there are. With 3 of 5 hearts, 30 minutes each and a timer of
  // 90, 10 minutes away would give 4 missing.
  if (regenHeartsTimer_ > perHeart) regenHeartsTimer_ = perHeart;
}

// Works backwards from the time until all hearts are full. With 2 of 5 hearts, 10 minutes on the
// timer and 30 per heart, that is 10 + 30 * 2 = 70 minutes. After 45 minutes 25 remain, so one
// heart is missing: hearts become 4 and the timer 25 minutes. perHeart must be positive, as it is
// a divisor below.
void DataState::RefillClosedTime(TimeSpan elapsed, int32_t maxHearts, TimeSpan perHeart) {
  const ChangeWatch watch(*this);
  if (hearts_ >= maxHearts) return;
  if (elapsed <= TimeSpan::Zero()) return;  // the clock was set back
  // In 64 bits: the hearts read are in range, but the product of minutes must not wrap either.
  const TimeSpan toFull =
      regenHeartsTimer_ + TimeSpan::FromTicks(perHeart.Ticks() * (int64_t{maxHearts} - hearts_ - 1));
  if (elapsed >= toFull) {
    SetHearts(maxHearts, true);
    // At full hearts the timer waits at a whole period, so the next heart lost starts with the
    // full time.
    regenHeartsTimer_ = perHeart;
    return;
  }
  const TimeSpan rest = toFull - elapsed;
  // rest / perHeart rounded up, in whole ticks so that no rounding of a float can add
  // or lose a heart.
  const int32_t missing = static_cast<int32_t>((rest.Ticks() + perHeart.Ticks() - 1) / perHeart.Ticks());
  // Sets the count instead of adding to it, so analytics gets the total, also when the time away
  // was too short for a new heart.
  SetHearts(maxHearts - missing, true);
  // The part of the current heart still to run. When `rest` is a whole number of hearts
  // the current heart has just begun, so a full heart's time is left, not zero.
  regenHeartsTimer_ = rest - TimeSpan::FromTicks(perHeart.Ticks() * (missing - 1));
}

void DataState::RefillClosedTime(DateTime since, int32_t maxHearts, TimeSpan perHeart) {
  // With a period of zero a stamp in the future gives zero time, and the other overload then
  // changes nothing.
  RefillClosedTime(SinceStamp(since, TimeSpan::Zero()), maxHearts, perHeart);
}

DataState::RegenTick DataState::TickHeartRegen(TimeSpan step, int32_t maxHearts, TimeSpan perHeart) {
  // Adds at most one heart per call and restarts the timer at a full period, without carrying over
  // what the step ran past it. Long absences go through RefillClosedTime, which can give several
  // hearts.
  const ChangeWatch watch(*this);
  if (hearts_ >= maxHearts) return RegenTick::Full;
  if (regenHeartsTimer_ <= step) {
    regenHeartsTimer_ = perHeart;
    IncreaseHearts(1);
    return RegenTick::HeartAdded;
  }
  regenHeartsTimer_ = regenHeartsTimer_ - step;
  return RegenTick::Counted;
}

// ---- stars ----

void DataState::IncreaseScore(int32_t value) {
  const ChangeWatch watch(*this);
  AnalyticsController::StarsAdded(value);
  score_ = Wrap(int64_t{score_} + value);
}

void DataState::DecreaseScore(int32_t value) {
  const ChangeWatch watch(*this);
  if (score_ <= 0) return;
  AnalyticsController::StarsSpent(value, score_);
  score_ = Wrap(int64_t{score_} - value);
}

void DataState::SetScore(int32_t value, bool log) {
  const ChangeWatch watch(*this);
  if (log) AnalyticsController::StarsSet(value);
  score_ = value;
}

// ---- a level's result ----

DataState::WinOutcome DataState::RecordWin(LevelType section, int32_t level, int32_t stars) {
  const ChangeWatch watch(*this);
  WinOutcome outcome;
  // Creates the section's entry if it has none, so a win is recorded even for a section the save
  // didn't list.
  std::map<int32_t, int32_t>& best = levelStars_[section];
  if (auto it = best.find(level); it != best.end()) {
    const int32_t old = it->second;
    // Only the improvement is paid: a best of 1 followed by a win with 3 stars awards 2. An equal
    // or worse replay changes neither the best result nor the stars, and 3 can't be improved on.
    if (old <= 2 && stars > old) {
      outcome.awarded = stars - old;
      IncreaseScore(outcome.awarded);
      it->second = stars;
      LogInfo("+{0} stars, prev stars: {1}", outcome.awarded, old);
    }
  } else {
    outcome.awarded = stars;
    IncreaseScore(stars);
    best[level] = stars;
    LogInfo("+{0} stars", stars);
  }
  // Only a win on the newest open level moves the limit; replays of earlier ones leave it. Levels
  // count from 0, so after the last of 50 levels the value is 50, one past the last number.
  if (int32_t& open = maxLevelOpen_[section]; level == open) open += 1;
  // tutorialDone is set by the first win only, because the flag stays true from then on.
  if (!tutorial_) {
    tutorial_ = true;
    outcome.tutorialDone = true;
  }
  return outcome;
}

bool DataState::TakeLevelHeart() {
  const ChangeWatch watch(*this);
  // Takes nothing at 0 hearts, and the result is then false too. True means that at least one
  // heart is left after paying.
  DecreaseHearts(1);
  return hearts_ > 0;
}

DataState::ContinueResult DataState::ContinueForStars(int32_t price) {
  const ChangeWatch watch(*this);
  if (score_ < kContinueStarsThreshold) return ContinueResult::NotEnoughStars;
  DecreaseScore(price);
  // Written at once so the payment survives a crash. A failed write is only logged: the stars are
  // spent in memory and the result is still Paid.
  SaveOrLog("the stars spent to continue a level");
  return ContinueResult::Paid;
}

// ---- the world map ----

int32_t DataState::MapStepsBought(LevelType section, int32_t steps) const {
  // Reads a stored count outside the map's steps as the nearest valid one: 7 with 5 steps counts
  // as 5. The inner max keeps the upper bound from falling below 0, which std::clamp doesn't
  // allow.
  return std::clamp(MapStepsBought(section), 0, std::max(steps, 0));
}

bool DataState::MapStepEarned(LevelType section, int32_t steps, int32_t levelCount) const {
  const int32_t bought = MapStepsBought(section, steps);
  // Also guards the division below against zero steps.
  if (steps <= 0 || bought >= steps) return false;
  // Whole levels per step, rounded down: 50 levels in 4 steps give 12, so the second step is
  // earned at 24 and the last at 48. The product is taken in 64 bits so it can't overflow.
  const int64_t perStep = levelCount / steps;
  return int64_t{MaxLevelOpen(section)} >= (int64_t{bought} + 1) * perStep;
}

bool DataState::MapStepAffordable(LevelType section, int32_t steps, int32_t price) const {
  return score_ >= price && MapStepsBought(section, steps) < steps;
}

std::optional<LevelType> DataState::NewestOpenSection() const {
  std::optional<LevelType> newest;
  // The last open section in the order of kAllLevelTypes wins, not the one opened most recently.
  for (LevelType s : kAllLevelTypes)
    if (IsSectionOpen(s)) newest = s;
  return newest;
}

bool DataState::UpgradeAvailable(const MapTerms& terms) const {
  const std::optional<LevelType> s = NewestOpenSection();
  if (!s) return false;
  // Only the newest open section is looked at. One that the terms don't list has 0 steps, which
  // MapStepEarned answers with false.
  const int32_t steps = EntryOr(terms.steps, *s, 0);
  return MapStepEarned(*s, steps, EntryOr(terms.levels, *s, 0)) && MapStepAffordable(*s, steps, terms.price);
}

DataState::MapPurchase DataState::BuyMapStep(LevelType section, int32_t steps, int32_t price) {
  const ChangeWatch watch(*this);
  const int32_t bought = MapStepsBought(section, steps);
  // Asked before the price, so a finished map reports AllBought even when the stars wouldn't
  // suffice. Whether the step is earned isn't checked here; MapStepEarned answers that.
  if (bought >= steps) return MapPurchase::AllBought;
  if (score_ < price) return MapPurchase::NotEnoughStars;
  achievementUnlocked_[section] = bought + 1;
  DecreaseScore(price);
  return MapPurchase::Bought;
}

bool DataState::MendMapSteps(LevelType section, int32_t steps) {
  const ChangeWatch watch(*this);
  // BringIntoRange caps these counts only at a general limit, as it isn't given the number of
  // steps; here the section's own number applies. find is used so that a section without an entry
  // doesn't gain one.
  auto it = achievementUnlocked_.find(section);
  if (it == achievementUnlocked_.end()) return false;
  const int32_t mended = MapStepsBought(section, steps);
  if (it->second == mended) return false;
  it->second = mended;
  return true;
}

bool DataState::OpenSection(LevelType section) {
  const ChangeWatch watch(*this);
  // A missing entry is created as closed and then opened, so the result is true only for the call
  // that really opened the section.
  bool& open = isSectionOpen_[section];
  if (open) return false;
  open = true;
  return true;
}

// ---- rewards, flags and time stamps ----

void DataState::AddFreeHints(int32_t count) {
  const ChangeWatch watch(*this);
  freeHint_ = Wrap(int64_t{freeHint_} + count);
}
// Neither stamp is part of what ChangeWatch compares, so these two need no watch and raise no
// event.
void DataState::StampShopClaim(DateTime now) { shopAccess_ = now; }
void DataState::StampMoreStepAndTimeOffer(DateTime now) { moreStepAndTimeAccess_ = now; }

namespace {
// The time from `stamp` to now between UTC instants, and whether the stamp lies more than
// `period` ahead of now.
struct StampReading {
  TimeSpan since;
  bool ahead;
};
StampReading ReadStamp(DateTime stamp, TimeSpan period) {
  // Compared in UTC so that a change of time zone or daylight saving doesn't lengthen or shorten
  // the time passed.
  const DateTime utc = stamp.Kind() == DateTimeKind::Utc ? stamp : stamp.ToUniversalTime();
  const TimeSpan since = Clock::UtcNow() - utc;
  // A stamp may lie ahead by up to `period`. With 2 hours, one that is 1 hour ahead is accepted
  // and `since` is -1 hour; one that is 3 hours ahead counts as ahead. A negative period is taken
  // as zero.
  return {since, since < -std::max(period, TimeSpan::Zero())};
}

// A stored stamp further ahead of now than `period` becomes now; returns the time since it.
TimeSpan SinceBoundedStamp(DateTime& stamp, TimeSpan period, std::string_view name) {
  const StampReading r = ReadStamp(stamp, period);
  if (!r.ahead) return r.since;
  LogWarning("{} lies ahead of the clock ({}); it counts from now", name, stamp.ToString());
  // Changes the member passed in, so the warning isn't repeated at the next call; the file keeps
  // the old stamp until the next save.
  stamp = Clock::Now();
  return TimeSpan::Zero();
}
}  // namespace

TimeSpan DataState::SinceStamp(DateTime stamp, TimeSpan period) {
  const StampReading r = ReadStamp(stamp, period);
  // Unlike SinceBoundedStamp this leaves the stamp as it is. The result can be negative when the
  // stamp is ahead by no more than `period`.
  return r.ahead ? TimeSpan::Zero() : r.since;
}

TimeSpan DataState::SinceShopClaim(TimeSpan cooldown) {
  return SinceBoundedStamp(shopAccess_, cooldown, "the shop's last claim");
}

bool DataState::MoreStepAndTimeOfferOpen() {
  // With a period of zero any future stamp is pulled back to now, which gives zero time and
  // therefore false for this call.
  return SinceBoundedStamp(moreStepAndTimeAccess_, TimeSpan::Zero(), "the last more-time offer") > TimeSpan::Zero();
}

// ---- start-up ----

void DataState::StartFirstRun(DateTime now) {
  const ChangeWatch watch(*this);
  // Every section gets an entry in each map, so a later save lists them all, the closed ones
  // included.
  for (LevelType t : kAllLevelTypes) {
    maxLevelOpen_[t] = 0;
    isSectionOpen_[t] = false;
    achievementUnlocked_[t] = 0;
    levelStars_[t] = {};
  }
  isSectionOpen_[LevelType::Building] = true;
  intro_ = false;
  tutorial_ = false;
  freeHint_ = 0;
  // Fixed numbers, whatever the game's heart settings are.
  SetHearts(5, true);
  SetScore(0, true);
  // Dated two hours back, so the shop's wait already has two hours behind it; the same shift below
  // makes MoreStepAndTimeOfferOpen true from the start.
  shopAccess_ = now - TimeSpan::FromHours(2);
  regenHeartsTimer_ = TimeSpan::FromMinutes(30);
  moreStepAndTimeAccess_ = now - TimeSpan::FromHours(2);
}

DataHolder DataState::ToHolder(DateTime lastSaveTime) const {
  DataHolder h;
  h.maxLevelOpen = maxLevelOpen_;
  h.isSectionOpen = isSectionOpen_;
  h.achievementUnlocked = achievementUnlocked_;
  h.levelStars = levelStars_;
  h.gift = gift_;
  h.hearts = hearts_;
  h.score = score_;
  h.tutorial = tutorial_;
  h.intro = intro_;
  h.inviteCounter = inviteCounter_;
  h.likeCounter = likeCounter_;
  h.supportCounter = supportCounter_;
  h.freeHint = freeHint_;
  h.regenHeartsTimer = regenHeartsTimer_;
  h.shopAccess = shopAccess_;
  h.moreStepAndTimeAccess = moreStepAndTimeAccess_;
  h.lastSaveTime = lastSaveTime;
  return h;
}

void DataState::TakeOver(const DataHolder& h) {
  const ChangeWatch watch(*this);
  maxLevelOpen_ = h.maxLevelOpen;
  isSectionOpen_ = h.isSectionOpen;
  levelStars_ = h.levelStars;
  // Through the setters with the report switched off: a load restores known values and is no gain
  // or loss. The watch above still raises the events for whatever differs from before.
  SetHearts(h.hearts, false);
  SetScore(h.score, false);
  intro_ = h.intro;
  tutorial_ = h.tutorial;
  achievementUnlocked_ = h.achievementUnlocked;
  freeHint_ = h.freeHint;
  gift_ = h.gift;
  shopAccess_ = h.shopAccess;
  moreStepAndTimeAccess_ = h.moreStepAndTimeAccess;
  regenHeartsTimer_ = h.regenHeartsTimer;
}

// Without a readable file the state stays untouched and the result is empty. Otherwise the mended
// record is returned as well, because it holds lastSaveTime, which TakeOver doesn't copy.
std::optional<DataHolder> DataState::LoadSave(const ProgressLimits& limits) {
  std::optional<LoadedSave> loaded = LoadSaveFile();
  if (!loaded) {
    LogError("no readable save file in {}", SaveFilePath().parent_path().string());
    return std::nullopt;
  }
  // Must come before TakeOver, so that out-of-range values never reach the state or its event
  // handlers.
  const std::vector<std::string> mended = BringIntoRange(loaded->holder, limits);
  for (const std::string& line : mended) LogWarning("save file: {}", line);
  if (!mended.empty()) LogWarning("save file: {} value(s) mended as read; the file is left as it is", mended.size());
  TakeOver(loaded->holder);
  return std::move(loaded->holder);
}

// ---- saving ----

void DataState::SaveData() {
  // Returns without throwing, so SaveOrLog gives true in this case too.
  if (storage_ == Storage::None) {
    LogWarning("the progress of no running game is not saved");
    return;
  }
  try {
    WriteSaveFile(ToHolder(Clock::Now()));
  } catch (const std::system_error&) {
    NoteSaveFailure();
    throw;
  }
}

bool DataState::TakeSaveFailureNotice() {
  // Gives the notice once per run of failures: a failure moves None to Due, this call moves Due to
  // Given, and further failures change nothing until NoteSavingWorks resets Given to None.
  if (saveNotice_ != SaveNotice::Due) return false;
  saveNotice_ = SaveNotice::Given;
  return true;
}

void DataState::NoteSaveFailure() {
  if (saveNotice_ == SaveNotice::None) saveNotice_ = SaveNotice::Due;
}

void DataState::NoteSavingWorks() {
  // A notice still Due stays due, so a failure the player hasn't heard of is reported even if
  // saving works again.
  if (saveNotice_ == SaveNotice::Given) saveNotice_ = SaveNotice::None;
}

bool DataState::SaveOrLog(std::string_view what) {
  try {
    SaveData();
    return true;
  } catch (const std::exception& e) {
    LogError("could not save {}: {}", what, e.what());
    return false;
  }
}

bool DataState::GetBool(const std::string& key) { return CustomPrefs::GetBool(key); }
void DataState::SetBool(const std::string& key, bool value) { CustomPrefs::SetBool(key, value); }

// Mends the record in place and returns one line of text per value changed; an empty result means
// it was in range throughout.
std::vector<std::string> BringIntoRange(DataHolder& h, const ProgressLimits& limits) {
  std::vector<std::string> mended;
  auto clamp = [&](int32_t& value, int32_t low, int32_t high, const std::string& name) {
    const int32_t was = value;
    value = std::clamp(value, low, high);
    if (value != was) mended.push_back(fmt::format("{} {} out of range, taken as {}", name, was, value));
  };
  auto levelsOf = [&](LevelType t) {
    auto it = limits.levelCount.find(t);
    // The number of levels in the section, never above kMaxLevelNumber + 1. That bound is also
    // used when the limits have no entry for the section or a count of 0, so missing limits don't
    // wipe progress.
    return it != limits.levelCount.end() && it->second > 0 ? std::min(it->second, kMaxLevelNumber + 1)
                                                           : kMaxLevelNumber + 1;
  };

  clamp(h.hearts, 0, kMaxProgressCount, "hearts");
  clamp(h.score, 0, kMaxProgressCount, "score");
  clamp(h.freeHint, 0, kMaxProgressCount, "freeHint");
  if (h.regenHeartsTimer < TimeSpan::Zero()) {
    mended.push_back(fmt::format("regenHeartsTimer {} is negative, taken as 0", h.regenHeartsTimer.ToString()));
    h.regenHeartsTimer = TimeSpan::Zero();
  }

  // Sections the record does not list stay unlisted: they read as the first run's values.
  for (auto& [t, value] : h.maxLevelOpen)
    clamp(value, 0, levelsOf(t), fmt::format("maxLevelOpen of {}", LevelTypeName(t)));
  // Only an entry that says false is mended; if Building has no entry, none is added.
  if (auto it = h.isSectionOpen.find(LevelType::Building); it != h.isSectionOpen.end() && !it->second) {
    mended.push_back("isSectionOpen of Building is false, taken as true (it is open from the first run)");
    it->second = true;
  }
  for (auto& [t, value] : h.achievementUnlocked)
    clamp(value, 0, kMaxProgressCount, fmt::format("achievementUnlocked of {}", LevelTypeName(t)));
  for (auto& [t, stars] : h.levelStars) {
    // The loop header has no increment because erase already returns the next entry; stepping
    // again would skip one.
    for (auto it = stars.begin(); it != stars.end();) {
      // Built before any erase, since `it` no longer points to an entry afterwards.
      const std::string level = fmt::format("levelStars of {} level {}", LevelTypeName(t), it->first);
      // Stars need a level that exists, so with 50 levels the numbers 0 to 49 are kept, while
      // maxLevelOpen above may reach 50, its value after the last win.
      if (it->first < 0 || it->first >= levelsOf(t)) {
        mended.push_back(fmt::format("{}: the section has no such level, entry dropped", level));
        it = stars.erase(it);
      } else if (it->second < 1) {
        mended.push_back(fmt::format("{}: {} stars is no win, entry dropped", level, it->second));
        it = stars.erase(it);
      } else {
        // Entries with 0 or fewer stars are already gone, so only the upper limit can act here: 5
        // stars become 3.
        clamp(it->second, 1, 3, level);
        ++it;
      }
    }
  }
  return mended;
}

}  // namespace gh
