// The camera fit and the level interface set-up for each rule set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/board_fit.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "scenes/level_scene.h"
#include "scenes/ui_build.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// One row of two tiles is enough here, as the tests that load it look only at the camera and the
// interface.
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
    // An orthographic size is half the height seen, in world units, so keeping the width fixed
    // means dividing by the aspect ratio. At 1536 x 2048 the ratio is 0.75 and the size 1440 / 83,
    // about 17.35; at 1080 x 2340 it is 2340 / 83, about 28.19.
    const float expected = 1080.0f / (static_cast<float>(s.w) / static_cast<float>(s.h)) / 83.0f;
    EXPECT_FLOAT_EQ(cam->orthographicSize, expected);
    // Twice the size is the height seen, and that times the aspect ratio is the width: the ratio
    // cancels out and leaves 2 * 1080 / 83, about 26.02 units, on each screen.
    const float visibleWidth = 2 * cam->orthographicSize * static_cast<float>(s.w) / static_cast<float>(s.h);
    EXPECT_NEAR(visibleWidth, 2 * 1080.0f / 83.0f, 1e-3);
  }
}

struct Screen {
  int w, h;
};
struct BoardShape {
  int rows, columns;
};

// Every board shape the levels use, on phones, tablets and landscape windows: the whole board
// between the top band and the bottom margin, inside the width, centred in that space, and
// as large as it can be (one of the two limits is reached).
TEST(CameraFit, EveryBoardFitsBetweenTheBarsAndIsAsLargeAsItCanBe) {
  const Screen screens[] = {{1080, 1920}, {540, 960}, {1536, 2048}, {768, 1024}, {1080, 2340},
                            {1280, 720},  {1920, 1080}, {2400, 600}, {300, 1400}};
  const BoardShape shapes[] = {{3, 3}, {4, 3}, {4, 4}, {5, 4}, {5, 5}, {6, 4}, {6, 5}, {6, 6},
                               {7, 5}, {7, 6}, {8, 6}, {8, 7}, {9, 7}, {9, 8}, {10, 8}};
  for (Screen screen : screens)
    for (BoardShape shape : shapes)
      for (float topUnits : {kBoardTopClearance, kTutorialTopClearance}) {
        SCOPED_TRACE(::testing::Message() << screen.w << " x " << screen.h << ", " << shape.rows << " x "
                                          << shape.columns << ", top " << topUnits);
        const float cell = BoardCellSize(shape.columns);
        const Vec2 size{cell * static_cast<float>(shape.columns), cell * static_cast<float>(shape.rows)};
        const BoardFitResult fit = FitBoard(screen.w, screen.h, size, topUnits, kBoardBottomClearance);
        const float w = static_cast<float>(screen.w), h = static_cast<float>(screen.h);
        EXPECT_NEAR(fit.orthographicSize, fit.unitsPerPixel * h / 2, 1e-4f);
        // The board in pixels, seen from a camera at the offset from its centre.
        const float px = 1 / fit.unitsPerPixel;
        const float left = w / 2 - size.x / 2 * px, right = w / 2 + size.x / 2 * px;
        // Pixel rows count downwards while world y counts upwards, so a camera raised above the
        // board's centre puts the board lower on the screen, hence the plus sign.
        const float centreY = h / 2 + fit.cameraOffset.y * px;
        const float top = centreY - size.y / 2 * px, bottom = centreY + size.y / 2 * px;
        // The clearances are in units of a 1080 x 1920 layout and scale with the tighter side:
        // 2400 x 600 gives min(2.22, 0.3125) = 0.3125, and 300 x 1400 gives min(0.278, 0.729) =
        // 0.278.
        const float scale = std::min(w / 1080, h / 1920);
        const float barBottom = topUnits * scale, marginTop = h - kBoardBottomClearance * scale;
        EXPECT_GE(left, -0.01f);
        EXPECT_LE(right, w + 0.01f);
        EXPECT_GE(top, barBottom - 0.01f);
        EXPECT_LE(bottom, marginTop + 0.01f);
        EXPECT_NEAR(top - barBottom, marginTop - bottom, 0.05f) << "not centred in the free band";
        // The checks above would also pass for a tiny centred board. Here it must either take up
        // the kWidthFill share of the width or fill the band from bar to margin, within 0.05
        // pixels.
        const bool widthLimit = std::abs((right - left) - kWidthFill * w) < 0.05f;
        const bool heightLimit = std::abs((bottom - top) - (marginTop - barBottom)) < 0.05f;
        EXPECT_TRUE(widthLimit || heightLimit) << "the board could be larger";
      }
}

// On a portrait phone a board that is not too tall still spans the width: the camera sees
// the width the level was designed for.
TEST(CameraFit, APhoneInPortraitSeesTheDesignedWidth) {
  for (Screen s : {Screen{1080, 1920}, Screen{1080, 2340}, Screen{720, 1600}}) {
    const float cell = BoardCellSize(5);
    // Five columns by six rows is low enough for the width to be the limit on these phones. 720 x
    // 1600 has a ratio of 0.45, so the size is 2400 / 83, about 28.92: only the screen's shape
    // matters, not its pixel count.
    const BoardFitResult fit = FitBoard(s.w, s.h, {5 * cell, 6 * cell}, kBoardTopClearance, kBoardBottomClearance);
    EXPECT_FLOAT_EQ(fit.orthographicSize, 1080.0f / (static_cast<float>(s.w) / static_cast<float>(s.h)) / 83.0f);
  }
}

// A level on a tablet (the board is too tall to span the width there), then the window made
// landscape, then phone-shaped, then a tablet again: each size gets its own fit, the first
// frame after the change.
TEST(CameraFit, TheBoardIsFittedAgainWhenTheWindowChangesSize) {
  LevelFixture f;
  f.device.screenWidth = 768;
  f.device.screenHeight = 1024;
  std::vector<std::vector<Cell>> rows(9, std::vector<Cell>(7, Cell{kTileBlank, 0}));
  rows[0][0] = {kTileSource, R};
  rows[0][1] = {kTileRobot, T, 270};
  f.Load(MakeLevel(rows));
  f.Frames(1);
  BoardFit* fit = BoardFit::Find();
  ASSERT_NE(fit, nullptr);
  Camera* cam = Camera::Main();
  // Recomputes the fit from the component's own board size and clearances, then checks that both
  // cameras and the position follow it. The tile checks use the clearance constants instead, so
  // they do not depend on what the component holds. A failed ASSERT_NE leaves only this lambda,
  // not the test.
  auto expectFit = [&](int w, int h) {
    const BoardFitResult want = FitBoard(w, h, fit->boardSize, fit->topUnits, fit->bottomUnits);
    EXPECT_FLOAT_EQ(cam->orthographicSize, want.orthographicSize);
    ASSERT_NE(cam->FirstChildCamera(), nullptr);
    EXPECT_FLOAT_EQ(cam->FirstChildCamera()->orthographicSize, want.orthographicSize) << "the panel camera follows";
    EXPECT_FLOAT_EQ(cam->object()->position().y, fit->object()->position().y + want.cameraOffset.y);
    // The top row's tiles are below the bar, the bottom row's above the bottom margin.
    const float scale = std::min(static_cast<float>(w) / 1080, static_cast<float>(h) / 1920);
    // Tile positions are centres, so half a cell, turned from world units into pixels, leads to
    // the tile's edge.
    const float halfCell = BoardCellSize(7) / 2 / want.unitsPerPixel;
    for (int c = 0; c < 7; ++c) {
      auto at = [&](int r) { return cam->WorldToScreen(f.TileAt(r, c)->object()->position(), w, h); };
      EXPECT_GE(at(0).y - halfCell, kBoardTopClearance * scale - 0.01f);
      EXPECT_LE(at(8).y + halfCell, static_cast<float>(h) - kBoardBottomClearance * scale + 0.01f);
      EXPECT_GE(at(0).x - halfCell, -0.01f);
      EXPECT_LE(at(0).x + halfCell, static_cast<float>(w) + 0.01f);
    }
  };
  expectFit(768, 1024);
  // Kept for the comparison at the end: the fit must depend on the present window size alone, not
  // on the sizes before it.
  const float tablet = cam->orthographicSize;
  for (Screen s : {Screen{1280, 720}, Screen{1080, 1920}}) {
    // Only the device's size is changed and nothing asks for a new fit, so it has to happen within
    // the one frame.
    f.device.screenWidth = s.w;
    f.device.screenHeight = s.h;
    f.Frames(1);
    expectFit(s.w, s.h);
  }
  // The loop ended on 1080 x 1920, so the size is 1920 / 83, about 23.13.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 1080.0f / (1080.0f / 1920.0f) / 83.0f) << "a phone sees the designed width";
  f.device.screenWidth = 768;
  f.device.screenHeight = 1024;
  f.Frames(1);
  EXPECT_FLOAT_EQ(cam->orthographicSize, tablet);
}

struct DisplayCase {
  GameType game;
  bool time, moves;
};

class LevelInterface : public ::testing::TestWithParam<DisplayCase> {};

// The interface is put together by hand and wired into the game controller before the load, so
// that the level's set-up finds the displays it has to show or hide.
TEST_P(LevelInterface, ShowsTheDisplaysOfTheRuleSet) {
  LevelFixture f(GetParam().game);
  f.engine.BeginBatch();
  SceneObject* canvas = ui::MakeCanvas(f.engine, "Flow", nullptr, 0, f.gameController->object());
  SceneObject* top = f.engine.CreateObject("TopPanel", canvas);
  SceneObject* time = f.engine.CreateObject("TimeDisplay", top);
  SceneObject* moves = f.engine.CreateObject("MovesDisplay", top);
  SceneObject* titles = f.engine.CreateObject("Titles", top);
  for (int i = 0; i < 5; ++i) f.engine.CreateObject("Title", titles)->AddComponent<Text>();
  f.gameController->bar().Wire({.panel = top,
                                .titles = titles,
                                .time = f.engine.CreateObject("T", time)->AddComponent<Text>(),
                                .moves = f.engine.CreateObject("S", moves)->AddComponent<Text>()});
  Text* freeHints = f.engine.CreateObject("Free", top)->AddComponent<Text>();
  // A marker text: it survives only if the set-up does not write another text to the label.
  freeHints->text = "was";
  f.gameController->hints().Wire({.freeHints = freeHints});
  f.engine.EndBatch();
  f.Load(Board());
  f.Frames(1);
  EXPECT_TRUE(top->activeSelf());
  EXPECT_EQ(time->activeSelf(), GetParam().time);
  EXPECT_EQ(moves->activeSelf(), GetParam().moves);
  EXPECT_EQ(CurrentLevel(), (LevelId{LevelType::Building, 1}));
  SceneObject* title = titles->child(0);
  EXPECT_TRUE(title->activeSelf());
  // Levels count from 0 inside and from 1 on the screen, so level index 1 is titled Level 2.
  EXPECT_EQ(title->GetComponent<Text>()->text, "Level 2");
  EXPECT_EQ(freeHints->text, "was") << "no free hints: the text is left alone";
}

// The rows cover the four combinations of the two displays, so each is seen both shown and hidden
// whatever the other does.
INSTANTIATE_TEST_SUITE_P(RuleSets, LevelInterface,
                         ::testing::Values(DisplayCase{GameType::Relax, false, false},
                                           DisplayCase{GameType::Time, true, false},
                                           DisplayCase{GameType::Step, false, true},
                                           DisplayCase{GameType::TimeAndStep, true, true}));

}  // namespace
}  // namespace gh
