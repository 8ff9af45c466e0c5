#include "progress/game_manager.h"

#include "audio/sound_manager.h"
#include "board/level_events.h"
#include "board/player.h"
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
#include "progress/analytics_controller.h"

namespace gh {

WeakRef<GameManager> GameManager::instance;

DataState& Progress() {
  if (GameManager* gm = GameManager::instance.get()) return gm->progress_;
  struct StandIn {
    DataState state{DataState::Storage::None};
    bool told = false;
  };
  static StandIn withoutEngine;
  const bool engine = Engine::HasCurrent();
  StandIn& standIn = engine ? Engine::Current().Local<StandIn>() : withoutEngine;
  if (!standIn.told) {
    standIn.told = true;
    if (engine) standIn.state.RaiseEventsOn(&Engine::Current());
    LogError("no GameManager is running: the progress is read and changed on a stand-in that is never saved");
  }
  return standIn.state;
}

void GameManager::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;

  if (!catalogue) catalogue = std::make_shared<const Catalogue>();
  progress_.RaiseEventsOn(&engine());

  if (!localization) localization = std::make_unique<Localization>(languages);
  ProvideLanguages(*this, languages, specificFonts);
  ListenToLevels();

  // The flag lives in the preference file, the progress in the save file: losing or damaging
  // the first must not cost the second. A save that can be read means the game was played
  // before, whatever the flag says.
  const bool playedBefore = CustomPrefs::GetBool("FirstPlay");
  bool loaded = false;
  if (playedBefore || SaveFileMayExist()) {
    ProgressLimits limits;
    for (const LevelController& section : catalogue->sections) limits.levelCount[section.levelType] = section.maxLevel;
    // LoadSave falls back to the backup and keeps a damaged or unreadable file aside.
    if (std::optional<DataHolder> holder = progress_.LoadSave(limits)) {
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

void GameManager::ListenToLevels() {
  Engine& e = engine();
  Hear<LevelRulesAsked>(listening_, e, [this](LevelRulesAsked& ask) {
    const LevelController* section = catalogue->Find(ask.level.section);
    const auto level = static_cast<size_t>(ask.level.number);
    if (!section || ask.level.number < 0 || level >= section->gameTypesPerLevel.size() ||
        level >= section->timePerLevel.size()) {
      LogError("the catalogue has no entry for {} level {}", LevelTypeName(ask.level.section), ask.level.number);
      return;
    }
    ask.answered = true;
    ask.gameType = section->gameTypesPerLevel[level];
    ask.seconds = static_cast<float>(section->timePerLevel[level]);
  });
  Hear<LevelStarted>(listening_, e, [this](LevelStarted& started) {
    level = started.level;
    gameType = started.gameType;
    AnalyticsController::StartLevelProgress(LevelResultName(started.level));
  });
  Hear<HintUsed>(listening_, e, [](HintUsed&) { AnalyticsController::ClueUsed(); });
  Hear<PlayProgressAsked>(listening_, e,
                          [this](PlayProgressAsked& ask) { ask.tutorialDone = progress_.TutorialDone(); });
}

void GameManager::LoadPath(const DataHolder& holder) {
  // A returning player whose preferences were lost has no language stored: it is chosen as on
  // a first start, and stored again.
  localization->StartUp(/*firstStart=*/!PreferenceStore::Current().HasKey("Language"));
  progress_.ClampHeartTimer(TimeSpan::FromMinutes(regenHeartTime));
  RefillClosedTime(holder.lastSaveTime);
}

void GameManager::FirstRunPath() {
  AnalyticsController::ResetPlayerProperties();
  localization->StartUp(/*firstStart=*/true);
  progress_.StartFirstRun(Clock::Now());
  // Without a saved file the flag stays unset, so the next start runs the first run again.
  if (!progress_.SaveOrLog("the first-run state")) return;
  CustomPrefs::SetBool("FirstPlay", true);
  PreferenceStore::Current().SetInt("Like", 0);
  PreferenceStore::Current().SetInt("Support", 0);
}

void GameManager::RefillClosedTime(DateTime lastSaveTime) {
  progress_.RefillClosedTime(lastSaveTime, maxHearts, TimeSpan::FromMinutes(regenHeartTime));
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

LevelId CurrentLevel() {
  const GameManager* gm = Persistent<GameManager>();
  return gm ? gm->level : kFirstLevel;
}

LevelType CurrentSection() { return CurrentLevel().section; }

GameType CurrentGameType() {
  const GameManager* gm = Persistent<GameManager>();
  return gm ? gm->gameType : GameType::Relax;
}

int32_t MaxHeartsInForce() {
  const GameManager* gm = Persistent<GameManager>();
  return gm ? gm->maxHearts : kMaxHearts;
}

std::optional<int32_t> SectionLevelCount(LevelType section) {
  const GameManager* gm = Persistent<GameManager>();
  if (!gm || !gm->catalogue) return std::nullopt;
  return gm->catalogue->LevelCount(section).value_or(0);
}

TimeSpan HeartRegenTimeInForce() {
  const GameManager* gm = Persistent<GameManager>();
  return TimeSpan::FromMinutes(gm ? gm->regenHeartTime : kHeartRegenMinutes);
}

int32_t OverallLevelNumber(LevelId level) {
  int32_t sum = level.number + 1;
  for (LevelType before : kAllLevelTypes)
    if (static_cast<int32_t>(before) < static_cast<int32_t>(level.section))
      sum += SectionLevelCount(before).value_or(0);
  return sum;
}
}  // namespace gh
