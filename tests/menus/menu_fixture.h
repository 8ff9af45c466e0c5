#pragma once
// The persistent objects the menus talk to (GameManager with five sections of 40
// levels and the shipped texts, GameController with the menu templates, the sound
// manager with a clip per cue), the cameras and the event system, in a headless engine;
// plus helpers to step time and to drag and tap through the pointer.

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "board/level_data.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_device.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "flow/game_controller.h"
#include "progress/game_manager.h"
#include "scenes/level_scene.h"
#include "scenes/menu_scenes.h"
#include "support/temp_data_dir.h"

namespace gh::testing {

class MenuFixture {
 public:
  explicit MenuFixture(LanguageId language = LanguageId::English, int32_t levelsPerSection = 40) {
    device.systemLanguage = language;
    Device::SetCurrent(&device);
    engine.BeginBatch();
    BuildCameras(engine, {0, 0, 0, 1});
    SceneObject* root = engine.CreateObject("GameManager");
    gameManager = root->AddComponent<GameManager>();
    Catalogue sections;
    for (LevelType t : kAllLevelTypes) {
      LevelController c;
      c.levelType = t;
      c.maxLevel = levelsPerSection;
      c.gameTypesPerLevel.assign(static_cast<size_t>(levelsPerSection), GameType::Relax);
      c.timePerLevel.assign(static_cast<size_t>(levelsPerSection), 0);
      sections.sections.push_back(c);
    }
    gameManager->catalogue = std::make_shared<const Catalogue>(std::move(sections));
    engine.EndBatch();  // the root object loads the texts before anything reads one

    engine.BeginBatch();
    gameController = engine.CreateObject("GameController")->AddComponent<GameController>();
    SceneFlow::Views menus{.carousel = OutMenuTemplate()};
    for (LevelType t : kAllLevelTypes) menus.levelSelects.push_back({t, InnerMenuTemplate(t)});
    gameController->flow().Wire(std::move(menus));
    SceneObject* soundObject = engine.CreateObject("SoundManager");
    soundManager = soundObject->AddComponent<SoundManager>();
    auto* catalogue = soundObject->AddComponent<Sound>();
    for (SoundType cue : kAllSoundCues) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(SoundTypeName(cue));
      clip->sampleRate = 1000;
      clip->samples.assign(50, 0.1f);  // 0.05 s: short, so repeats are not refused for long
      catalogue->audio.push_back({cue, clip});
    }
    soundManager->sfxSource = engine.CreateObject("Effects", soundObject)->AddComponent<AudioSource>();
    soundManager->bgmSource = engine.CreateObject("Music", soundObject)->AddComponent<AudioSource>();
    engine.EndBatch();
    EventSystem::Get(engine).SetScreenSize(device.screenWidth, device.screenHeight);
  }
  ~MenuFixture() { Device::SetCurrent(nullptr); }
  MenuFixture(const MenuFixture&) = delete;
  MenuFixture& operator=(const MenuFixture&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // A template instantiated and stepped once, so that it has started.
  SceneObject* Open(const Template& t) {
    SceneObject* o = engine.Instantiate(t);
    Frames(1);
    return o;
  }

  // Screen position of an interface object's centre.
  static Vec2 CenterOf(const SceneObject* o) {
    return ComputeUiGeometry(*o, 1080, 1920).ScreenCenter();
  }

  // A press at `from`, a move by `dx` in a few frames, and a release.
  void Drag(Vec2 from, float dx) {
    engine.input().PressPointer(from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      engine.input().MovePointer({from.x + dx * static_cast<float>(i) / 4.0f, from.y});
      Frames(1);
    }
    engine.input().ReleasePointer({from.x + dx, from.y});
    Frames(1);
  }
  void Tap(Vec2 at) {
    engine.input().PressPointer(at);
    Frames(1);
    engine.input().ReleasePointer(at);
    Frames(1);
  }
  void Tap(const SceneObject* o) { Tap(CenterOf(o)); }

  size_t Plays(SoundType cue) const { return audio.PlayCount(std::string(SoundTypeName(cue))); }

  TempDataDir data;
  HeadlessDevice device;
  HeadlessAudioDevice audio;
  Engine engine;
  GameManager* gameManager = nullptr;
  GameController* gameController = nullptr;
  SoundManager* soundManager = nullptr;
};

// Keeps the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = SetLogSink([this](LogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); });
  }
  ~LogCapture() { SetLogSink(previous_); }
  size_t Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.first == level ? 1 : 0;
    return n;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;

 private:
  LogSink previous_;
};

}  // namespace gh::testing
