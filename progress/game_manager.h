#pragma once
// The persistent root object: owns the player's progress (loaded, or made as the first-run
// state, with the hearts earned while the game was closed refilled), settles the language and
// its text table, and owns the board grid of the level now loaded.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "board/types.h"
#include "localization/localization.h"
#include "localization/ui_localization.h"
#include "progress/data_holder.h"
#include "progress/data_state.h"
#include "platform/datetime.h"
#include "platform/object.h"

namespace gh {

class Tile;

class GameManager : public Component {
 public:
  static WeakRef<GameManager> instance;

  // Configured section catalogues.
  LevelController building, garden, mining, factory, science;
  std::map<LevelType, LevelController> levelControllers;
  int32_t maxHearts = 5;
  int32_t regenHeartTime = 30;  // minutes per heart
  int32_t MaxHearts() const { return maxHearts; }
  int32_t RegenHeartsMinutes() const { return regenHeartTime; }

  // Languages: the supported list, the cycle order, the language in force and its table.
  LanguageState languages;
  std::unique_ptr<Localization> localization;
  // Fonts of the languages that need other fonts than the scenes were made with; the
  // first record of a language counts.
  std::vector<SpecificLangFont> specificFonts;

  // The board of the level now loaded: row-major list and grid.
  std::vector<Tile*> tile;
  // (maxRow + 1) x (maxColumn + 1), element (r, c) at r * (maxColumn + 1) + c.
  std::vector<Tile*> tileMatrix;
  int32_t tileMatrixRows = 0;
  int32_t tileMatrixColumns = 0;
  LevelType levelType = LevelType::Building;
  GameType gameType = GameType::Relax;

  Tile* TileAt(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || row >= tileMatrixRows || column >= tileMatrixColumns) return nullptr;
    return tileMatrix[static_cast<size_t>(row * tileMatrixColumns + column)];
  }

  // Builds the board of the level now loaded from the scene's objects tagged "Tile",
  // sized by the level's Player.
  void FillTile(LevelType type, GameType game);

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
  bool firstActivation_ = true;
  // The progress of the game: reached through Progress() (progress/data_state.h) only.
  DataState progress_;
  friend DataState& Progress();
};

}  // namespace gh
