#pragma once
// A level scene in the headless engine: the persistent objects a level needs
// (GameManager, GameController, the sound manager with a clip per cue), a level built
// from hand-written cells, and helpers to tap tiles and step frames.

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "board/level_data.h"
#include "board/player.h"
#include "board/tile.h"
#include "board/win_check.h"
#include "dialogs/message.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_device.h"
#include "progress/data_state.h"
#include "flow/game_controller.h"
#include "progress/game_manager.h"
#include "board/lessons.h"
#include "scenes/level_scene.h"
#include "support/temp_data_dir.h"

namespace gh::testing {

// One cell: its type and its pattern as placed ("T R B L" sides open), at the angle of
// that pattern; the solution angle defaults to the starting one.
struct Cell {
  int32_t type;
  SideMask mask;
  int solutionAngle = -1;
};

inline LevelData MakeLevel(const std::vector<std::vector<Cell>>& rows, GameType game = GameType::Relax) {
  LevelData level;
  level.levelType = LevelType::Building;
  level.levelNumber = 1;
  level.maxRow = static_cast<int32_t>(rows.size()) - 1;
  level.maxColumn = static_cast<int32_t>(rows[0].size()) - 1;
  level.stepForLevel = 10;
  (void)game;
  for (int32_t r = 0; r <= level.maxRow; ++r) {
    for (int32_t c = 0; c <= level.maxColumn; ++c) {
      const Cell& cell = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      LevelTileData t;
      t.indexRow = r;
      t.indexColumn = c;
      t.type = cell.type;
      t.pathSide = FromMask(cell.mask);
      // A source's tile object stays unturned, so its angle is always 0.
      t.angle = cell.type == kTileSource ? 0 : AngleOfPattern(cell.mask);
      t.IsNet = cell.type == kTileSource;
      level.tiles.push_back(t);
      level.RightRotation.push_back(static_cast<float>(cell.solutionAngle >= 0 ? cell.solutionAngle : t.angle));
    }
  }
  return level;
}

// Changes the level's state as `edit` does (a test's way to set a clock or a count).
template <typename Edit>
void EditLevel(Player* player, Edit edit) {
  LevelState state = player->State();
  edit(state);
  player->SetState(state);
}

// Masks by open sides.
inline constexpr SideMask T = 1, R = 2, B = 4, L = 8;

class LevelFixture {
 public:
  explicit LevelFixture(GameType game = GameType::Relax, int32_t timeAllowance = 60) {
    Device::SetCurrent(&device);
    // The build order of the game: the level scenes come after the logo and start scenes.
    engine.RegisterScene("Logo", nullptr);
    engine.RegisterScene("StartScene", nullptr);
    // A player who knows the counters: the one-time cards about them stay away (their own
    // tests clear this).
    MarkLessonSeen(Lesson::MovesCounter);
    MarkLessonSeen(Lesson::TimeCounter);
    engine.BeginBatch();
    SceneObject* root = engine.CreateObject("GameManager");
    gameManager = root->AddComponent<GameManager>();
    LevelController building;
    building.levelType = LevelType::Building;
    building.maxLevel = 20;
    building.gameTypesPerLevel.assign(20, game);
    building.timePerLevel.assign(20, timeAllowance);
    LevelController garden = building;
    garden.levelType = LevelType::Garden;
    garden.maxLevel = 15;
    garden.gameTypesPerLevel.resize(15);
    garden.timePerLevel.resize(15);
    gameManager->catalogue = std::make_shared<const Catalogue>(Catalogue{{building, garden}});
    gameController = engine.CreateObject("GameController")->AddComponent<GameController>();
    // A dialog without its layout: enough to see which kind was asked for.
    gameController->flow().Wire(
        {.dialog = engine.CreateObject("Dialog", gameController->object())->AddComponent<Message>()});
    SceneObject* soundObject = engine.CreateObject("SoundManager");
    soundManager = soundObject->AddComponent<SoundManager>();
    auto* catalogue = soundObject->AddComponent<Sound>();
    for (SoundType cue : kAllSoundCues) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(SoundTypeName(cue));
      clip->sampleRate = 1000;
      clip->samples.assign(300, 0.1f);  // 0.3 s
      catalogue->audio.push_back({cue, clip});
    }
    soundManager->sfxSource = engine.CreateObject("Effects", soundObject)->AddComponent<AudioSource>();
    soundManager->bgmSource = engine.CreateObject("Music", soundObject)->AddComponent<AudioSource>();
    engine.EndBatch();
  }
  ~LevelFixture() { Device::SetCurrent(nullptr); }

  void Load(const LevelData& level) {
    engine.RegisterScene("Level", [level](Engine& e) { BuildLevelScene(e, level); });
    engine.LoadSceneNow("Level");
    player = Player::instance.get();
  }

  void Frames(int n, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.Step(seconds);
  }
  MessageType Dialog() const { return gameController->flow().Dialog()->Kind(); }

  Tile* TileAt(int r, int c) const { return player->TileAt(r, c); }

  // Where the tile's centre lies on the screen.
  Vec2 ScreenOf(int r, int c) const {
    return Camera::Main()->WorldToScreen(TileAt(r, c)->object()->position(), device.screenWidth, device.screenHeight);
  }
  // Taps the tile through the pointer and the ray cast (`shift`: with Shift held), and runs the
  // frame.
  void Tap(int r, int c, bool shift = false) {
    const Vec2 screen = ScreenOf(r, c);
    engine.input().PressPointer(screen, shift);
    Frames(1);
    engine.input().ReleasePointer(screen);
  }
  // A right click on the tile, and the frame.
  void RightClick(int r, int c) {
    engine.input().PressSecondary(ScreenOf(r, c));
    Frames(1);
  }

  size_t Plays(SoundType cue) const { return audio.PlayCount(std::string(SoundTypeName(cue))); }

  TempDataDir data;
  HeadlessDevice device;
  HeadlessAudioDevice audio;
  Engine engine;
  GameManager* gameManager = nullptr;
  GameController* gameController = nullptr;
  SoundManager* soundManager = nullptr;
  Player* player = nullptr;
};

}  // namespace gh::testing
