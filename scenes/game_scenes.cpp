#include "scenes/game_scenes.h"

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
namespace {

}  // namespace

bool RegisterGameScenes(Engine& engine) {
  Loaded<Catalogue> catalogue = LoadCatalogueFile(AssetsDir() / "levels" / "catalogue.json");
  if (!catalogue) LogError("{}", catalogue.error);
  Catalogue sections = catalogue ? *catalogue : Catalogue{};

  engine.RegisterScene("Logo", BuildLogoScene);
  engine.RegisterScene("StartScene", [sections](Engine& e) { BuildStartScene(e, sections); });
  for (const LevelController& section : sections.sections) {
    for (int32_t n = 0; n < section.maxLevel; ++n) {
      const std::string name = LevelSceneName(section.levelType, n);
      const auto file = AssetsDir() / "levels" / LevelFileName(section.levelType, n);
      engine.RegisterScene(name, [file, name, section, n](Engine& e) {
        // Read when the scene loads, so a damaged file costs that level only.
        Loaded<LevelData> level = LoadSectionLevel(file, section, n);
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
  return catalogue.value.has_value();
}

}  // namespace gh
