#include "progress/data_state.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/custom_prefs.h"
#include "progress/save_file.h"

namespace gh {
namespace {
// Hearts and stars are plain 32-bit counters: like the original arithmetic they wrap instead of
// overflowing into undefined behaviour.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace

void DataState::IncreaseHearts(int32_t value) {
  ProfileService().IncrementProperty("Hearts", value);
  hearts_ = Wrap(int64_t{hearts_} + value);
}

void DataState::DecreaseHearts(int32_t value) {
  if (hearts_ <= 0) return;
  ProfileService().IncrementProperty("Hearts", -int64_t{value});
  hearts_ = Wrap(int64_t{hearts_} - value);
}

void DataState::SetHearts(int32_t value, bool log) {
  if (log) ProfileService().SetProperty("Hearts", value);
  hearts_ = value;
}

void DataState::IncreaseScore(int32_t value) {
  ProfileService().IncrementProperty("Stars", value);
  score_ = Wrap(int64_t{score_} + value);
}

void DataState::DecreaseScore(int32_t value) {
  if (score_ <= 0) return;
  ProfileService().IncrementProperty("Stars", -int64_t{value});
  score_ = Wrap(int64_t{score_} - value);
}

void DataState::SetScore(int32_t value, bool log) {
  if (log) ProfileService().SetProperty("Stars", value);
  score_ = value;
}

void DataState::SaveData() {
  try {
    WriteSaveFile(ToHolder(Clock::Now()));
  } catch (const std::system_error&) {
    if (saveNotice_ == SaveNotice::None) saveNotice_ = SaveNotice::Due;
    throw;
  }
}

bool DataState::TakeSaveFailureNotice() {
  if (saveNotice_ != SaveNotice::Due) return false;
  saveNotice_ = SaveNotice::Given;
  return true;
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

DataHolder DataState::ToHolder(DateTime lastSaveTime) {
  DataHolder h;
  h.maxLevelOpen = maxLevelOpen;
  h.isSectionOpen = isSectionOpen;
  h.achievementUnlocked = achievementUnlocked;
  h.levelStars = levelStars;
  h.gift = gift;
  h.hearts = hearts_;
  h.score = score_;
  h.tutorial = tutorial;
  h.intro = intro;
  h.inviteCounter = inviteCounter;
  h.likeCounter = likeCounter;
  h.supportCounter = supportCounter;
  h.freeHint = freeHint;
  h.regenHeartsTimer = regenHeartsTimer;
  h.shopAccess = shopAccess;
  h.moreStepAndTimeAccess = moreStepAndTimeAccess;
  h.lastSaveTime = lastSaveTime;
  return h;
}

void DataState::TakeOver(const DataHolder& h) {
  maxLevelOpen = h.maxLevelOpen;
  isSectionOpen = h.isSectionOpen;
  levelStars = h.levelStars;
  SetHearts(h.hearts, false);
  SetScore(h.score, false);
  intro = h.intro;
  tutorial = h.tutorial;
  achievementUnlocked = h.achievementUnlocked;
  freeHint = h.freeHint;
  gift = h.gift;
  shopAccess = h.shopAccess;
  moreStepAndTimeAccess = h.moreStepAndTimeAccess;
  regenHeartsTimer = h.regenHeartsTimer;
}

std::optional<DataHolder> DataState::LoadSave(const ProgressLimits& limits) {
  std::optional<LoadedSave> loaded = LoadSaveFile();
  if (!loaded) {
    LogError("no readable save file in {}", SaveFilePath().parent_path().string());
    return std::nullopt;
  }
  const std::vector<std::string> mended = BringIntoRange(loaded->holder, limits);
  for (const std::string& line : mended) LogWarning("save file: {}", line);
  if (!mended.empty()) LogWarning("save file: {} value(s) mended as read; the file is left as it is", mended.size());
  TakeOver(loaded->holder);
  return std::move(loaded->holder);
}

void DataState::Reset() {
  hearts_ = 0;
  score_ = 0;
  freeHint = 0;
  regenHeartsTimer = TimeSpan();
  maxLevelOpen.clear();
  isSectionOpen.clear();
  achievementUnlocked.clear();
  levelStars.clear();
  gift.clear();
  tutorial = false;
  intro = false;
  shopAccess = Clock::Now();
  moreStepAndTimeAccess = Clock::Now();
  inviteCounter = likeCounter = supportCounter = 0;
  saveNotice_ = SaveNotice::None;
}

std::vector<std::string> BringIntoRange(DataHolder& h, const ProgressLimits& limits) {
  std::vector<std::string> mended;
  auto clamp = [&](int32_t& value, int32_t low, int32_t high, const std::string& name) {
    const int32_t was = value;
    value = std::clamp(value, low, high);
    if (value != was) mended.push_back(fmt::format("{} {} out of range, taken as {}", name, was, value));
  };
  auto levelsOf = [&](LevelType t) {
    auto it = limits.levelCount.find(t);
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
  if (auto it = h.isSectionOpen.find(LevelType::Building); it != h.isSectionOpen.end() && !it->second) {
    mended.push_back("isSectionOpen of Building is false, taken as true (it is open from the first run)");
    it->second = true;
  }
  for (auto& [t, value] : h.achievementUnlocked)
    clamp(value, 0, kMaxProgressCount, fmt::format("achievementUnlocked of {}", LevelTypeName(t)));
  for (auto& [t, stars] : h.levelStars) {
    for (auto it = stars.begin(); it != stars.end();) {
      const std::string level = fmt::format("levelStars of {} level {}", LevelTypeName(t), it->first);
      if (it->first < 0 || it->first >= levelsOf(t)) {
        mended.push_back(fmt::format("{}: the section has no such level, entry dropped", level));
        it = stars.erase(it);
      } else if (it->second < 1) {
        mended.push_back(fmt::format("{}: {} stars is no win, entry dropped", level, it->second));
        it = stars.erase(it);
      } else {
        clamp(it->second, 1, 3, level);
        ++it;
      }
    }
  }
  return mended;
}

}  // namespace gh
