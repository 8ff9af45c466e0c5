// The camera fit and the level interface set-up for each rule set.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "progress/data_state.h"
#include "scenes/ui_build.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

LevelData Board() { return MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}); }

TEST(CameraFit, EveryScreenShapeSeesTheSameBoardWidth) {
  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{1536, 2048}, Shape{1080, 2340}, Shape{1080, 1920}}) {
    LevelFixture f;
    f.device.screenWidth = s.w;
    f.device.screenHeight = s.h;
    f.Load(Board());
    f.Frames(1);
    Camera* cam = Camera::Main();
    const float expected = 1080.0f / (static_cast<float>(s.w) / static_cast<float>(s.h)) / 83.0f;
    EXPECT_FLOAT_EQ(cam->orthographicSize, expected);
    const float visibleWidth = 2 * cam->orthographicSize * static_cast<float>(s.w) / static_cast<float>(s.h);
    EXPECT_NEAR(visibleWidth, 2 * 1080.0f / 83.0f, 1e-3);
  }
}

struct DisplayCase {
  GameType game;
  bool time, moves;
};

class LevelInterface : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(LevelInterface, ShowsTheDisplaysOfTheRuleSet) {
  LevelFixture f(GetParam().game);
  f.engine.BeginBatch();
  SceneObject* canvas = ui::MakeCanvas(f.engine, "Flow", nullptr, 0, f.gameController->object());
  f.gameController->TopPanel = f.engine.CreateObject("TopPanel", canvas);
  SceneObject* time = f.engine.CreateObject("TimeDisplay", f.gameController->TopPanel);
  SceneObject* moves = f.engine.CreateObject("MovesDisplay", f.gameController->TopPanel);
  f.gameController->timeCounter = f.engine.CreateObject("T", time)->AddComponent<Text>();
  f.gameController->stepCounter = f.engine.CreateObject("S", moves)->AddComponent<Text>();
  f.gameController->levelNameTextContainer = f.engine.CreateObject("Titles", f.gameController->TopPanel);
  for (int i = 0; i < 5; ++i) f.engine.CreateObject("Title", f.gameController->levelNameTextContainer)->AddComponent<Text>();
  f.gameController->freeHint = f.engine.CreateObject("Free", f.gameController->TopPanel)->AddComponent<Text>();
  f.gameController->freeHint->text = "was";
  f.engine.EndBatch();
  f.Load(Board());
  f.Frames(1);
  EXPECT_TRUE(f.gameController->TopPanel->activeSelf());
  EXPECT_EQ(time->activeSelf(), GetParam().time);
  EXPECT_EQ(moves->activeSelf(), GetParam().moves);
  EXPECT_EQ(f.gameController->levelNumber, 1);
  SceneObject* title = f.gameController->levelNameTextContainer->child(0);
  EXPECT_TRUE(title->activeSelf());
  EXPECT_EQ(title->GetComponent<Text>()->text, "Level 2");
  EXPECT_EQ(f.gameController->freeHint->text, "was") << "no free hints: the text is left alone";
}

INSTANTIATE_TEST_SUITE_P(RuleSets, LevelInterface,
                         ::testing::Values(DisplayCase{GameType::Relax, false, false},
                                           DisplayCase{GameType::Time, true, false},
                                           DisplayCase{GameType::Step, false, true},
                                           DisplayCase{GameType::TimeAndStep, true, true}));

}  // namespace
}  // namespace gh
