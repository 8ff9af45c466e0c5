#include "progress/game_manager.h"

#include "audio/sound_manager.h"
#include "board/player.h"
#include "board/tile.h"
#include "localization/ui_localization.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/prefs.h"
#include "platform/custom_prefs.h"
#include "progress/data_state.h"
#include "progress/progress_events.h"
#include "progress/save_file.h"
#include "services/analytics_controller.h"

namespace gh {

WeakRef<GameManager> GameManager::instance;

void GameManager::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;

  levelControllers[LevelType::Building] = building;
  levelControllers[LevelType::Mining] = mining;
  levelControllers[LevelType::Garden] = garden;
  levelControllers[LevelType::Science] = science;
  levelControllers[LevelType::Factory] = factory;

  if (!localization) localization = std::make_unique<Localization>(languages);
  ProvideLanguages(*this, languages, specificFonts);

  // The flag lives in the preference file, the progress in the save file: losing or damaging
  // the first must not cost the second. A save that can be read means the game was played
  // before, whatever the flag says.
  const bool playedBefore = CustomPrefs::GetBool("FirstPlay");
  bool loaded = false;
  if (playedBefore || SaveFileMayExist()) {
    ProgressLimits limits;
    for (const auto& [type, section] : levelControllers) limits.levelCount[type] = section.maxLevel;
    // LoadSave falls back to the backup and keeps a damaged or unreadable file aside.
    if (std::optional<DataHolder> holder = DataState::LoadSave(limits)) {
      if (!playedBefore) {
        LogWarning("the first-run flag is missing but the save file was read: a returning player; flag restored");
        CustomPrefs::SetBool("FirstPlay", true);
      }
      LoadPath(*holder);
      loaded = true;
    } else {
      LogError("no readable save file{}; starting as a first run",
               playedBefore ? " although the game was played before" : "");
    }
  }
  if (!loaded) FirstRunPath();
  Device::Current().SetNeverSleep(true);
}

void GameManager::LoadPath(const DataHolder& holder) {
  // A returning player whose preferences were lost has no language stored: it is chosen as on
  // a first start, and stored again.
  localization->StartUp(/*firstStart=*/!PreferenceStore::Current().HasKey("Language"));
  const TimeSpan full = TimeSpan::FromMinutes(regenHeartTime);
  if (DataState::regenHeartsTimer > full) DataState::regenHeartsTimer = full;
  RefillClosedTime(holder.lastSaveTime);
}

void GameManager::FirstRunPath() {
  AnalyticsController::ResetPlayerProperties();
  localization->StartUp(/*firstStart=*/true);
  for (LevelType t : kAllLevelTypes) {
    DataState::maxLevelOpen[t] = 0;
    DataState::isSectionOpen[t] = false;
    DataState::achievementUnlocked[t] = 0;
    DataState::levelStars[t] = {};
  }
  DataState::isSectionOpen[LevelType::Building] = true;
  DataState::intro = false;
  DataState::tutorial = false;
  DataState::freeHint = 0;
  DataState::SetHearts(5, true);
  DataState::SetScore(0, true);
  const DateTime now = Clock::Now();
  DataState::shopAccess = now - TimeSpan::FromHours(2);
  DataState::regenHeartsTimer = TimeSpan::FromMinutes(30);
  DataState::moreStepAndTimeAccess = now - TimeSpan::FromHours(2);
  // Without a saved file the flag stays unset, so the next start runs the first run again.
  if (!DataState::SaveOrLog("the first-run state")) return;
  CustomPrefs::SetBool("FirstPlay", true);
  PreferenceStore::Current().SetInt("Like", 0);
  PreferenceStore::Current().SetInt("Support", 0);
}

void GameManager::RefillClosedTime(DateTime lastSaveTime) {
  if (DataState::Hearts() >= maxHearts) return;
  const TimeSpan elapsed = Clock::Now() - lastSaveTime;
  if (elapsed <= TimeSpan::Zero()) return;  // the clock was set back
  const TimeSpan perHeart = TimeSpan::FromMinutes(regenHeartTime);
  // In 64 bits: the hearts read are in range, but the product of minutes must not wrap either.
  const TimeSpan toFull = DataState::regenHeartsTimer +
                          TimeSpan::FromTicks(perHeart.Ticks() * (int64_t{maxHearts} - DataState::Hearts() - 1));
  if (elapsed >= toFull) {
    DataState::SetHearts(maxHearts, true);
    DataState::regenHeartsTimer = perHeart;
    return;
  }
  const TimeSpan rest = toFull - elapsed;
  // rest / perHeart rounded up, in whole ticks so that no rounding of a float can add
  // or lose a heart.
  const int32_t missing = static_cast<int32_t>((rest.Ticks() + perHeart.Ticks() - 1) / perHeart.Ticks());
  DataState::SetHearts(maxHearts - missing, true);
  // The part of the current heart still to run. When `rest` is a whole number of hearts
  // the current heart has just begun, so a full heart's time is left, not zero.
  DataState::regenHeartsTimer = rest - TimeSpan::FromTicks(perHeart.Ticks() * (missing - 1));
}

void GameManager::OnEnabled() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::BackgroundGeneral, 1.0f);
}


void GameManager::ChangeLanguage() {
  if (!localization) return;
  localization->SetLanguage([this] {
    // A level is kept as it is (a reload would restart it for free): only its texts
    // change. Other scenes are made again in the new language.
    if (Player::instance)
      RefreshUiLocalizations(engine());
    else
      engine().LoadScene(engine().activeSceneName());
    Events<LanguageChanged>::Raise(engine());
  });
}

int32_t OverallLevelNumber(LevelType section, int32_t level) {
  int32_t sum = level + 1;
  if (GameManager* gm = Persistent<GameManager>())
    for (const auto& [type, controller] : gm->levelControllers)
      if (static_cast<int32_t>(type) < static_cast<int32_t>(section)) sum += controller.maxLevel;
  return sum;
}

void GameManager::FillTile(LevelType type, GameType game) {
  levelType = type;
  gameType = game;

  tile.clear();
  for (SceneObject* o : engine().FindObjectsWithTag("Tile"))
    if (Tile* t = o->GetComponent<Tile>()) tile.push_back(t);

  Player* player = Player::instance.get();
  tileMatrixRows = player ? player->maxRow + 1 : 0;
  tileMatrixColumns = player ? player->maxColumn + 1 : 0;
  tileMatrix.assign(static_cast<size_t>(tileMatrixRows) * static_cast<size_t>(tileMatrixColumns), nullptr);
  for (Tile* t : tile) {
    // A later tile in the same cell wins; a tile outside the grid has no cell.
    if (t->indexRow < 0 || t->indexRow >= tileMatrixRows || t->indexColumn < 0 || t->indexColumn >= tileMatrixColumns) {
      LogWarning("tile at ({}, {}) lies outside the {} x {} board", t->indexRow, t->indexColumn, tileMatrixRows,
                 tileMatrixColumns);
      continue;
    }
    tileMatrix[static_cast<size_t>(t->indexRow * tileMatrixColumns + t->indexColumn)] = t;
  }

  // The list is rebuilt from the grid, so its order no longer depends on the search.
  tile.clear();
  for (Tile* t : tileMatrix) {
    if (!t) {
      LogWarning("a board cell has no tile");
      continue;
    }
    tile.push_back(t);
  }
}

}  // namespace gh
