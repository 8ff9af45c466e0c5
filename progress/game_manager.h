#pragma once
// The persistent root object: owns the player's progress (loaded, or made as the first-run
// state, with the hearts earned while the game was closed refilled), settles the language and
// its text table, and knows the section and rule set of the level now loaded.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/game_numbers.h"
#include "board/level_data.h"
#include "board/types.h"
#include "localization/localization.h"
#include "localization/ui_localization.h"
#include "progress/data_holder.h"
#include "progress/data_state.h"
#include "platform/datetime.h"
#include "platform/events.h"
#include "platform/object.h"

namespace gh {

// The configuration's defaults (board/game_numbers.h) also stand where no GameManager runs.
class GameManager : public Component {
 public:
  static WeakRef<GameManager> instance;

  // The section catalogue, shared with the scene list that read it (never copied).
  std::shared_ptr<const Catalogue> catalogue;
  int32_t maxHearts = kMaxHearts;
  int32_t regenHeartTime = kHeartRegenMinutes;  // minutes per heart
  int32_t MaxHearts() const { return maxHearts; }
  int32_t RegenHeartsMinutes() const { return regenHeartTime; }

  // Languages: the supported list, the cycle order, the language in force and its table.
  LanguageState languages;
  std::unique_ptr<Localization> localization;
  // Fonts of the languages that need other fonts than the scenes were made with; the
  // first record of a language counts.
  std::vector<SpecificLangFont> specificFonts;

  // The level now loaded (or last left) and its rule set, as its start told them: the one
  // record of which level is on (the board itself is the level's).
  LevelId level;
  GameType gameType = GameType::Relax;

  // The settings panel's language button: next language, then the active scene is
  // reloaded and the flow controller's panels refreshed.
  void ChangeLanguage();

  // The refill for the time the game was closed (load path).
  void RefillClosedTime(DateTime lastSaveTime);

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  void LoadPath(const DataHolder& holder);
  void FirstRunPath();
  // Answers the level's questions (its rules from the catalogue, the tutorial flag),
  // records and reports its start and reports the hints it gives.
  void ListenToLevels();
  bool firstActivation_ = true;
  std::vector<Subscription> listening_;
  // The progress of the game: reached through Progress() (progress/data_state.h) only.
  DataState progress_;
  friend DataState& Progress();
};

// What the GameManager in force says, or the defaults without one: the level now loaded (the
// first level without one), its section and rule set, the hearts a player can hold, and the
// time one heart takes to come back.
LevelId CurrentLevel();
LevelType CurrentSection();
GameType CurrentGameType();
int32_t MaxHeartsInForce();
TimeSpan HeartRegenTimeInForce();
// The number of levels of a section in the catalogue (0 for a section it does not list), or
// nothing without a GameManager. The one way to ask it.
std::optional<int32_t> SectionLevelCount(LevelType section);

// A level's number counted across the sections before it, from 1 (the first Garden level
// follows the last Building one); without a GameManager, its number within its section.
int32_t OverallLevelNumber(LevelId level);

}  // namespace gh
