// The scene list of the build, and what a damaged level file does to it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_device.h"
#include "platform/log.h"
#include "scenes/game_scenes.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

// The order is part of what is checked: Logo is index 0, StartScene 1, and the levels begin at 2
// with Building0. Level numbers start at 0, so Science39 is the fortieth level of its section and
// Science40 must not exist.
TEST(GameScenes, BuildOrderIsLogoStartThenEveryLevel) {
  testing::TempDataDir data;
  Engine engine;
  ASSERT_TRUE(RegisterGameScenes(engine));
  EXPECT_EQ(engine.SceneName(0), "Logo");
  EXPECT_EQ(engine.SceneBuildIndex("StartScene"), 1);
  EXPECT_EQ(engine.SceneName(2), "Building0");
  EXPECT_TRUE(engine.HasScene("Science39"));
  EXPECT_FALSE(engine.HasScene("Science40"));
}

TEST(GameScenes, TheMenuMusicStartsWhenTheGameStarts) {
  testing::TempDataDir data;
  HeadlessAudioDevice audio;
  Engine engine;
  RegisterGameScenes(engine);
  engine.LoadSceneNow("Logo");
  // The logo gets at most 240 frames, 4 seconds at 60 a second, to hand over. The bound keeps a
  // scene that never changes from hanging the test; the ASSERT below then reports it.
  for (int i = 0; i < 240 && engine.activeSceneName() != "StartScene"; ++i) engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  ASSERT_EQ(engine.activeSceneName(), "StartScene");
  // Counting from the Logo scene on, one play means the start screen did not start the clip a
  // second time.
  EXPECT_EQ(audio.PlayCount("BackgroundGeneral"), 1u);
  bool looping = false;
  for (const auto& e : audio.events) looping |= e.clip == "BackgroundGeneral" && e.loop;
  EXPECT_TRUE(looping);
}

TEST(GameScenes, ADamagedLevelFileIsLoggedAndThePlayerReturnsToTheStartScreen) {
  testing::TempDataDir data;
  const std::filesystem::path shipped = AssetsDir();
  const std::filesystem::path assets = data.dir / "assets";
  std::filesystem::create_directories(assets / "levels");
  // The temporary asset folder holds the real catalogue and language file, so the one damaged file
  // is the level itself: JSON that breaks off inside its tile array.
  std::filesystem::copy_file(shipped / "levels" / "catalogue.json", assets / "levels" / "catalogue.json");
  std::filesystem::copy_file(shipped / "Language.xml", assets / "Language.xml");
  { std::ofstream(assets / "levels" / "Garden3.json") << "{\"levelType\": \"Garden\", \"tiles\": ["; }
  SetAssetsDir(assets);
  std::vector<std::string> errors;
  auto previous = SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  {
    // The engine lives in its own block so that it is gone before the log sink and the asset
    // folder are put back.
    Engine engine;
    RegisterGameScenes(engine);
    engine.LoadSceneNow("Garden3");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.activeSceneName(), "StartScene");
  }
  SetLogSink(previous);
  SetAssetsDir(shipped);
  // A failed ASSERT leaves the test at once, so it comes after the sink and the shared asset
  // folder are restored.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("Garden3"), std::string::npos) << errors.front();
}

// The start screen's sky covers the window it is drawn in: a landscape window once showed
// bare bands at both sides, and one turned from portrait to landscape must be covered too.
TEST(GameScenes, TheStartScreenSkyCoversEveryWindowShape) {
  testing::TempDataDir data;
  HeadlessDevice device;
  Device::SetCurrent(&device);
  {
    Engine engine;
    RegisterGameScenes(engine);
    engine.LoadSceneNow("StartScene");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    SceneObject* background = engine.FindObject("Background");
    ASSERT_NE(background, nullptr);
    auto* sky = background->GetComponent<SpriteRenderer>();
    ASSERT_NE(sky, nullptr);
    // The size at the device's initial window shape is the reference for both the proportions and
    // the final return to normal.
    const Vec2 portrait = sky->size;
    struct Window { int w, h; };
    // The last window has the same 9:16 shape as the first, so the sky must shrink again after the
    // wide ones and not merely grow.
    for (Window win : {Window{1080, 1920}, Window{1920, 1080}, Window{2000, 400}, Window{540, 960}}) {
      device.screenWidth = win.w;
      device.screenHeight = win.h;
      engine.Step(1.0f / 60);
      Camera* cam = Camera::Main();
      ASSERT_NE(cam, nullptr);
      // orthographicSize is half the visible height. With a size of 5 the view is 10 high, and a
      // 2000x400 window then shows a width of 50.
      const float visibleH = 2 * cam->orthographicSize;
      const float visibleW = visibleH * static_cast<float>(win.w) / static_cast<float>(win.h);
      EXPECT_GE(sky->size.x, visibleW - 1e-3f) << win.w << "x" << win.h;
      EXPECT_GE(sky->size.y, visibleH - 1e-3f) << win.w << "x" << win.h;
      EXPECT_NEAR(sky->size.x / sky->size.y, portrait.x / portrait.y, 1e-4f) << "the picture is not stretched";
    }
    EXPECT_EQ(sky->size.x, portrait.x) << "back in portrait, the sky is its own size again";
  }
  Device::SetCurrent(nullptr);
}

}  // namespace
}  // namespace gh
