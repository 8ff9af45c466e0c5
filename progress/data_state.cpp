#include "progress/data_state.h"

#include "platform/analytics.h"
#include "platform/log.h"
#include "progress/custom_prefs.h"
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

void DataState::SaveData() { WriteSaveFile(ToHolder(Clock::Now())); }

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

std::optional<DataHolder> DataState::LoadSave() {
  std::optional<LoadedSave> loaded = LoadSaveFile();
  if (!loaded) {
    LogError("no readable save file in {}", SaveFilePath().parent_path().string());
    return std::nullopt;
  }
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
}

}  // namespace gh
