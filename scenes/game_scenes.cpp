#include "scenes/game_scenes.h"

#include <memory>

#include "board/level_data.h"
#include "flow/puzzle_play.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "scenes/level_scene.h"
#include "scenes/menu_scenes.h"
#include "scenes/puzzle_scene.h"
#include "scenes/start_scene.h"

namespace gh {

bool RegisterGameScenes(Engine& engine) {
  Loaded<Catalogue> read = LoadCatalogueFile(AssetsDir() / "levels" / "catalogue.json");
  if (!read) LogError("{}", read.error);
  // The one copy: the start scene hands it to the GameManager, the level scenes read their
  // section's entry from it.
  auto catalogue = std::make_shared<const Catalogue>(read ? *read : Catalogue{});

  engine.RegisterScene("Logo", BuildLogoScene);
  engine.RegisterScene("StartScene", [catalogue](Engine& e) { BuildStartScene(e, catalogue); });
  for (const LevelController& section : catalogue->sections) {
    for (int32_t n = 0; n < section.maxLevel; ++n) {
      const LevelId id{section.levelType, n};
      const std::string name = LevelSceneName(id);
      engine.RegisterScene(name, [catalogue, id, name](Engine& e) {
        // Read when the scene loads, so a damaged file costs that level only.
        const auto file = AssetsDir() / "levels" / LevelFileName(id);
        Loaded<LevelData> level = LoadSectionLevel(file, *catalogue->Find(id.section), id.number);
        if (!level) {
          // The player is taken back to the start screen rather than left on an empty scene.
          LogError("level {} cannot be played: {}", name, level.error);
          BuildCameras(e, {0.07f, 0.09f, 0.15f, 1});
          e.LoadScene("StartScene");
          return;
        }
        BuildLevelScene(e, *level);
      });
    }
  }
  // Free play and the puzzle of the day, after the levels.
  engine.RegisterScene(kPuzzleSceneName, BuildPuzzleScene);
  return read.value.has_value();
}

}  // namespace gh
